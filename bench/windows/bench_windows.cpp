// Figures of the window layer, on the offscreen platform.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEvent>

#include <atomic>
#include <cstdlib>
#include <thread>

#include "platform/win/dialog.h"
#include "platform/win/gdi/CDC.h"
#include "platform/win/message_core.h"
#include "platform/win/wnd.h"
#include "ui/BufferedPaint.h"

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

// The real case: a network thread posts to a window while the GUI thread runs its event loop, and
// waits until the window has handled the message (one round trip per item). Each iteration runs
// the loop until the network thread has made its trips and posted the quit.
struct Answerer : CWnd {
  std::atomic<long> handled{0};
  LRESULT WindowProc(UINT msg, WPARAM w, LPARAM l) override {
    if (msg == WM_USER + 3) {
      handled.store(static_cast<long>(w), std::memory_order_release);
      handled.notify_one();
      return 0;
    }
    return CWnd::WindowProc(msg, w, l);
  }
};

void BM_PostedFromNetworkThread(benchmark::State& state) {
  Answerer gui;
  gui.CreateEx(0, "B", "gui", WS_POPUP, RECT{0, 0, 10, 10}, nullptr, 0);
  const HWND hwnd = gui.m_hWnd;
  constexpr long kTrips = 1000;
  std::atomic<long> rounds{0};
  std::thread network([&] {
    long sent = 0;
    for (long n = 1;; ++n) {
      long r;
      while ((r = rounds.load()) >= 0 && r < n) rounds.wait(r);
      if (r < 0) return;
      for (long i = 0; i < kTrips; ++i) {
        ::PostMessage(hwnd, WM_USER + 3, static_cast<WPARAM>(++sent), 0);
        for (long h = gui.handled.load(std::memory_order_acquire); h < sent; h = gui.handled.load()) {
          gui.handled.wait(h);
        }
      }
      ::PostQuitMessage(0);
    }
  });
  long n = 0;
  for (auto _ : state) {
    rounds.store(++n);
    rounds.notify_one();
    win::RunMessageLoop();
  }
  rounds.store(-1);
  rounds.notify_one();
  network.join();
  state.SetItemsProcessed(state.iterations() * kTrips);
}
BENCHMARK(BM_PostedFromNetworkThread)->UseRealTime();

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
    t.items.push_back({cls, "item", 1000 + i, style, 0,
                       RECT{5 + (i % 5) * 55, 5 + (i / 5) * 30, 55 + (i % 5) * 55, 25 + (i / 5) * 30}});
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

// Repaints of one shown 1920 x 1080 window with a child list, as a page repaints on every tick:
// what the window layer costs per paint beside the drawing itself (a few rectangles). Arg 0
// repaints the whole window, arg 1 a 200 x 40 cell of it (RedrawWindow, updated now), arg 2 the
// same cell invalidated and then painted by UpdateWindow; the buffered case paints through the
// kit's double buffer as most pages do.
struct Page : CWnd {
  bool buffered = false;
  MemDC memDC;
  LRESULT WindowProc(UINT msg, WPARAM w, LPARAM l) override {
    if (msg != WM_PAINT) return CWnd::WindowProc(msg, w, l);
    if (buffered) {
      BufferedPaint paint(*this, memDC);
      if (paint) Draw(paint.dc());
    } else {
      CPaintDC dc(m_hWnd);
      Draw(dc);
    }
    return 0;
  }
  static void Draw(CDC& dc) {
    dc.FillSolidRect(0, 0, 1920, 1080, RGB(30, 30, 40));
    for (int i = 0; i < 20; ++i) dc.FillSolidRect(20 + i * 90, 120, 80, 30, RGB(200, 40 + i * 5, 40));
  }
};

struct List : CWnd {
  LRESULT WindowProc(UINT msg, WPARAM w, LPARAM l) override {
    if (msg != WM_PAINT) return CWnd::WindowProc(msg, w, l);
    CPaintDC dc(m_hWnd);
    dc.FillSolidRect(0, 0, 600, 800, RGB(250, 250, 250));
    return 0;
  }
};

void Repaints(benchmark::State& state, bool buffered) {
  Page page;
  page.buffered = buffered;
  page.CreateEx(0, "STATIC", "page", WS_POPUP, RECT{0, 0, 1920, 1080}, nullptr, 0);
  List list;
  list.Create("STATIC", "list", WS_CHILD | WS_VISIBLE, RECT{100, 200, 700, 1000}, &page, 1);
  page.ShowWindow(SW_SHOW);
  QCoreApplication::processEvents();
  page.UpdateWindow();
  const RECT cell{300, 160, 500, 200};
  for (auto _ : state) {
    if (state.range(0) == 2) {
      page.InvalidateRect(&cell, TRUE);
      page.UpdateWindow();
    } else {
      page.RedrawWindow(state.range(0) ? &cell : nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    }
  }
  list.DestroyWindow();
  page.DestroyWindow();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
void BM_RepaintWindow(benchmark::State& state) { Repaints(state, false); }
void BM_RepaintBufferedWindow(benchmark::State& state) { Repaints(state, true); }
BENCHMARK(BM_RepaintWindow)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RepaintBufferedWindow)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
