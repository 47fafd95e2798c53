// Callback-to-painted latency: the stand-in SDK's thread calls a callback of the binding, which
// carries it to the GUI thread, where the receiving window handles the message and repaints; the
// time runs from the callback's call to the end of that paint. Beside it, in the same run, a bare
// queued Qt call from another thread that asks a plain widget to repaint. p50 and p99 in
// microseconds as counters; each sample waits for its paint before the next one starts.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "lessons/live/LiveMessages.h"
#include "lessons/live/PlayerBinding.h"
#include "platform/player/player_standin.h"
#include "platform/win/wnd.h"
#include "ui/SkinResources.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kSamples = 2000;

std::atomic<int64_t> g_paintedAt{0};
std::atomic<int> g_paints{0};

int64_t NowNs() { return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count(); }

// The receiving view: the online count message repaints it.
struct CountView : CWnd {
  int count = 0;
  LRESULT WindowProc(UINT msg, WPARAM w, LPARAM l) override {
    if (msg == WM_ONLINE_COUNT) {
      count = static_cast<int>(w);
      Invalidate();
      return 0;
    }
    return CWnd::WindowProc(msg, w, l);
  }
  void OnPaint() override {
    CWnd::OnPaint();
    g_paintedAt.store(NowNs(), std::memory_order_release);
    g_paints.fetch_add(1, std::memory_order_acq_rel);
  }
};

struct PlainWidget : QWidget {
  void paintEvent(QPaintEvent*) override {
    g_paintedAt.store(NowNs(), std::memory_order_release);
    g_paints.fetch_add(1, std::memory_order_acq_rel);
  }
};

void Report(benchmark::State& state, std::vector<int64_t>& ns) {
  std::sort(ns.begin(), ns.end());
  if (ns.empty()) return;
  state.counters["p50_us"] = static_cast<double>(ns[ns.size() / 2]) / 1000.0;
  state.counters["p99_us"] = static_cast<double>(ns[ns.size() * 99 / 100]) / 1000.0;
}

// Runs `send` kSamples times from a worker thread, each after the previous paint, while the GUI
// thread runs its loop; returns the latencies.
// `send` stores the moment it hands the event over in `start`.
std::vector<int64_t> Measure(const std::function<void(int, std::atomic<int64_t>&)>& send) {
  std::vector<int64_t> latencies;
  latencies.reserve(kSamples);
  QEventLoop loop;
  std::thread worker([&] {
    for (int i = 0; i < kSamples; ++i) {
      const int before = g_paints.load(std::memory_order_acquire);
      std::atomic<int64_t> start{0};
      send(i, start);
      while (g_paints.load(std::memory_order_acquire) == before) std::this_thread::yield();
      latencies.push_back(g_paintedAt.load(std::memory_order_acquire) - start.load());
    }
    QMetaObject::invokeMethod(&loop, "quit", Qt::QueuedConnection);
  });
  loop.exec();
  worker.join();
  return latencies;
}

void BM_CallbackToPainted(benchmark::State& state) {
  CountView view;
  view.CreateEx(0, "V", "v", WS_POPUP | WS_VISIBLE, RECT{0, 0, 200, 100}, nullptr, 0);
  view.ShowWindow(SW_SHOW);
  SetLiveViewFinder([&view]() -> CWnd* { return &view; });
  CreatePlayers("bench");
  std::vector<int64_t> all;
  for (auto _ : state) {
    // The clock starts on the SDK's thread, as the callback is called.
    std::vector<int64_t> ns = Measure([](int i, std::atomic<int64_t>& start) {
      player_standin::RunOnSdkThread([i, &start] {
        start = NowNs();
        g_livePlayerApp.OnOnlineCount(i);
      });
    });
    all.insert(all.end(), ns.begin(), ns.end());
  }
  DestroyPlayers();
  SetLiveViewFinder(nullptr);
  view.DestroyWindow();
  Report(state, all);
}
BENCHMARK(BM_CallbackToPainted)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_BareQueuedSignalToPainted(benchmark::State& state) {
  PlainWidget widget;
  widget.resize(200, 100);
  widget.show();
  std::vector<int64_t> all;
  for (auto _ : state) {
    std::vector<int64_t> ns = Measure([&widget](int, std::atomic<int64_t>& start) {
      start = NowNs();
      QMetaObject::invokeMethod(&widget, [&widget] { widget.update(); }, Qt::QueuedConnection);
    });
    all.insert(all.end(), ns.begin(), ns.end());
  }
  Report(state, all);
}
BENCHMARK(BM_BareQueuedSignalToPainted)->Iterations(3)->Unit(benchmark::kMillisecond);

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
