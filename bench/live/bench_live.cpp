// Callback-to-painted latency, split in two: the hop (the stand-in SDK's thread calls a callback
// of the binding, which carries it to the GUI thread, up to the receiving window's handler) and
// the paint (from the handler's repaint request to the end of that paint). Beside it, in the same
// run, a bare queued Qt call from another thread whose slot asks a plain widget to repaint, split
// the same way, the two taking turns sample by sample. Both windows are 200 x 100 top-level windows
// that fill themselves with one colour, and both paints are stamped at the same point: when the
// widget's paint event has been handled (the window layer has then also shown its surface). The
// sending thread sleeps until its sample is handled and painted on both sides, as the SDK's thread
// does, so no spinning thread competes with the GUI thread. Each sample waits for its paint before
// the next one starts; p50 and p99 in microseconds as counters: the hop, the paint split into the
// wait for the paint event and the event itself, the whole, and the whole's ratio to the bare
// call's ("bare_" counters). A second pair has the hop alone (the handler repaints nothing), and a
// third benchmark the marshal alone from a plain thread.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QMetaObject>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include "lessons/live/LiveMessages.h"
#include "lessons/live/PlayerBinding.h"
#include "lessons/live/SdkMarshal.h"
#include "platform/player/player_standin.h"
#include "platform/win/detail/window_bridge.h"
#include "platform/win/gdi/CDC.h"
#include "platform/win/wnd.h"
#include "ui/SkinResources.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kSamples = 2000;

std::atomic<int64_t> g_handledAt{0};
std::atomic<int64_t> g_paintedAt{0};
std::atomic<int64_t> g_paintStartAt{0};
std::atomic<int> g_handled{0};
std::atomic<int> g_paints{0};

int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

void Handled() {
  g_handledAt.store(NowNs(), std::memory_order_release);
  g_handled.fetch_add(1, std::memory_order_acq_rel);
  g_handled.notify_all();
}
void Painted() {
  g_paintedAt.store(NowNs(), std::memory_order_release);
  g_paints.fetch_add(1, std::memory_order_acq_rel);
  g_paints.notify_all();
}

// Stamps the end of a widget's paint event: the event is handled here, then stamped.
struct PaintStamp : QObject {
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Paint) return false;
    g_paintStartAt.store(NowNs(), std::memory_order_release);
    static_cast<QObject*>(watched)->event(event);
    Painted();
    return true;
  }
};
PaintStamp g_stamp;

constexpr COLORREF kFill = RGB(0x1C, 0x23, 0x35);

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
    CPaintDC dc(m_hWnd);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, kFill);
  }
};

struct PlainWidget : QWidget {
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), QColor(GetRValue(kFill), GetGValue(kFill), GetBValue(kFill)));
  }
};

struct Sample {
  int64_t hop, paint, whole, wait;  // wait: from the handler to the start of the paint event
};

void Counters(benchmark::State& state, const std::string& name, std::vector<int64_t> ns, double* p50 = nullptr,
              double* p99 = nullptr) {
  if (ns.empty()) return;
  std::sort(ns.begin(), ns.end());
  const double m = static_cast<double>(ns[ns.size() / 2]) / 1000.0;
  const double t = static_cast<double>(ns[ns.size() * 99 / 100]) / 1000.0;
  state.counters[name + "_p50_us"] = m;
  state.counters[name + "_p99_us"] = t;
  if (p50) *p50 = m;
  if (p99) *p99 = t;
}

// The counters of one side; `whole` gets its p50 and p99 back (the hop's when nothing is painted).
void Report(benchmark::State& state, const std::string& side, const std::vector<Sample>& samples, bool painted,
            double* p50, double* p99) {
  std::vector<int64_t> hop, paint, whole, wait, draw;
  for (const Sample& s : samples) {
    hop.push_back(s.hop);
    paint.push_back(s.paint);
    whole.push_back(s.whole);
    wait.push_back(s.wait);
    draw.push_back(s.paint - s.wait);
  }
  if (!painted) {
    Counters(state, side + "hop", hop, p50, p99);
    return;
  }
  Counters(state, side + "hop", hop);
  Counters(state, side + "paint_wait", wait);
  Counters(state, side + "paint_event", draw);
  Counters(state, side + "whole", whole, p50, p99);
}

using Send = std::function<void(int, std::atomic<int64_t>&)>;

// Runs the senders kSamples times each from a worker thread, taking turns (which one goes first
// alternates), each sample after the previous one was handled (and painted, with `painted`), while
// the GUI thread runs its loop; a changing load on the machine meets both sides alike. A sender
// stores the moment it hands the event over in `start`.
std::vector<std::vector<Sample>> Measure(const std::vector<Send>& senders, bool painted) {
  std::vector<std::vector<Sample>> samples(senders.size());
  for (auto& s : samples) s.reserve(kSamples);
  QEventLoop loop;
  std::thread worker([&] {
    for (int i = 0; i < kSamples; ++i) {
      for (size_t turn = 0; turn < senders.size(); ++turn) {
        const size_t k = (turn + static_cast<size_t>(i)) % senders.size();
        const int handledBefore = g_handled.load(std::memory_order_acquire);
        const int paintsBefore = g_paints.load(std::memory_order_acquire);
        std::atomic<int64_t> start{0};
        senders[k](i, start);
        for (int h = handledBefore; h == handledBefore; h = g_handled.load(std::memory_order_acquire))
          g_handled.wait(h);
        if (painted)
          for (int n = paintsBefore; n == paintsBefore; n = g_paints.load(std::memory_order_acquire)) g_paints.wait(n);
        const int64_t handled = g_handledAt.load(std::memory_order_acquire);
        const int64_t done = painted ? g_paintedAt.load(std::memory_order_acquire) : handled;
        const int64_t paintStart = painted ? g_paintStartAt.load(std::memory_order_acquire) : handled;
        samples[k].push_back({handled - start.load(), done - handled, done - start.load(), paintStart - handled});
      }
    }
    QMetaObject::invokeMethod(&loop, "quit", Qt::QueuedConnection);
  });
  loop.exec();
  worker.join();
  return samples;
}

// The binding's callback to the view beside a bare queued call to a plain widget, in one run.
void Pair(benchmark::State& state, bool painted) {
  CountView view;
  view.repaint = painted;
  view.CreateEx(0, "V", "v", WS_POPUP | WS_VISIBLE, RECT{0, 0, 200, 100}, nullptr, 0);
  view.ShowWindow(SW_SHOW);
  win::detail::WidgetOf(view.m_hWnd)->installEventFilter(&g_stamp);
  SetLiveViewFinder([&view]() -> CWnd* { return &view; });
  CreatePlayers("bench");
  PlainWidget widget;
  widget.setWindowFlags(Qt::FramelessWindowHint);
  widget.resize(200, 100);
  widget.installEventFilter(&g_stamp);
  widget.show();
  QCoreApplication::processEvents();
  // The clock starts on the SDK's thread, as the callback is called.
  const Send callback = [](int i, std::atomic<int64_t>& start) {
    player_standin::RunOnSdkThread([i, &start] {
      start = NowNs();
      g_livePlayerApp.OnOnlineCount(i);
    });
  };
  const Send bare = [&widget, painted](int, std::atomic<int64_t>& start) {
    start = NowNs();
    QMetaObject::invokeMethod(
        &widget,
        [&widget, painted] {
          Handled();
          if (painted) widget.update();
        },
        Qt::QueuedConnection);
  };
  std::vector<Sample> ours, theirs;
  for (auto _ : state) {
    std::vector<std::vector<Sample>> s = Measure({callback, bare}, painted);
    ours.insert(ours.end(), s[0].begin(), s[0].end());
    theirs.insert(theirs.end(), s[1].begin(), s[1].end());
  }
  DestroyPlayers();
  SetLiveViewFinder(nullptr);
  view.DestroyWindow();
  double o50 = 0, o99 = 0, b50 = 0, b99 = 0;
  Report(state, "", ours, painted, &o50, &o99);
  Report(state, "bare_", theirs, painted, &b50, &b99);
  if (b50 > 0) state.counters["ratio_p50"] = o50 / b50;
  if (b99 > 0) state.counters["ratio_p99"] = o99 / b99;
}

// The marshal alone: a plain thread hands a job that only stamps the time to the GUI thread.
void MarshalRun(benchmark::State& state) {
  SdkMarshal::Get().Attach();
  SdkMarshal::Get().SetClosing(false);
  std::vector<Sample> all;
  for (auto _ : state) {
    std::vector<std::vector<Sample>> s = Measure({[](int, std::atomic<int64_t>& start) {
                                                   start = NowNs();
                                                   SdkMarshal::Get().Run([] { Handled(); });
                                                 }},
                                                 false);
    all.insert(all.end(), s[0].begin(), s[0].end());
  }
  Report(state, "", all, false, nullptr, nullptr);
}

// Callback to painted, beside the bare queued call to painted; the hop alone, beside the bare call.
void BM_CallbackToPaintedBesideBareSignal(benchmark::State& state) { Pair(state, true); }
void BM_CallbackToHandlerBesideBareCall(benchmark::State& state) { Pair(state, false); }
BENCHMARK(BM_CallbackToPaintedBesideBareSignal)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CallbackToHandlerBesideBareCall)->Iterations(3)->Unit(benchmark::kMillisecond);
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
