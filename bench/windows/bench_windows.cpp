// Figures of the window layer, on the offscreen platform.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEvent>

#include <cstdlib>

#include "platform/win/dialog.h"
#include "platform/win/wnd.h"

namespace {

// Two windows that bounce a message back and forth by posting.
struct Bouncer : CWnd {
  Bouncer* peer = nullptr;
  int remaining = 0;
  LRESULT WindowProc(UINT msg, WPARAM w, LPARAM l) override {
    if (msg == WM_USER + 1) {
      if (--remaining > 0) peer->PostMessage(WM_USER + 1, w, l);
      return 0;
    }
    return CWnd::WindowProc(msg, w, l);
  }
};

void BM_PostedRoundTrip(benchmark::State& state) {
  Bouncer a, b;
  a.CreateEx(0, "B", "a", WS_POPUP, RECT{0, 0, 10, 10}, nullptr, 0);
  b.CreateEx(0, "B", "b", WS_POPUP, RECT{0, 0, 10, 10}, nullptr, 0);
  a.peer = &b;
  b.peer = &a;
  constexpr int kTrips = 1000;
  for (auto _ : state) {
    a.remaining = b.remaining = kTrips;
    a.PostMessage(WM_USER + 1);
    while (a.remaining > 0 && b.remaining > 0) QCoreApplication::sendPostedEvents();
  }
  state.SetItemsProcessed(state.iterations() * kTrips);  // one item = one post there and back
}
BENCHMARK(BM_PostedRoundTrip);

void BM_SendMessage(benchmark::State& state) {
  CWnd w;
  w.CreateEx(0, "B", "w", WS_POPUP, RECT{0, 0, 10, 10}, nullptr, 0);
  for (auto _ : state) benchmark::DoNotOptimize(::SendMessage(w.m_hWnd, WM_USER + 2, 1, 2));
}
BENCHMARK(BM_SendMessage);

constexpr UINT kThirty = 9901;

void RegisterThirty() {
  win::DialogTemplate t;
  t.rect = RECT{0, 0, 300, 200};
  for (int i = 0; i < 30; ++i) {
    const char* cls = i % 3 == 0 ? "EDIT" : i % 3 == 1 ? "BUTTON" : "STATIC";
    const DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (i % 3 == 1 ? BS_AUTOCHECKBOX : 0);
    t.items.push_back({cls, "item", 1000 + i, style, 0, RECT{5 + (i % 5) * 55, 5 + (i / 5) * 30, 55 + (i % 5) * 55, 25 + (i / 5) * 30}});
  }
  win::RegisterDialogTemplate(kThirty, t);
}

void BM_DialogOf30Controls(benchmark::State& state) {
  RegisterThirty();
  for (auto _ : state) {
    CDialog dlg;
    dlg.Create(kThirty);
    dlg.DestroyWindow();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}
BENCHMARK(BM_DialogOf30Controls)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
