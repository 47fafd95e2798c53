// Our windows among the window manager's on a real X server (an Xvfb of the test's own): each
// test without a window manager, under openbox, metacity and xfwm4. Owned pop-ups stay above their
// owner (a modal one takes a click on its disabled owner), drop-downs open above and close at a
// click elsewhere, a native window shows only where the windows stacked above its ancestors leave
// it, a window minimised while maximised comes back maximised, one the window manager restored comes
// back from the tray shown, activation from elsewhere gets through focus-stealing prevention, keys
// typed before the window manager moves the keyboard to a new window reach its focused edit, a
// tray started late gets the icon, and the controls show their states (check boxes, password
// edits). Screenshots go to build/test/desktop_<manager>_<case>.png.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPainter>
#include <QTimer>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <memory>
#include <string>

#include "platform/win/controls/button.h"
#include "platform/win/controls/edit.h"
#include "platform/win/desktop.h"
#include "platform/win/detail/own_window.h"
#include "platform/win/detail/window_bridge.h"
#include "platform/win/dialog.h"
#include "platform/win/gdi/CDC.h"
#include "platform/win/screen.h"
#include "platform/win/tray.h"
#include "tests/platform/win/windows/window_test_support.h"
#include "tests/platform/win/windows/xserver_support.h"
#include "tests/support/xtest_input.h"

using wintest::Recorder;
using xtest::WindowManager;

namespace {

enum class Desk { kNone, kOpenbox, kMetacity, kXfwm4 };

std::string NameOf(const testing::TestParamInfo<Desk>& info) {
  switch (info.param) {
    case Desk::kNone: return "NoWindowManager";
    case Desk::kOpenbox: return "Openbox";
    case Desk::kMetacity: return "Metacity";
    case Desk::kXfwm4: return "Xfwm4";
  }
  return "";
}

bool Has(const std::vector<std::string>& atoms, const char* name) {
  return std::find(atoms.begin(), atoms.end(), name) != atoms.end();
}

// Paints itself in one colour, as the windows of the tests below tell apart on the screen.
void PaintColour(HWND hwnd, const QColor& color) {
  auto t = win::detail::CurrentPaintTarget(hwnd);
  if (!t.image) return;
  QPainter p(t.image);
  p.fillRect(t.image->rect(), color);
}

struct Painter : Recorder {
  QColor color;
  explicit Painter(QColor c) : color(c) {
    answer = [this](UINT m, WPARAM, LPARAM, LRESULT&) {
      if (m == WM_ERASEBKGND) return true;
      if (m != WM_PAINT) return false;
      PaintColour(m_hWnd, color);
      return true;
    };
  }
};

// A modal dialog in one colour; `whileUp` runs inside its modal loop, then it ends.
class ColourDialog : public CDialog {
 public:
  explicit ColourDialog(CWnd* owner) : CDialog(4711, owner) {}
  QRect place;
  std::function<void(ColourDialog&)> whileUp;

 protected:
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    MoveWindow(place.x(), place.y(), place.width(), place.height());
    QTimer::singleShot(0, [this] {
      whileUp(*this);
      EndDialog(IDOK);
    });
    return TRUE;
  }
  LRESULT WindowProc(UINT msg, WPARAM w, LPARAM l) override {
    if (msg == WM_ERASEBKGND) return TRUE;
    if (msg == WM_PAINT) {
      PaintColour(m_hWnd, QColor(40, 90, 200));
      return 0;
    }
    return CDialog::WindowProc(msg, w, l);
  }
};

class Desktop : public testing::TestWithParam<Desk> {
 protected:
  void SetUp() override {
    if (!xtest::HaveServer()) GTEST_SKIP() << "no Xvfb";
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    switch (GetParam()) {
      case Desk::kNone: xtest::StopWindowManager(); break;
      case Desk::kOpenbox:
        if (!xtest::StartWindowManager(WindowManager::kOpenbox)) GTEST_SKIP() << "no openbox";
        break;
      case Desk::kMetacity:
        if (!xtest::StartWindowManager(WindowManager::kMetacity)) GTEST_SKIP() << "no metacity";
        break;
      case Desk::kXfwm4:
        if (!xtest::StartWindowManager(WindowManager::kXfwm4)) GTEST_SKIP() << "no xfwm4";
        break;
    }
    ASSERT_TRUE(x.ok());
  }
  void TearDown() override { wintest::Pump(20); }
  bool Managed() const { return GetParam() != Desk::kNone; }

  void ShowTop(CWnd& w, int command = SW_SHOW) {
    w.ShowWindow(command);
    ASSERT_TRUE(xtest::WaitFor([&] { return x.Viewable(xtest::NativeOf(w)); })) << "never mapped";
    wintest::Pump(100);
  }
  void ClickAt(QPoint p) {
    x.PointerTo(p);
    x.Button(true);
    x.Button(false);
    wintest::Pump(150);
  }
  // Stacked above `below` on the screen.
  bool Above(const CWnd& upper, const CWnd& below) {
    return x.StackingIndex(xtest::NativeOf(upper)) > x.StackingIndex(xtest::NativeOf(below));
  }
  QImage Shot(const char* name, const QRect& r) {
    QImage shot = xtest::GrabScreen(r);
    const char* names[] = {"none", "openbox", "metacity", "xfwm4"};
    const char* desk = names[static_cast<int>(GetParam())];
    shot.save(QString::fromStdString(std::string(VQ_BINARY_DIR "/desktop_") + desk + "_" + name + ".png"));
    return shot;
  }
  xtest::Outside x;
};

// --- stacking ------------------------------------------------------------------------------

TEST_P(Desktop, AModalDialogStaysAboveItsOwnerAndAClickOnTheOwnerBringsItForward) {
  Painter owner(QColor(200, 40, 40));
  ASSERT_TRUE(owner.CreateTop(100, 100, 700, 500));
  ShowTop(owner);
  ColourDialog dialog(&owner);
  dialog.place = QRect(300, 250, 300, 200);
  bool ran = false;
  dialog.whileUp = [&](ColourDialog& d) {
    ran = true;
    const unsigned long id = xtest::NativeOf(d);
    ASSERT_TRUE(xtest::WaitFor([&] { return x.Viewable(id); }));
    wintest::Pump(200);
    EXPECT_EQ(x.TransientFor(id), xtest::NativeOf(owner)) << "the dialog names its owner";
    EXPECT_TRUE(Has(x.AtomList(id, "_NET_WM_WINDOW_TYPE"), "_NET_WM_WINDOW_TYPE_DIALOG"));
    EXPECT_TRUE(Has(x.AtomList(id, "_NET_WM_STATE"), "_NET_WM_STATE_MODAL"));
    EXPECT_FALSE(owner.IsWindowEnabled());
    // The user clicks the main window beside the dialog.
    ClickAt(QPoint(150, 150));
    ASSERT_TRUE(xtest::WaitFor([&] { return Above(d, owner) && ::GetForegroundWindow() == d.m_hWnd; }, 3000))
        << "the dialog went behind its owner or lost the activation";
    if (Managed()) {
      EXPECT_TRUE(xtest::WaitFor([&] { return x.FocusWindow() == id; }, 3000));
    }
    const QImage shot = Shot("modal_after_click", QRect(100, 100, 700, 500));
    EXPECT_EQ(shot.pixelColor(350, 250), QColor(40, 90, 200)) << "the dialog shows over the main window";
    EXPECT_EQ(shot.pixelColor(20, 20), QColor(200, 40, 40));
  };
  dialog.DoModal();
  EXPECT_TRUE(ran);
  EXPECT_TRUE(owner.IsWindowEnabled());
}

TEST_P(Desktop, AnOwnedPopupStaysAboveItsOwnerWhenTheOwnerIsClicked) {
  Painter owner(QColor(200, 40, 40)), viewer(QColor(40, 160, 60));
  ASSERT_TRUE(owner.CreateTop(100, 100, 700, 500));
  ASSERT_TRUE(viewer.CreateTop(300, 250, 300, 200, WS_POPUP, &owner));
  ShowTop(owner);
  ShowTop(viewer);
  EXPECT_EQ(x.TransientFor(xtest::NativeOf(viewer)), xtest::NativeOf(owner));
  ClickAt(QPoint(150, 150));
  wintest::Pump(300);
  EXPECT_TRUE(Above(viewer, owner));
  EXPECT_EQ(Shot("owned_after_click", QRect(100, 100, 700, 500)).pixelColor(350, 250), QColor(40, 160, 60));
}

TEST_P(Desktop, ADropDownOpensAboveTheFrameAndAClickElsewhereClosesIt) {
  Painter frame(QColor(200, 40, 40)), list(QColor(250, 250, 250));
  Recorder combo;
  ASSERT_TRUE(frame.CreateTop(100, 100, 700, 500));
  ASSERT_TRUE(combo.CreateChild(frame, 400, 50, 240, 30, 100));
  ShowTop(frame);
  ClickAt(QPoint(200, 400));  // the main window was clicked last
  // The chooser's list: a pop-up made on the control, shown under it without activation.
  ASSERT_TRUE(list.CreateEx(0, "#32770", "", WS_POPUP, RECT{500, 180, 740, 270}, &combo, 0));
  list.ShowWindow(SW_SHOWNOACTIVATE);
  const unsigned long id = xtest::NativeOf(list);
  ASSERT_TRUE(xtest::WaitFor([&] { return x.Viewable(id); }));
  wintest::Pump(200);
  EXPECT_TRUE(Above(list, frame)) << "the list opened under the frame";
  EXPECT_EQ(x.TransientFor(id), xtest::NativeOf(frame));
  EXPECT_TRUE(Has(x.AtomList(id, "_NET_WM_WINDOW_TYPE"), "_NET_WM_WINDOW_TYPE_DROPDOWN_MENU"));
  const QImage open = Shot("dropdown_open", QRect(100, 100, 700, 500));
  EXPECT_EQ(open.pixelColor(500 - 100 + 120, 180 - 100 + 45), QColor(250, 250, 250)) << "the list is not on the screen";
  EXPECT_EQ(::GetForegroundWindow(), frame.m_hWnd) << "the list took the activation";
  // A click inside the list is the list's.
  ClickAt(QPoint(600, 200));
  EXPECT_TRUE(list.IsWindowVisible());
  // A click on the frame elsewhere closes it.
  ClickAt(QPoint(200, 400));
  EXPECT_FALSE(list.IsWindowVisible());
  EXPECT_TRUE(xtest::WaitFor([&] { return !x.Viewable(id); }));
  Shot("dropdown_closed", QRect(100, 100, 700, 500));
}

// --- the first frame --------------------------------------------------------------------------

// Shows `top` and waits, without running our event loop, until the server has it on the screen:
// what shows then is the window's first frame, before Qt has seen the exposure that makes it paint.
bool ShowWithoutLoop(CWnd& top, xtest::Outside& x) {
  top.ShowWindow(SW_SHOW);
  auto* native = qApp->nativeInterface<QNativeInterface::QX11Application>();
  if (!native) return false;
  xcb_flush(native->connection());
  const unsigned long id = xtest::NativeOf(top);
  for (int i = 0; i < 500; ++i, usleep(10000))
    if (x.Viewable(id)) return true;
  return false;
}

QString OnScreen(const QPoint& p) { return xtest::GrabScreen(QRect(p, QSize(1, 1))).pixelColor(0, 0).name(); }

// Black on a bare Xvfb until the first paint arrives, without the first paint given to the server.
TEST_P(Desktop, ATopLevelWindowAndItsChildComeOnTheScreenPaintedAndArePaintedOnce) {
  Painter top(QColor(20, 140, 60));
  ASSERT_TRUE(top.CreateTop(240, 160, 300, 200));
  Painter child(QColor(200, 180, 30));
  ASSERT_TRUE(child.CreateChild(top, 200, 120, 80, 60));
  wintest::Pump(20);
  top.Clear();
  child.Clear();
  ASSERT_TRUE(ShowWithoutLoop(top, x));
  const QRect at = x.Geometry(xtest::NativeOf(top));
  EXPECT_EQ(OnScreen(at.topLeft() + QPoint(50, 50)), QColor(20, 140, 60).name()) << "the window's first frame";
  EXPECT_EQ(OnScreen(at.topLeft() + QPoint(240, 150)), QColor(200, 180, 30).name()) << "its child's, in the same frame";
  wintest::Pump(150);
  EXPECT_EQ(OnScreen(at.topLeft() + QPoint(50, 50)), QColor(20, 140, 60).name());
  EXPECT_EQ(OnScreen(at.topLeft() + QPoint(240, 150)), QColor(200, 180, 30).name());
  Shot("first_frame", at);
  // The paint before the mapping stands for the exposure's, as the one WM_PAINT after a show.
  EXPECT_EQ(top.Count(WM_PAINT), 1);
  EXPECT_EQ(child.Count(WM_PAINT), 1);
}

// A window invalidated between its show and the exposure is painted again: the picture given to
// the server is not what stays.
TEST_P(Desktop, AWindowInvalidatedRightAfterItsShowShowsItsNewPaint) {
  Painter top(QColor(20, 140, 60));
  ASSERT_TRUE(top.CreateTop(240, 160, 300, 200));
  wintest::Pump(20);
  ASSERT_TRUE(ShowWithoutLoop(top, x));
  const QRect at = x.Geometry(xtest::NativeOf(top));
  top.color = QColor(150, 40, 160);
  top.InvalidateRect(nullptr, FALSE);
  wintest::Pump(150);
  EXPECT_TRUE(xtest::WaitFor([&] { return OnScreen(at.center()) == QColor(150, 40, 160).name(); }));
}

// A window painted as the kit's buffered pages paint (its update cleared to black, then drawn
// within it with GDI, nothing beneath read), with a child that covers itself: after a small
// repaint, covered by another program's window and exposed again, the screen shows its whole
// picture, which lives in the window's kept surfaces alone.
TEST_P(Desktop, AWindowPaintedOverAClearedUpdateShowsItsWholePictureAfterBeingCoveredAndExposed) {
  struct Page : Recorder {
    COLORREF cell = RGB(0, 150, 60);
    Page() {
      answer = [this](UINT m, WPARAM, LPARAM, LRESULT&) {
        if (m == WM_ERASEBKGND) return true;
        if (m != WM_PAINT) return false;
        CPaintDC dc(m_hWnd);
        const CRect& r = dc.m_ps.rcPaint;
        dc.PatBlt(r.left, r.top, r.Width(), r.Height(), BLACKNESS);
        dc.IntersectClipRect(&r);
        dc.FillSolidRect(0, 0, 150, 200, RGB(0, 150, 60));
        dc.FillSolidRect(20, 20, 40, 40, cell);
        return true;
      };
    }
  };
  Page page;
  ASSERT_TRUE(page.CreateTop(240, 160, 300, 200));
  Page child;
  child.cell = RGB(200, 180, 30);
  ASSERT_TRUE(child.CreateChild(page, 200, 120, 80, 60));
  ShowTop(page);
  page.cell = RGB(160, 40, 160);
  const RECT cell{20, 20, 60, 60};
  page.InvalidateRect(&cell, FALSE);
  wintest::Pump(100);
  const QRect at = x.Geometry(xtest::NativeOf(page));
  const struct {
    QPoint where;
    QColor colour;
  } picture[] = {
      {{40, 40}, QColor(160, 40, 160)},    // the cell repainted alone
      {{100, 150}, QColor(0, 150, 60)},    // drawn by the first paint only
      {{180, 40}, QColor(0, 0, 0)},        // cleared, not drawn
      {{230, 150}, QColor(200, 180, 30)},  // the child's (its own cell)
      {{270, 170}, QColor(0, 150, 60)},    // the child's, around its cell
  };
  auto shows = [&] {
    for (const auto& p : picture)
      if (OnScreen(at.topLeft() + p.where) != p.colour.name()) return false;
    return true;
  };
  EXPECT_TRUE(xtest::WaitFor(shows)) << "before it is covered";
  Painter cover(QColor(40, 90, 200));
  ASSERT_TRUE(cover.CreateTop(at.x() - 20, at.y() - 20, at.width() + 40, at.height() + 40));
  ShowTop(cover);
  ASSERT_TRUE(xtest::WaitFor([&] { return OnScreen(at.center()) == QColor(40, 90, 200).name(); })) << "covered";
  cover.DestroyWindow();
  EXPECT_TRUE(xtest::WaitFor(shows)) << "exposed again";
  Shot("exposed", at);
  child.DestroyWindow();
  page.DestroyWindow();
}

// --- native windows among plain ones ------------------------------------------------------------

// A window with a native one of its own (a web page's), in a module moved two pixels into the tab
// bar stacked above it, as the frame moves a module it opens: the screen shows the bar there, not
// the page, also after the frame lays out again and the bar moves.
TEST_P(Desktop, ANativeWindowShowsOnlyWhereTheWindowsStackedAboveItsAncestorsLeaveIt) {
  Painter frame(QColor(30, 30, 30)), module(QColor(0, 90, 200)), host(QColor(0, 160, 60)), tabs(QColor(200, 40, 40));
  ASSERT_TRUE(frame.CreateTop(100, 100, 600, 400));
  ASSERT_TRUE(module.CreateChild(frame, 0, 50, 600, 250, 1));
  ASSERT_TRUE(tabs.CreateChild(frame, 0, 300, 600, 30, 2));
  ASSERT_TRUE(host.CreateChild(module, 0, 0, 600, 250, 3));
  ShowTop(frame);
  ASSERT_NE(win::NativeWindowId(host.m_hWnd), 0u);
  std::unique_ptr<QWidget> page(win::detail::NewOwnWindow(host.m_hWnd));
  ASSERT_NE(page, nullptr);
  page->setAutoFillBackground(true);
  QPalette yellow = page->palette();
  yellow.setColor(QPalette::Window, QColor(240, 200, 0));
  page->setPalette(yellow);
  const QRect at = x.Geometry(xtest::NativeOf(frame));
  auto shows = [&](int y, const QColor& c) { return OnScreen(at.topLeft() + QPoint(300, y)) == c.name(); };
  // Two pixels more than the layout gives.
  module.MoveWindow(0, 50, 600, 252);
  host.MoveWindow(0, 0, 600, 252);
  EXPECT_TRUE(xtest::WaitFor([&] { return shows(299, QColor(240, 200, 0)); })) << "the page is not shown";
  EXPECT_TRUE(shows(300, QColor(200, 40, 40))) << "the page covers the bar's first row";
  EXPECT_TRUE(shows(301, QColor(200, 40, 40))) << "the page covers the bar's second row";
  Shot("native_under_bar", at);
  // The next layout: the module taller, the bar lower; the page fills what the bar left.
  module.MoveWindow(0, 50, 600, 272);
  host.MoveWindow(0, 0, 600, 272);
  tabs.MoveWindow(0, 320, 600, 30);
  EXPECT_TRUE(xtest::WaitFor([&] { return shows(319, QColor(240, 200, 0)) && shows(321, QColor(200, 40, 40)); }))
      << "the page's place after the bar moved";
  EXPECT_TRUE(shows(305, QColor(240, 200, 0)));
  // A bar hidden leaves the page whole.
  tabs.ShowWindow(SW_HIDE);
  EXPECT_TRUE(xtest::WaitFor([&] { return shows(321, QColor(240, 200, 0)); })) << "the page is cut where no bar is";
  page.reset();
}

// --- show states and activation ---------------------------------------------------------------

TEST_P(Desktop, AWindowMinimisedWhileMaximisedComesBackMaximised) {
  Recorder top;
  ASSERT_TRUE(top.CreateTop(100, 100, 400, 300));
  ShowTop(top);
  top.ShowWindow(SW_SHOWMAXIMIZED);
  const RECT work = win::GetWorkArea();
  const QRect full(work.left, work.top, work.right - work.left, work.bottom - work.top);
  top.ShowWindow(SW_MINIMIZE);
  ASSERT_TRUE(top.IsIconic());
  top.Clear();
  top.ShowWindow(SW_RESTORE);
  EXPECT_TRUE(top.IsZoomed());
  EXPECT_FALSE(top.IsIconic());
  CRect r;
  top.GetWindowRect(&r);
  EXPECT_EQ(QRect(r.left, r.top, r.Width(), r.Height()), full);
  std::vector<WPARAM> sizes;
  for (const auto& e : top.log)
    if (e.msg == WM_SIZE) sizes.push_back(e.w);
  EXPECT_EQ(sizes, std::vector<WPARAM>{SIZE_MAXIMIZED});
  const unsigned long id = xtest::NativeOf(top);
  ASSERT_TRUE(xtest::WaitFor([&] { return x.Viewable(id); }));
  EXPECT_TRUE(xtest::WaitFor([&] { return x.Geometry(id) == full; })) << "on the screen it came back restored";
  // A restore from the task bar (the window manager maps it again) does the same.
  if (!Managed()) return;
  top.ShowWindow(SW_MINIMIZE);
  ASSERT_TRUE(xtest::WaitFor([&] { return !x.Viewable(id); }));
  x.UseForeign(id);  // the task bar asks the window manager to activate it
  ASSERT_TRUE(xtest::WaitFor([&] { return !top.IsIconic(); }));
  EXPECT_TRUE(top.IsZoomed());
  EXPECT_TRUE(xtest::WaitFor([&] { return x.Geometry(id) == full; }));
}

TEST_P(Desktop, ActivationAskedFromElsewhereReachesAWindowBehindMinimisedOrHidden) {
  if (!Managed()) GTEST_SKIP() << "activation across programs is the window manager's";
  Painter top(QColor(60, 60, 180));
  ASSERT_TRUE(top.CreateTop(100, 100, 400, 300));
  ShowTop(top);
  const unsigned long other = x.CreateForeign(QRect(600, 500, 300, 200), "other", "Other");
  constexpr int kBehind = -1;  // left shown, behind the other program's window
  for (int command : {kBehind, SW_MINIMIZE, SW_HIDE}) {
    SCOPED_TRACE(command == SW_HIDE ? "hidden" : command == kBehind ? "behind" : "minimised");
    if (command != kBehind) {
      top.ShowWindow(command);
      ASSERT_TRUE(xtest::WaitFor([&] { return !x.Viewable(xtest::NativeOf(top)); }));
    }
    // The user works in another program (its latest input after anything our program saw);
    // then a second start asks for our window.
    wintest::Pump(100);
    x.UseForeign(other);
    ASSERT_TRUE(xtest::WaitFor([&] { return x.FocusWindow() == other; }));
    wintest::Pump(300);
    usleep(50000);
    x.UseForeign(other);
    if (top.IsIconic()) top.ShowWindow(SW_RESTORE);
    else if (!top.IsWindowVisible()) top.ShowWindow(SW_SHOW);
    top.SetForegroundWindow();
    EXPECT_TRUE(xtest::WaitFor([&] { return x.Viewable(xtest::NativeOf(top)); }));
    EXPECT_TRUE(xtest::WaitFor([&] { return x.FocusWindow() == xtest::NativeOf(top); }, 3000))
        << "the window manager refused the activation";
    EXPECT_TRUE(xtest::WaitFor([&] { return x.StackingIndex(xtest::NativeOf(top)) > x.StackingIndex(other); }));
  }
  x.Destroy(other);
}

// Restored by the window manager (a task bar's activation, Alt+Tab), hidden to the tray, then shown
// again as the tray's double click and a second start show it: the window comes back mapped in the
// normal state, in the state it had (maximised or not), active and above another program's window,
// every time.
constexpr int kNormalState = 1, kIconicState = 3;  // ICCCM's

TEST_P(Desktop, AWindowTheWindowManagerRestoredComesBackFromTheTrayShownActiveAndOnTop) {
  if (!Managed()) GTEST_SKIP() << "a restore from the task bar is the window manager's";
  const unsigned long other = x.CreateForeign(QRect(300, 300, 400, 300), "other", "Other");
  for (bool maximised : {false, true}) {
    SCOPED_TRACE(maximised ? "maximised" : "normal");
    Painter top(QColor(60, 60, 180));
    ASSERT_TRUE(top.CreateTop(100, 100, 500, 400));
    ShowTop(top, maximised ? SW_SHOWMAXIMIZED : SW_SHOW);
    const unsigned long id = xtest::NativeOf(top);
    ASSERT_TRUE(xtest::WaitFor([&] { return x.WmState(id) == kNormalState; }));
    top.ShowWindow(SW_MINIMIZE);
    ASSERT_TRUE(xtest::WaitFor([&] { return !x.Viewable(id) && x.WmState(id) == kIconicState; }));
    wintest::Pump(200);
    x.UseForeign(id);
    ASSERT_TRUE(xtest::WaitFor([&] { return !top.IsIconic() && x.Viewable(id); })) << "the task bar's restore";
    wintest::Pump(200);
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE(round == 0 ? "the tray's double click" : "a second start");
      top.ShowWindow(SW_HIDE);
      ASSERT_TRUE(xtest::WaitFor([&] { return !x.Viewable(id); }));
      x.UseForeign(other);
      wintest::Pump(200);
      if (round == 0) top.ShowWindow(SW_SHOW);
      top.ShowWindow(maximised ? SW_MAXIMIZE : SW_RESTORE);
      top.SetForegroundWindow();
      EXPECT_TRUE(xtest::WaitFor([&] { return x.Viewable(id); })) << "X shows it " << x.WmState(id);
      EXPECT_EQ(x.WmState(id), kNormalState);
      EXPECT_FALSE(top.IsIconic());
      EXPECT_EQ(top.IsZoomed() != FALSE, maximised);
      EXPECT_TRUE(xtest::WaitFor([&] { return x.FocusWindow() == id; }, 3000)) << "not active";
      EXPECT_TRUE(xtest::WaitFor([&] { return x.StackingIndex(id) > x.StackingIndex(other); })) << "not on top";
      const QImage shot = Shot(maximised ? "tray_restore_maximised" : "tray_restore_normal", QRect(0, 0, 1280, 1024));
      EXPECT_EQ(shot.pixelColor(x.Geometry(id).center()), QColor(60, 60, 180)) << "not on the screen";
    }
  }
  x.Destroy(other);
}

// Keys typed before the window manager gives the keyboard to a window just opened (a search box the
// first key of a word opens, its owner disabled while it is up): X still sends them to the owner,
// and they reach the edit the program focused in the new window, every one and in order.
TEST_P(Desktop, KeysTypedBeforeTheWindowManagerFocusesANewWindowReachTheEditFocusedInIt) {
  if (!Managed()) GTEST_SKIP() << "without a window manager the keyboard follows the pointer";
  vqtest::XTestInput keys(0);
  if (!keys.Load()) GTEST_SKIP() << "no XTest";
  Painter owner(QColor(30, 30, 30));
  ASSERT_TRUE(owner.CreateTop(100, 100, 500, 400));
  ShowTop(owner);
  owner.SetFocus();
  if (Managed()) {
    ASSERT_TRUE(xtest::WaitFor([&] { return x.FocusWindow() == xtest::NativeOf(owner); }));
  }
  Painter box(QColor(35, 39, 54));
  ASSERT_TRUE(box.CreateTop(200, 150, 300, 120, WS_POPUP, &owner));
  CEdit edit;
  ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, RECT{10, 30, 290, 53}, &box, 1053));
  edit.SetWindowText("p");
  owner.EnableWindow(FALSE);
  // Shown without activation: the keyboard stays with the owner as long as the test needs.
  ShowTop(box, SW_SHOWNOACTIVATE);
  edit.SetFocus();
  edit.SetSel(1, 1);
  const unsigned long typed[] = {'f', 'y', 'h'};
  for (unsigned long k : typed) {
    keys.Key(k, true);
    keys.Key(k, false);
  }
  EXPECT_TRUE(xtest::WaitFor([&] { return edit.GetWindowTextString() == "pfyh"; }, 2000)) << edit.GetWindowTextString();
  owner.EnableWindow(TRUE);
}

// --- the notification area ----------------------------------------------------------------------

TEST_P(Desktop, ATrayStartedAfterTheIconWasAddedGetsIt) {
  if (access("/usr/bin/trayer", X_OK) != 0) GTEST_SKIP() << "no trayer";
  Recorder top;
  ASSERT_TRUE(top.CreateTop(100, 100, 200, 100));
  ASSERT_FALSE(win::HaveNotificationArea());
  NOTIFYICONDATA d;
  d.hWnd = top.m_hWnd;
  d.uID = 7;
  d.uFlags = NIF_MESSAGE | NIF_TIP;
  d.uCallbackMessage = WM_USER + 1;
  ASSERT_TRUE(Shell_NotifyIcon(NIM_ADD, &d));
  EXPECT_FALSE(win::TrayIconShown(top.m_hWnd, 7));
  const pid_t parent = getpid();
  const pid_t tray = fork();
  if (tray == 0) {
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent) _exit(1);
    execl("/usr/bin/trayer", "trayer", "--edge", "bottom", "--align", "right", "--widthtype", "pixel", "--width", "120",
          "--height", "24", static_cast<char*>(nullptr));
    _exit(127);
  }
  EXPECT_TRUE(xtest::WaitFor([&] { return win::HaveNotificationArea(); }, 15000)) << "trayer never came up";
  EXPECT_TRUE(xtest::WaitFor([&] { return win::TrayIconShown(top.m_hWnd, 7); }, 5000))
      << "the tray that came later has no icon";
  wintest::Pump(500);
  Shot("tray", QRect(1280 - 200, 1024 - 60, 200, 60));
  Shell_NotifyIcon(NIM_DELETE, &d);
  kill(tray, SIGTERM);
  waitpid(tray, nullptr, 0);
  EXPECT_TRUE(xtest::WaitFor([&] { return !win::HaveNotificationArea(); }));
}

// --- controls -----------------------------------------------------------------------------------

TEST_P(Desktop, ACheckedBoxShowsACheckMarkAndAnUncheckedOneIsEmpty) {
  Painter page(QColor(30, 30, 30));
  ASSERT_TRUE(page.CreateTop(100, 100, 300, 80));
  CButton on, off;
  ASSERT_TRUE(on.Create("on", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, RECT{20, 20, 120, 40}, &page, 1));
  ASSERT_TRUE(off.Create("off", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, RECT{150, 20, 250, 40}, &page, 2));
  on.SetCheck(BST_CHECKED);
  ShowTop(page);
  const QImage shot = Shot("check_boxes", QRect(100, 100, 300, 80));
  // The 13-pixel boxes sit at the left of their buttons, centred on their height.
  const QPoint onBox(20, 20 + 3), offBox(150, 20 + 3);
  auto dark = [](const QColor& c) { return c.lightness() < 100; };
  EXPECT_EQ(shot.pixelColor(onBox + QPoint(4, 4)), QColor(255, 255, 255)) << "the checked box is filled in";
  EXPECT_TRUE(dark(shot.pixelColor(onBox + QPoint(5, 8)))) << "no check mark";
  int darkInside = 0;
  for (int y = 2; y < 11; ++y)
    for (int x = 2; x < 11; ++x) darkInside += dark(shot.pixelColor(offBox + QPoint(x, y))) ? 1 : 0;
  EXPECT_EQ(darkInside, 0) << "the unchecked box is not empty";
  EXPECT_TRUE(dark(shot.pixelColor(offBox))) << "the box has its frame";
}

TEST_P(Desktop, APasswordEditMasksWithTheCharacterItIsGiven) {
  Painter page(QColor(255, 255, 255));
  ASSERT_TRUE(page.CreateTop(100, 100, 300, 80));
  CEdit password, later;
  ASSERT_TRUE(password.Create(WS_CHILD | WS_VISIBLE | ES_PASSWORD, RECT{10, 10, 200, 34}, &page, 1));
  ASSERT_TRUE(later.Create(WS_CHILD | WS_VISIBLE, RECT{10, 40, 200, 64}, &page, 2));
  password.SetWindowText("abc");
  later.SetWindowText("xyz");
  later.SetPasswordChar('*');
  ShowTop(page);
  auto shown = [](CEdit& e) { return qobject_cast<QLineEdit*>(e.Core()->widget.data())->displayText().toStdString(); };
  EXPECT_EQ(shown(password), "***");
  EXPECT_EQ(shown(later), "***");
  later.SetPasswordChar('#');
  EXPECT_EQ(shown(later), "###");
  later.SetPasswordChar(0);
  EXPECT_EQ(shown(later), "xyz");
  EXPECT_EQ(password.GetWindowTextString(), "abc");
  Shot("password", QRect(100, 100, 300, 80));
}

INSTANTIATE_TEST_SUITE_P(, Desktop, testing::Values(Desk::kNone, Desk::kOpenbox, Desk::kMetacity, Desk::kXfwm4),
                         NameOf);

}  // namespace

int main(int argc, char** argv) { return xtest::RunTestsOnOwnServer(argc, argv); }
