// A real top-level window on a real X server (Xvfb, started here on a free display): dragged by
// its caption band and clicked on a button inside the band with X input events (XTest), no
// window manager; a report list scrolled sideways by the X server's wheel buttons. Skips when
// Xvfb or the XTest library is missing.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QWindow>

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/win/controls/button.h"
#include "platform/win/controls/list_ctrl.h"
#include "tests/platform/win/windows/window_test_support.h"
#include "tests/support/xtest_input.h"
#include "tests/support/xvfb.h"

extern char** environ;

namespace {

bool g_haveX = false;
constexpr unsigned long kShiftL = 0xFFE1;  // the X keysym

// A captionless window whose top 40 pixels drag it; a button sits inside that band.
struct BandWindow : wintest::Recorder {
  BandWindow() {
    answer = [this](UINT m, WPARAM, LPARAM l, LRESULT& r) {
      if (m != WM_NCHITTEST) return false;
      POINT p{GET_X_LPARAM(l), GET_Y_LPARAM(l)};
      ScreenToClient(&p);
      r = p.y < 40 ? HTCAPTION : HTCLIENT;
      return true;
    };
  }
};

bool WaitFor(const std::function<bool()>& done, int ms = 3000) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < ms) wintest::Pump(10);
  return done();
}

TEST(RealDisplay, DragTheCaptionBandThenClickTheButtonInIt) {
  if (!g_haveX) GTEST_SKIP() << "no Xvfb";
  vqtest::XTestInput x(15);
  if (!x.Load()) GTEST_SKIP() << "no XTest";
  ASSERT_EQ(QGuiApplication::platformName(), "xcb");
  BandWindow top;
  ASSERT_TRUE(top.CreateTop(200, 150, 400, 260));
  CButton button;
  ASSERT_TRUE(button.Create("OK", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, RECT{330, 8, 390, 32}, &top, 1001));
  top.ShowWindow(SW_SHOW);
  QWidget* w = top.Core()->widget;
  ASSERT_TRUE(WaitFor([&] { return w->windowHandle() && w->windowHandle()->isExposed(); }));
  ASSERT_TRUE(WaitFor([&] { return w->geometry().topLeft() == QPoint(200, 150); }));

  // Drag from inside the band, away from the button.
  x.MoveTo(QPoint(300, 170));
  x.Button(1, true);
  for (int i = 1; i <= 6; ++i) x.MoveTo(QPoint(300 + 20 * i, 170 + 10 * i));
  x.Button(1, false);
  CRect r;
  top.GetWindowRect(&r);
  EXPECT_EQ(r, CRect(320, 210, 720, 470));
  EXPECT_TRUE(WaitFor([&] { return w->windowHandle()->position() == QPoint(320, 210); }));

  // A click on the button inside the band clicks it and moves nothing.
  top.Clear();
  const QPoint b = wintest::ScreenOf(button, 30, 12);
  x.MoveTo(b);
  x.Button(1, true);
  x.Button(1, false);
  int clicks = 0;
  for (auto& e : top.log) clicks += e.msg == WM_COMMAND && e.w == MAKEWPARAM(1001, BN_CLICKED);
  EXPECT_EQ(clicks, 1);
  top.GetWindowRect(&r);
  EXPECT_EQ(r.TopLeft(), CPoint(320, 210));
  const QImage shot = wintest::Grab(top);
  shot.save(QStringLiteral(VQ_BINARY_DIR "/window_xvfb.png"));
}

// The X server's own wheel buttons, through Qt and the layer's input filter: a tilt to the right
// and Shift with the wheel turned down scroll the columns to the right, a tilt left back.
TEST(RealDisplay, ARecordListScrollsSidewaysByTheTiltedWheelAndShiftWheel) {
  if (!g_haveX) GTEST_SKIP() << "no Xvfb";
  vqtest::XTestInput x(15);
  if (!x.Load()) GTEST_SKIP() << "no XTest";
  wintest::Recorder top;
  ASSERT_TRUE(top.CreateTop(200, 150, 400, 300));
  CListCtrl list;
  ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, RECT{10, 10, 310, 210}, &top, 80));
  for (int c = 0; c < 5; ++c) list.InsertColumn(c, "column", LVCFMT_LEFT, 100);
  for (int i = 0; i < 3; ++i) list.InsertItem(i, "row");
  top.ShowWindow(SW_SHOW);
  QWidget* w = top.Core()->widget;
  ASSERT_TRUE(WaitFor([&] { return w->windowHandle() && w->windowHandle()->isExposed(); }));
  ASSERT_TRUE(list.HasHorzScrollBar());
  x.MoveTo(wintest::ScreenOf(list, 100, 60));
  const int notch = 3 * CListCtrl::kScrollLine;
  x.Notch(7);
  EXPECT_TRUE(WaitFor([&] { return list.GetScrollPos(SB_HORZ) == notch; })) << list.GetScrollPos(SB_HORZ);
  x.Notch(6);
  EXPECT_TRUE(WaitFor([&] { return list.GetScrollPos(SB_HORZ) == 0; })) << list.GetScrollPos(SB_HORZ);
  x.Key(kShiftL, true);
  x.Notch(5);
  x.Key(kShiftL, false);
  EXPECT_TRUE(WaitFor([&] { return list.GetScrollPos(SB_HORZ) == notch; })) << list.GetScrollPos(SB_HORZ);
  EXPECT_EQ(list.GetTopIndex(), 0);
  x.Notch(5);  // without Shift the wheel is the rows' (three rows: nothing to scroll)
  wintest::Pump(50);
  EXPECT_EQ(list.GetScrollPos(SB_HORZ), notch);
  list.DestroyWindow();
  top.DestroyWindow();
}

}  // namespace

int main(int argc, char** argv) { return vqtest::RunTestsOnXvfb(argc, argv, "1280x1024x24", g_haveX); }
