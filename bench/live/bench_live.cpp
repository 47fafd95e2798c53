// Callback-to-painted latency, split in two: the hop (the stand-in SDK's thread calls a callback
// of the binding, which carries it to the GUI thread, up to the receiving window's handler) and
// the paint (from the handler's repaint request to the end of that paint). Beside it, in the same
// run, a bare queued Qt call from another thread whose slot asks a plain widget to repaint, split
// the same way. Each sample waits for its paint before the next one starts; p50 and p99 of the
// hop, the paint and the whole in microseconds as counters. A third pair has the hop alone (the
// handler repaints nothing), so no paint of an earlier sample sits in the loop.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "lessons/live/LiveMessages.h"
#include "lessons/live/PlayerBinding.h"
#include "lessons/live/SdkMarshal.h"
#include "platform/player/player_standin.h"
#include "platform/win/wnd.h"
#include "ui/SkinResources.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kSamples = 2000;

std::atomic<int64_t> g_handledAt{0};
std::atomic<int64_t> g_paintedAt{0};
std::atomic<int> g_handled{0};
std::atomic<int> g_paints{0};

int64_t NowNs() { return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count(); }

void Handled() {
  g_handledAt.store(NowNs(), std::memory_order_release);
  g_handled.fetch_add(1, std::memory_order_acq_rel);
}
void Painted() {
  g_paintedAt.store(NowNs(), std::memory_order_release);
  g_paints.fetch_add(1, std::memory_order_acq_rel);
}

// The receiving view: the online count message repaints it (unless only the hop is measured).
struct CountView : CWnd {
  int count = 0;
  bool repaint = true;
  LRESULT WindowProc(UINT msg, WPARAM w, LPARAM l) override {
    if (msg == WM_ONLINE_COUNT) {
      Handled();
      count = static_cast<int>(w);
      if (repaint) Invalidate();
      return 0;
    }
    return CWnd::WindowProc(msg, w, l);
  }
  void OnPaint() override {
    CWnd::OnPaint();
    Painted();
  }
};

struct PlainWidget : QWidget {
  void paintEvent(QPaintEvent*) override { Painted(); }
};

struct Sample {
  int64_t hop, paint, whole;
};

void Counters(benchmark::State& state, const char* name, std::vector<int64_t> ns) {
  if (ns.empty()) return;
  std::sort(ns.begin(), ns.end());
  state.counters[std::string(name) + "_p50_us"] = static_cast<double>(ns[ns.size() / 2]) / 1000.0;
  state.counters[std::string(name) + "_p99_us"] = static_cast<double>(ns[ns.size() * 99 / 100]) / 1000.0;
}

void Report(benchmark::State& state, const std::vector<Sample>& samples, bool painted) {
  std::vector<int64_t> hop, paint, whole;
  for (const Sample& s : samples) {
    hop.push_back(s.hop);
    paint.push_back(s.paint);
    whole.push_back(s.whole);
  }
  Counters(state, "hop", hop);
  if (!painted) return;
  Counters(state, "paint", paint);
  Counters(state, "whole", whole);
}

// Runs `send` kSamples times from a worker thread, each after the previous one was handled (and
// painted, with `painted`), while the GUI thread runs its loop. `send` stores the moment it hands
// the event over in `start`.
std::vector<Sample> Measure(const std::function<void(int, std::atomic<int64_t>&)>& send, bool painted) {
  std::vector<Sample> samples;
  samples.reserve(kSamples);
  QEventLoop loop;
  std::thread worker([&] {
    for (int i = 0; i < kSamples; ++i) {
      const int handledBefore = g_handled.load(std::memory_order_acquire);
      const int paintsBefore = g_paints.load(std::memory_order_acquire);
      std::atomic<int64_t> start{0};
      send(i, start);
      while (g_handled.load(std::memory_order_acquire) == handledBefore) std::this_thread::yield();
      if (painted)
        while (g_paints.load(std::memory_order_acquire) == paintsBefore) std::this_thread::yield();
      const int64_t handled = g_handledAt.load(std::memory_order_acquire);
      const int64_t done = painted ? g_paintedAt.load(std::memory_order_acquire) : handled;
      samples.push_back({handled - start.load(), done - handled, done - start.load()});
    }
    QMetaObject::invokeMethod(&loop, "quit", Qt::QueuedConnection);
  });
  loop.exec();
  worker.join();
  return samples;
}

void BindingRun(benchmark::State& state, bool painted) {
  CountView view;
  view.repaint = painted;
  view.CreateEx(0, "V", "v", WS_POPUP | WS_VISIBLE, RECT{0, 0, 200, 100}, nullptr, 0);
  view.ShowWindow(SW_SHOW);
  SetLiveViewFinder([&view]() -> CWnd* { return &view; });
  CreatePlayers("bench");
  std::vector<Sample> all;
  for (auto _ : state) {
    // The clock starts on the SDK's thread, as the callback is called.
    std::vector<Sample> s = Measure(
        [](int i, std::atomic<int64_t>& start) {
          player_standin::RunOnSdkThread([i, &start] {
            start = NowNs();
            g_livePlayerApp.OnOnlineCount(i);
          });
        },
        painted);
    all.insert(all.end(), s.begin(), s.end());
  }
  DestroyPlayers();
  SetLiveViewFinder(nullptr);
  view.DestroyWindow();
  Report(state, all, painted);
}

void BareRun(benchmark::State& state, bool painted) {
  PlainWidget widget;
  widget.resize(200, 100);
  widget.show();
  std::vector<Sample> all;
  for (auto _ : state) {
    std::vector<Sample> s = Measure(
        [&widget, painted](int, std::atomic<int64_t>& start) {
          start = NowNs();
          QMetaObject::invokeMethod(
              &widget,
              [&widget, painted] {
                Handled();
                if (painted) widget.update();
              },
              Qt::QueuedConnection);
        },
        painted);
    all.insert(all.end(), s.begin(), s.end());
  }
  Report(state, all, painted);
}

// The marshal alone: a plain thread hands a job that only stamps the time to the GUI thread.
void MarshalRun(benchmark::State& state) {
  SdkMarshal::Get().Attach();
  SdkMarshal::Get().SetClosing(false);
  std::vector<Sample> all;
  for (auto _ : state) {
    std::vector<Sample> s = Measure(
        [](int, std::atomic<int64_t>& start) {
          start = NowNs();
          SdkMarshal::Get().Run([] { Handled(); });
        },
        false);
    all.insert(all.end(), s.begin(), s.end());
  }
  Report(state, all, false);
}

void BM_CallbackToPainted(benchmark::State& state) { BindingRun(state, true); }
void BM_BareQueuedSignalToPainted(benchmark::State& state) { BareRun(state, true); }
void BM_CallbackToHandler(benchmark::State& state) { BindingRun(state, false); }
void BM_BareQueuedCall(benchmark::State& state) { BareRun(state, false); }
BENCHMARK(BM_CallbackToPainted)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareQueuedSignalToPainted)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CallbackToHandler)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareQueuedCall)->Iterations(3)->Unit(benchmark::kMillisecond);
void BM_MarshalRunToJob(benchmark::State& state) { MarshalRun(state); }
BENCHMARK(BM_MarshalRunToJob)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  CreateSkinResources();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  DeleteSkinResources();
  return 0;
}
