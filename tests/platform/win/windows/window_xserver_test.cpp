// The window layer on a real X server (an Xvfb of the test's own), each test once without a window
// manager and once under openbox: show states, painting, pointer, geometry from outside, input
// method text, activation, the desktop and other programs' windows, full screen, destruction
// order, edits. Looked at from a second X connection, as the user's desktop sees our windows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QInputMethodEvent>
#include <QPainter>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/sys/codepage.h"
#include "platform/win/controls/edit.h"
#include "platform/win/cursor.h"
#include "platform/win/desktop.h"
#include "platform/win/detail/window_bridge.h"
#include "platform/win/resource/resource.h"
#include "platform/win/screen.h"
#include "platform/win/tray.h"
#include "tests/platform/win/windows/window_test_support.h"
#include "tests/platform/win/windows/xserver_support.h"

using wintest::Recorder;

namespace {

std::string Gbk(const char* utf8) { return sys::Utf8ToGbk(utf8); }

class RealX : public testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    if (!xtest::HaveServer()) GTEST_SKIP() << "no Xvfb";
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    if (GetParam()) {
      if (!xtest::StartWindowManager()) GTEST_SKIP() << "no openbox";
    } else {
      xtest::StopWindowManager();
    }
    ASSERT_TRUE(x.ok());
  }
  void TearDown() override {
    // Windows of a test die with it; let the server and the window manager settle.
    wintest::Pump(20);
  }
  // A shown top-level window, mapped and where it was put.
  void ShowTop(CWnd& w) {
    w.ShowWindow(SW_SHOW);
    ASSERT_TRUE(xtest::WaitFor([&] { return x.Viewable(xtest::NativeOf(w)); }))
        << "never mapped: " << w.Core()->widget->isVisible() << " " << w.Core()->widget->isMinimized() << " "
        << (w.Core()->widget->windowHandle() && w.Core()->widget->windowHandle()->isExposed()) << " "
        << x.Geometry(xtest::NativeOf(w)).x();
    wintest::Pump(60);
  }
  static std::vector<Recorder::Entry> Only(const Recorder& r, UINT msg) {
    std::vector<Recorder::Entry> out;
    for (const auto& e : r.log)
      if (e.msg == msg) out.push_back(e);
    return out;
  }
  xtest::Outside x;
};

std::string NameOf(const testing::TestParamInfo<bool>& info) { return info.param ? "Openbox" : "NoWindowManager"; }

// A window that paints one colour, only inside its update rectangle, as a DC of BeginPaint
// clips; an area limits it further (a control that leaves its corners to what is beneath).
struct Painter : Recorder {
  QColor color = Qt::red;
  QRect area;
  Painter() {
    answer = [this](UINT m, WPARAM, LPARAM, LRESULT&) {
      if (m == WM_ERASEBKGND) return false;
      if (m != WM_PAINT) return false;
      auto t = win::detail::CurrentPaintTarget(m_hWnd);
      if (!t.image) return true;
      QPainter p(t.image);
      p.setClipRect(t.update.isNull() ? t.image->rect() : t.update);
      p.fillRect(area.isEmpty() ? t.image->rect() : area, color);
      return true;
    };
  }
};

LPARAM Size(int w, int h) { return MAKELPARAM(static_cast<WORD>(w), static_cast<WORD>(h)); }

// --- show states ---------------------------------------------------------------------------

TEST_P(RealX, MinimiseTakesTheWindowOffTheScreenAndRestoreLaysItOutAgain) {
  Recorder top;
  ASSERT_TRUE(top.CreateTop(100, 100, 320, 200));
  ShowTop(top);
  const unsigned long xid = xtest::NativeOf(top);
  top.Clear();
  top.ShowWindow(SW_MINIMIZE);
  auto sizes = Only(top, WM_SIZE);
  ASSERT_EQ(sizes.size(), 1u);
  EXPECT_EQ(sizes[0].w, SIZE_MINIMIZED);
  EXPECT_TRUE(xtest::WaitFor([&] { return !x.Viewable(xid); })) << "a minimised window stays on the screen";
  EXPECT_TRUE(top.IsIconic());

  top.Clear();
  top.ShowWindow(SW_RESTORE);
  sizes = Only(top, WM_SIZE);
  ASSERT_EQ(sizes.size(), 1u) << "restore must lay the window out again";
  EXPECT_EQ(sizes[0].w, SIZE_RESTORED);
  EXPECT_EQ(sizes[0].l, Size(320, 200));
  EXPECT_TRUE(xtest::WaitFor([&] { return x.Viewable(xid); }));
  EXPECT_FALSE(top.IsIconic());
}

TEST_P(RealX, IconifiedByTheWindowManagerTheWindowHearsItIsMinimised) {
  Recorder top;
  ASSERT_TRUE(top.CreateTop(100, 100, 200, 120));
  ShowTop(top);
  top.Clear();
  x.Iconify(xtest::NativeOf(top));
  if (!GetParam()) {
    // Nobody answers the request: the window stays as it is and does not think otherwise.
    wintest::Pump(300);
    EXPECT_TRUE(x.Viewable(xtest::NativeOf(top)));
    EXPECT_FALSE(top.IsIconic());
    EXPECT_EQ(top.Count(WM_SIZE), 0);
    return;
  }
  ASSERT_TRUE(xtest::WaitFor([&] { return top.IsIconic(); }));
  auto sizes = Only(top, WM_SIZE);
  ASSERT_FALSE(sizes.empty());
  EXPECT_EQ(sizes.back().w, SIZE_MINIMIZED);
}

TEST_P(RealX, ShowingAShownWindowNeitherRaisesNorActivatesIt) {
  Recorder a, b;
  ASSERT_TRUE(a.CreateTop(100, 100, 300, 200));
  ASSERT_TRUE(b.CreateTop(150, 150, 300, 200));
  ShowTop(a);
  ShowTop(b);
  ASSERT_TRUE(xtest::WaitFor([&] { return x.FocusWindow() == xtest::NativeOf(b); })) << "the last shown is active";
  EXPECT_EQ(::GetForegroundWindow(), b.m_hWnd);
  a.Clear();
  a.ShowWindow(SW_SHOW);  // as the main frame does at every frame paint
  wintest::Pump(150);
  EXPECT_EQ(x.FocusWindow(), xtest::NativeOf(b));
  EXPECT_EQ(::GetForegroundWindow(), b.m_hWnd);
  EXPECT_EQ(a.Count(WM_ACTIVATE), 0);
  EXPECT_EQ(a.Count(WM_SHOWWINDOW), 0);

  // Shown without activating, by ShowWindow and by SetWindowPos.
  Recorder c, d;
  ASSERT_TRUE(c.CreateTop(400, 400, 100, 100));
  ASSERT_TRUE(d.CreateTop(500, 400, 100, 100));
  c.ShowWindow(SW_SHOWNA);
  d.SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW | SWP_NOACTIVATE);
  ASSERT_TRUE(xtest::WaitFor([&] { return x.Viewable(xtest::NativeOf(c)) && x.Viewable(xtest::NativeOf(d)); }));
  wintest::Pump(150);
  EXPECT_EQ(x.FocusWindow(), xtest::NativeOf(b));
  EXPECT_EQ(::GetForegroundWindow(), b.m_hWnd);
}

// --- painting ------------------------------------------------------------------------------

TEST_P(RealX, AChildRepaintedAloneStandsOnItsParentsOwnPixels) {
  Painter top, panel, button;
  top.color = QColor(200, 200, 200);
  panel.color = QColor(30, 30, 30);
  button.color = QColor(220, 40, 40);
  button.area = QRect(10, 10, 20, 20);  // the corners are the panel's
  ASSERT_TRUE(top.CreateTop(200, 200, 300, 200));
  ASSERT_TRUE(panel.CreateChild(top, 0, 0, 300, 200, 100));
  ASSERT_TRUE(button.CreateChild(panel, 200, 100, 40, 40, 101));
  ShowTop(top);
  // An unrelated part of the panel repaints, then the button alone (a hover picture).
  RECT corner{0, 0, 10, 10};
  panel.InvalidateRect(&corner, FALSE);
  wintest::Pump(60);  // the window system paints what is pending: that corner only
  button.Invalidate(FALSE);
  wintest::Pump(60);
  const QImage shot = xtest::GrabScreen(QRect(200 + 200, 200 + 100, 40, 40));
  EXPECT_EQ(shot.pixelColor(2, 2), QColor(30, 30, 30)) << "the button's corner shows what was under the panel";
  EXPECT_EQ(shot.pixelColor(20, 20), QColor(220, 40, 40));
  // The panel's surface holds its own drawing everywhere, not only in its last update.
  const QImage back = panel.Core()->backing;
  EXPECT_EQ(back.pixelColor(150, 150), QColor(30, 30, 30));
}

TEST_P(RealX, EraseAndValidationFollowTheUpdateRegion) {
  Painter w;
  ASSERT_TRUE(w.CreateTop(100, 100, 100, 100));
  ShowTop(w);
  // A pending erase survives a later invalidation without erase.
  w.Clear();
  w.InvalidateRect(nullptr, TRUE);
  w.InvalidateRect(nullptr, FALSE);
  w.UpdateWindow();
  EXPECT_EQ(w.Count(WM_ERASEBKGND), 1);
  EXPECT_EQ(w.Count(WM_PAINT), 1);
  // Without erase only.
  w.Clear();
  w.InvalidateRect(nullptr, FALSE);
  w.UpdateWindow();
  EXPECT_EQ(w.Count(WM_ERASEBKGND), 0);
  EXPECT_EQ(w.Count(WM_PAINT), 1);
  // Validated: no paint, the window keeps its pixels.
  w.Clear();
  w.color = Qt::blue;
  w.Invalidate();
  w.ValidateRect(nullptr);
  w.UpdateWindow();
  wintest::Pump(60);
  EXPECT_EQ(w.Count(WM_PAINT), 0);
  EXPECT_EQ(xtest::GrabScreen(QRect(150, 150, 1, 1)).pixelColor(0, 0), QColor(Qt::red));
}

// --- handles and free functions ------------------------------------------------------------

TEST_P(RealX, FreeFunctionsAnswerForWindowsWithoutParentAndForDeadHandles) {
  Recorder top, child;
  ASSERT_TRUE(top.CreateTop(10, 10, 100, 100));
  ASSERT_TRUE(child.CreateChild(top, 0, 0, 10, 10));
  EXPECT_EQ(::GetParent(top.m_hWnd), nullptr);
  EXPECT_EQ(::GetParent(child.m_hWnd), top.m_hWnd);
  const HWND dead = child.m_hWnd;
  child.DestroyWindow();
  EXPECT_EQ(::GetParent(dead), nullptr);
  EXPECT_EQ(::GetLastActivePopup(dead), nullptr);
  EXPECT_EQ(::GetLastActivePopup(top.m_hWnd), top.m_hWnd);
  EXPECT_EQ(::GetWindow(dead, GW_CHILD), nullptr);
  EXPECT_EQ(::GetDlgItem(dead, 1), nullptr);
}

TEST_P(RealX, FindWindowIgnoresTheCaseOfTheClassName) {
  Recorder top;
  ASSERT_TRUE(top.CreateEx(0, "vqClientMainFrame", "Main", WS_POPUP, RECT{0, 0, 50, 50}, nullptr, 0));
  EXPECT_EQ(::FindWindowA("VQCLIENTMAINFRAME", nullptr), top.m_hWnd);
  EXPECT_EQ(::FindWindowA("vqclientmainframe", "Main"), top.m_hWnd);
  EXPECT_EQ(::FindWindowA("vqclientmainframe", "main"), nullptr);  // titles are compared as they are
}

// A control made by its parent (as from a dialog template) that another object takes over.
TEST_P(RealX, UnsubclassWindowGivesTheWindowBackToItsFormerObject) {
  struct Taker : CWnd {
    int chars = 0;
    LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override {
      if (m == WM_CHAR) ++chars;
      return CWnd::WindowProc(m, w, l);
    }
  };
  Recorder parent;
  ASSERT_TRUE(parent.CreateTop(0, 0, 200, 100));
  auto* placeholder = new CEdit();
  ASSERT_TRUE(placeholder->Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 100, 20}, &parent, 7));
  parent.Core()->templateChildren.emplace_back(placeholder);
  Taker taker;
  ASSERT_TRUE(taker.SubclassDlgItem(7, &parent));
  const HWND h = taker.m_hWnd;
  ::SendMessage(h, WM_CHAR, 'a', 1);
  EXPECT_EQ(taker.chars, 1);
  EXPECT_EQ(taker.UnsubclassWindow(), h);
  EXPECT_EQ(taker.m_hWnd, nullptr);
  ASSERT_TRUE(IsWindow(h));
  ::SendMessage(h, WM_CHAR, 'b', 1);
  EXPECT_EQ(taker.chars, 1) << "the window still reaches the object that let it go";
  EXPECT_EQ(CWnd::FromHandle(h), placeholder);
  // The edit behaviour came back with it: its WM_CHAR default typed the second character.
  EXPECT_EQ(CWnd::FromHandle(h)->GetWindowTextString(), "b");
}

// --- pointer -------------------------------------------------------------------------------

struct Hover : Recorder {
  bool lit = false;
  Hover() {
    answer = [this](UINT m, WPARAM, LPARAM, LRESULT&) {
      if (m == WM_MOUSEMOVE && !lit) {
        lit = true;
        TRACKMOUSEEVENT t;
        t.dwFlags = TME_LEAVE;
        t.hwndTrack = m_hWnd;
        ::TrackMouseEvent(&t);
      }
      if (m == WM_MOUSELEAVE) lit = false;
      return false;
    };
  }
};

TEST_P(RealX, LeavingTheApplicationWindowFromAnEdgeButtonPostsMouseLeave) {
  Recorder top;
  Hover close;
  ASSERT_TRUE(top.CreateTop(300, 300, 200, 100));
  ASSERT_TRUE(close.CreateChild(top, 170, 0, 30, 30, 1001));  // at the top-right corner
  ShowTop(top);
  x.PointerTo(QPoint(300 + 185, 300 + 15));
  x.PointerTo(QPoint(300 + 186, 300 + 16));
  ASSERT_TRUE(xtest::WaitFor([&] { return close.lit; })) << "no motion reached the button";
  // Straight out over the window's top edge: no motion inside comes between.
  x.PointerTo(QPoint(300 + 186, 300 - 40));
  EXPECT_TRUE(xtest::WaitFor([&] { return close.Count(WM_MOUSELEAVE) == 1; }));
  EXPECT_FALSE(close.lit);
}

TEST_P(RealX, GetCursorPosIsWhereThePointerIsNotWhereWeLastSawIt) {
  Recorder top;
  ASSERT_TRUE(top.CreateTop(100, 100, 100, 100));
  ShowTop(top);
  x.PointerTo(QPoint(150, 150));
  x.PointerTo(QPoint(151, 151));
  x.PointerTo(QPoint(900, 700));  // over the bare desktop
  POINT p{};
  ASSERT_TRUE(::GetCursorPos(&p));
  EXPECT_EQ(p.x, 900);
  EXPECT_EQ(p.y, 700);
}

// --- geometry from outside -----------------------------------------------------------------

TEST_P(RealX, GeometryChangedByAnotherClientArrivesAsMoveAndSize) {
  Recorder top;
  ASSERT_TRUE(top.CreateTop(100, 100, 300, 200));
  ShowTop(top);
  top.Clear();
  x.MoveResize(xtest::NativeOf(top), QRect(240, 180, 420, 260));
  ASSERT_TRUE(xtest::WaitFor([&] { return top.Count(WM_SIZE) > 0 && top.Count(WM_MOVE) > 0; }));
  EXPECT_EQ(Only(top, WM_SIZE).back().l, Size(420, 260));
  EXPECT_EQ(Only(top, WM_MOVE).back().l, Size(240, 180));
  EXPECT_GT(top.Count(WM_WINDOWPOSCHANGED), 0);
  CRect r;
  top.GetWindowRect(&r);
  EXPECT_EQ(r, CRect(240, 180, 660, 440));
  // The layer's own moves are not reported twice.
  top.Clear();
  top.MoveWindow(50, 60, 300, 200);
  wintest::Pump(150);
  EXPECT_EQ(top.Count(WM_SIZE), 1);
  EXPECT_EQ(top.Count(WM_MOVE), 1);
}

TEST_P(RealX, TheMinimumTrackingSizeIsGivenToTheWindowManager) {
  Recorder top;
  top.answer = [](UINT m, WPARAM, LPARAM l, LRESULT&) {
    if (m != WM_GETMINMAXINFO) return false;
    reinterpret_cast<MINMAXINFO*>(l)->ptMinTrackSize = POINT{400, 300};
    return true;
  };
  ASSERT_TRUE(top.CreateTop(50, 50, 500, 400));
  ShowTop(top);
  EXPECT_EQ(x.MinimumSizeHint(xtest::NativeOf(top)), QSize(400, 300));
  if (GetParam()) {
    // The window manager holds to it when another client asks for less.
    x.MoveResize(xtest::NativeOf(top), QRect(50, 50, 200, 100));
    wintest::Pump(300);
    CRect r;
    top.GetWindowRect(&r);
    EXPECT_GE(r.Width(), 400);
    EXPECT_GE(r.Height(), 300);
  }
}

// --- keyboard and input method -------------------------------------------------------------

// An edit with a cue text that a key press clears, as the login form's boxes do.
struct CueEdit : CEdit {
  std::string cue = Gbk("请输入账号");
  std::vector<UINT> chars;
  BOOL PreTranslateMessage(MSG* m) override {
    if (m->message == WM_KEYDOWN && m->hwnd == m_hWnd && GetWindowTextString() == cue) SetWindowText("");
    return CEdit::PreTranslateMessage(m);
  }
  LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override {
    if (m == WM_CHAR) chars.push_back(static_cast<UINT>(w));
    return CEdit::WindowProc(m, w, l);
  }
};

void Commit(CWnd& wnd, const QString& text) {
  QInputMethodEvent ev;
  ev.setCommitString(text);
  QApplication::sendEvent(wnd.Core()->widget, &ev);
}

TEST_P(RealX, InputMethodTextReachesTheEditAsItsCharactersAndClearsTheCue) {
  Recorder top;
  ASSERT_TRUE(top.CreateTop(100, 100, 300, 100));
  CueEdit edit;
  ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, RECT{10, 10, 210, 40}, &top, 1024));
  edit.SetWindowText(edit.cue.c_str());
  ShowTop(top);
  edit.SetFocus();
  Commit(edit, QString::fromUtf8("张三"));
  EXPECT_EQ(edit.GetWindowTextString(), Gbk("张三"));
  const std::string gbk = Gbk("张三");
  std::vector<UINT> bytes;
  for (unsigned char b : gbk) bytes.push_back(b);
  EXPECT_EQ(edit.chars, bytes) << "one WM_CHAR per byte of the code page, lead byte first";
  Commit(edit, QStringLiteral("a1"));
  EXPECT_EQ(edit.GetWindowTextString(), Gbk("张三a1"));
}

TEST_P(RealX, KeysTypedIntoAPlainWindowArriveInTheCodePage) {
  Recorder top;
  ASSERT_TRUE(top.CreateTop(100, 100, 100, 100));
  ShowTop(top);
  top.SetFocus();
  top.Clear();
  wintest::Key(top, Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8("é中"));
  std::string got;
  for (const auto& e : Only(top, WM_CHAR)) got += static_cast<char>(e.w);
  EXPECT_EQ(got, Gbk("é中"));
}

TEST_P(RealX, AnEditLimitCountsBytesOfTheCodePage) {
  Recorder top;
  ASSERT_TRUE(top.CreateTop(100, 100, 300, 100));
  CEdit edit;
  ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, RECT{10, 10, 210, 40}, &top, 1025));
  edit.SetLimitText(5);
  ShowTop(top);
  edit.SetFocus();
  Commit(edit, QString::fromUtf8("张三李"));
  EXPECT_EQ(edit.GetWindowTextString(), Gbk("张三")) << "the third character would make six bytes";
  Commit(edit, QStringLiteral("ab"));
  EXPECT_EQ(edit.GetWindowTextString(), Gbk("张三a"));
  // Typed keys are held to the same count.
  edit.SetWindowText("");
  wintest::Key(edit, Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8("中文字"));
  EXPECT_LE(edit.GetWindowTextString().size(), 5u);
  // The program's own text is not limited, as on Windows.
  edit.SetWindowText(Gbk("一二三四").c_str());
  EXPECT_EQ(edit.GetWindowTextString(), Gbk("一二三四"));
}

// --- activation, window positions, destruction ---------------------------------------------

TEST_P(RealX, ActivationMovesWithWmActivateBetweenOurWindows) {
  Recorder a, b;
  ASSERT_TRUE(a.CreateTop(100, 100, 200, 100));
  ASSERT_TRUE(b.CreateTop(400, 100, 200, 100));
  ShowTop(a);
  // Its own WM_ACTIVATE in too before the count starts: it may trail the foreground change.
  ASSERT_TRUE(xtest::WaitFor([&] { return ::GetForegroundWindow() == a.m_hWnd && a.Count(WM_ACTIVATE) >= 1; }));
  a.Clear();
  ShowTop(b);
  ASSERT_TRUE(xtest::WaitFor([&] { return a.Count(WM_ACTIVATE) == 1 && b.Count(WM_ACTIVATE) == 1; }));
  const auto left = Only(a, WM_ACTIVATE)[0];
  EXPECT_EQ(LOWORD(left.w), WA_INACTIVE);
  EXPECT_EQ(reinterpret_cast<HWND>(left.l), b.m_hWnd);
  const auto entered = Only(b, WM_ACTIVATE)[0];
  EXPECT_EQ(LOWORD(entered.w), WA_ACTIVE);
  EXPECT_EQ(reinterpret_cast<HWND>(entered.l), a.m_hWnd);
  // A click into the other window activates it back.
  a.Clear();
  b.Clear();
  x.PointerTo(QPoint(150, 150));
  x.Button(true);
  x.Button(false);
  EXPECT_TRUE(xtest::WaitFor([&] { return ::GetForegroundWindow() == a.m_hWnd; }));
  EXPECT_EQ(a.Count(WM_ACTIVATE), 1);
  EXPECT_EQ(b.Count(WM_ACTIVATE), 1);
}

TEST_P(RealX, SizingSendsWindowPosChangedWhoseDefaultSendsMoveAndSize) {
  Recorder w;
  ASSERT_TRUE(w.CreateTop(100, 100, 200, 100));
  ShowTop(w);
  w.Clear();
  w.MoveWindow(120, 110, 250, 150);
  EXPECT_EQ(w.Messages({WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE}),
            (std::vector<UINT>{WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE}));
  const auto* pos = reinterpret_cast<const WINDOWPOS*>(Only(w, WM_WINDOWPOSCHANGED)[0].l);
  (void)pos;  // pointed into the sender's frame; its fields were checked by the default below
  // A window that handles it without the default hears no WM_SIZE.
  w.answer = [](UINT m, WPARAM, LPARAM, LRESULT&) { return m == WM_WINDOWPOSCHANGED; };
  w.Clear();
  w.MoveWindow(120, 110, 260, 160);
  EXPECT_EQ(w.Count(WM_WINDOWPOSCHANGED), 1);
  EXPECT_EQ(w.Count(WM_SIZE), 0);
}

TEST_P(RealX, OwnedPopupsAreDestroyedBeforeTheirOwnerHearsWmDestroy) {
  std::vector<std::string> order;
  struct Noting : Recorder {
    std::vector<std::string>* order = nullptr;
    std::string name;
  };
  Noting owner, popup, child;
  for (auto* n : {&owner, &popup, &child}) {
    n->order = &order;
    n->answer = [n](UINT m, WPARAM, LPARAM, LRESULT&) {
      if (m == WM_DESTROY) n->order->push_back(n->name + " destroy");
      if (m == WM_NCDESTROY) n->order->push_back(n->name + " ncdestroy");
      return false;
    };
  }
  owner.name = "owner";
  popup.name = "popup";
  child.name = "child";
  ASSERT_TRUE(owner.CreateTop(100, 100, 300, 200));
  ASSERT_TRUE(child.CreateChild(owner, 0, 0, 10, 10));
  ASSERT_TRUE(popup.CreateTop(150, 150, 100, 50, WS_POPUP, &owner));
  ShowTop(owner);
  popup.ShowWindow(SW_SHOWNA);
  owner.DestroyWindow();
  EXPECT_EQ(order, (std::vector<std::string>{"popup destroy", "popup ncdestroy", "owner destroy", "child destroy",
                                             "child ncdestroy", "owner ncdestroy"}));
}

// --- desktop and other programs' windows ---------------------------------------------------

TEST_P(RealX, TheDesktopHasAHandleAndPopupsMadeOnItHaveNoOwner) {
  CWnd* desktop = CWnd::GetDesktopWindow();
  ASSERT_NE(desktop, nullptr);
  EXPECT_EQ(desktop->m_hWnd, ::GetDesktopWindow());
  EXPECT_TRUE(IsWindow(::GetDesktopWindow()));
  CRect r;
  desktop->GetWindowRect(&r);
  EXPECT_EQ(r, CRect(0, 0, 1280, 1024));
  Recorder main, notice;
  ASSERT_TRUE(main.CreateTop(0, 0, 400, 300));
  // The notice pop-up: made on the desktop, not owned by the main frame.
  ASSERT_TRUE(notice.CreateTop(980, 824, 300, 200, WS_POPUP, desktop));
  EXPECT_EQ(notice.GetParent(), nullptr);
  EXPECT_EQ(::GetParent(notice.m_hWnd), nullptr);
  main.DestroyWindow();
  EXPECT_TRUE(IsWindow(notice.m_hWnd)) << "the main frame's end does not take the pop-up with it";
}

BOOL Collect(HWND h, LPARAM l) {
  reinterpret_cast<std::vector<HWND>*>(l)->push_back(h);
  return TRUE;
}

TEST_P(RealX, TopLevelWindowsOfOtherProgramsAreListedAndFound) {
  Recorder ours;
  ASSERT_TRUE(ours.CreateEx(0, "OURS", "ours", WS_POPUP, RECT{50, 50, 250, 150}, nullptr, 0));
  ShowTop(ours);
  const unsigned long foreign = x.CreateForeign(QRect(600, 300, 240, 160), "外部行情", "QuoteProgram");
  ASSERT_TRUE(xtest::WaitFor([&] { return x.Viewable(foreign); }));
  wintest::Pump(100);
  std::vector<HWND> listed;
  EXPECT_TRUE(::EnumWindows(&Collect, reinterpret_cast<LPARAM>(&listed)));
  EXPECT_NE(std::find(listed.begin(), listed.end(), ours.m_hWnd), listed.end());
  const HWND theirs = ::FindWindowA(nullptr, Gbk("外部行情").c_str());
  ASSERT_NE(theirs, nullptr);
  EXPECT_NE(std::find(listed.begin(), listed.end(), theirs), listed.end());
  EXPECT_TRUE(win::IsForeignWindow(theirs));
  EXPECT_EQ(::FindWindowA("quoteprogram", nullptr), theirs);
  char title[64] = {};
  ::GetWindowTextA(theirs, title, sizeof title);
  EXPECT_EQ(std::string(title), Gbk("外部行情"));
  EXPECT_EQ(win::HandleOfNativeWindow(foreign), theirs);
  EXPECT_EQ(win::HandleOfNativeWindow(win::NativeWindowId(ours.m_hWnd)), ours.m_hWnd);
  for (const auto& t : win::TopLevelWindows())
    if (t.hwnd == theirs) {
      EXPECT_EQ(t.nativeId, foreign);
      EXPECT_EQ(t.rect.left, x.Geometry(foreign).x());  // a window manager places it where it likes
      EXPECT_EQ(t.rect.right - t.rect.left, 240);
    }
  x.Destroy(foreign);
}

// A window asked for its native id (the quote program's host, the video surface) gets a native
// window alone: its ancestors stay painted by the frame, and moving one carries the native window.
TEST_P(RealX, ANativeWindowKeepsItsAncestorsPlainAndFollowsThem) {
  Painter window, bar, area, view, host;
  window.color = QColor(20, 20, 20);
  bar.color = QColor(200, 40, 40);
  view.color = QColor(0, 90, 200);
  host.color = QColor(0, 160, 60);
  ASSERT_TRUE(window.CreateTop(100, 100, 600, 400));
  ASSERT_TRUE(bar.CreateChild(window, 0, 0, 600, 100, 1));
  ASSERT_TRUE(area.CreateChild(window, 0, 0, 600, 300, 2));
  ASSERT_TRUE(view.CreateChild(area, 0, 0, 600, 300, 3));
  ASSERT_TRUE(host.CreateChild(view, 0, 0, 600, 300, 4));
  ShowTop(window);
  const unsigned long id = win::NativeWindowId(host.m_hWnd);
  ASSERT_NE(id, 0u);
  EXPECT_EQ(view.Core()->widget->internalWinId(), 0u) << "the host's parent stays without a native window";
  EXPECT_EQ(area.Core()->widget->internalWinId(), 0u);
  EXPECT_EQ(bar.Core()->widget->internalWinId(), 0u);
  auto at = [&](unsigned long w, QRect want) { return xtest::WaitFor([&] { return x.Geometry(w) == want; }); };
  // As the frame lays out its module area under the title bar.
  area.MoveWindow(0, 100, 600, 300);
  EXPECT_TRUE(at(id, QRect(100, 200, 600, 300))) << x.Geometry(id).x() << "," << x.Geometry(id).y();
  host.MoveWindow(10, 20, 300, 200);
  EXPECT_TRUE(at(id, QRect(110, 220, 300, 200))) << x.Geometry(id).x() << "," << x.Geometry(id).y();
  // The bar beside it still reaches the screen when it repaints.
  bar.color = QColor(240, 200, 0);
  bar.Invalidate();
  EXPECT_TRUE(xtest::WaitFor([&] {
    wintest::Pump(20);
    return xtest::GrabScreen(QRect(150, 150, 1, 1)).pixelColor(0, 0) == QColor(240, 200, 0);
  }));
  EXPECT_EQ(xtest::GrabScreen(QRect(150, 250, 1, 1)).pixelColor(0, 0), QColor(0, 160, 60));
  // Hidden and shown with its ancestor.
  view.ShowWindow(SW_HIDE);
  EXPECT_TRUE(xtest::WaitFor([&] { return !x.Viewable(id); }));
  view.ShowWindow(SW_SHOW);
  EXPECT_TRUE(xtest::WaitFor([&] { return x.Viewable(id); }));
  // Made native where its ancestors already stand (the quote program's host, made native late).
  Painter late;
  ASSERT_TRUE(late.CreateChild(view, 300, 10, 100, 50, 5));
  const unsigned long lateId = win::NativeWindowId(late.m_hWnd);
  EXPECT_TRUE(at(lateId, QRect(400, 210, 100, 50))) << x.Geometry(lateId).x() << "," << x.Geometry(lateId).y();
}

// --- full screen ---------------------------------------------------------------------------

TEST_P(RealX, AChildGoesFullScreenAsABorderlessPopupAndComesBack) {
  Painter window, area;
  window.color = QColor(20, 20, 20);
  area.color = QColor(0, 90, 200);
  ASSERT_TRUE(window.CreateTop(100, 100, 600, 400));
  ASSERT_TRUE(area.CreateChild(window, 0, 39, 600, 200, 557));
  ShowTop(window);
  const unsigned long before = win::NativeWindowId(area.m_hWnd);  // the video SDK's surface
  ASSERT_NE(before, 0u);
  // As the live window does: child -> pop-up on the desktop, owned by the window, whole screen.
  area.ModifyStyle(WS_CHILD, WS_POPUP);
  area.SetParent(CWnd::GetDesktopWindow());
  area.SetOwner(&window);
  const SIZE screen = win::GetScreenSize();
  area.MoveWindow(0, 0, screen.cx, screen.cy);
  area.SetFocus();
  EXPECT_EQ(area.GetStyle() & (WS_CHILD | WS_POPUP), WS_POPUP);
  EXPECT_EQ(area.GetParent(), &window);  // the owner
  const unsigned long full = win::NativeWindowId(area.m_hWnd);
  ASSERT_NE(full, 0u);
  ASSERT_TRUE(xtest::WaitFor([&] { return x.Viewable(full) && x.Geometry(full) == QRect(0, 0, 1280, 1024); }))
      << "geometry " << x.Geometry(full).x() << "," << x.Geometry(full).y() << " " << x.Geometry(full).width() << "x"
      << x.Geometry(full).height() << " viewable " << x.Viewable(full) << " now " << win::NativeWindowId(area.m_hWnd);
  // No decoration: the screen's corner is the area's own pixel.
  wintest::Pump(100);
  EXPECT_EQ(xtest::GrabScreen(QRect(0, 0, 1, 1)).pixelColor(0, 0), QColor(0, 90, 200));
  CRect r;
  area.GetWindowRect(&r);
  EXPECT_EQ(r, CRect(0, 0, 1280, 1024));

  // Back into the window.
  area.ModifyStyle(WS_POPUP | WS_SYSMENU, WS_CHILD);
  area.SetParent(&window);
  area.MoveWindow(0, 39, 600, 202);
  EXPECT_EQ(area.GetStyle() & (WS_CHILD | WS_POPUP), WS_CHILD);
  EXPECT_EQ(area.GetParent(), &window);
  const unsigned long back = win::NativeWindowId(area.m_hWnd);
  ASSERT_NE(back, 0u);
  ASSERT_TRUE(xtest::WaitFor([&] { return x.Viewable(back); }))
      << back << " now " << win::NativeWindowId(area.m_hWnd) << " " << area.Core()->widget->isVisible() << " "
      << x.Viewable(xtest::NativeOf(window));
  EXPECT_EQ(x.Geometry(back), QRect(100, 139, 600, 202));
  wintest::Pump(100);
  EXPECT_EQ(xtest::GrabScreen(QRect(150, 200, 1, 1)).pixelColor(0, 0), QColor(0, 90, 200));
  EXPECT_NE(xtest::GrabScreen(QRect(0, 0, 1, 1)).pixelColor(0, 0), QColor(0, 90, 200));
}

// --- tray ----------------------------------------------------------------------------------

TEST_P(RealX, TheTrayIconShowsTheIconItIsGiven) {
  // Icon 128 of the program: a 32 x 32 picture, green above and white below.
  static QByteArray png = [] {
    QImage img(32, 32, QImage::Format_ARGB32);
    img.fill(QColor(0, 160, 60));
    QPainter(&img).fillRect(0, 16, 32, 16, Qt::white);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return bytes;
  }();
  win::resource::Register("ICON", 128, png.constData(), static_cast<size_t>(png.size()));
  Recorder frame;
  ASSERT_TRUE(frame.CreateTop(0, 0, 100, 100));
  NOTIFYICONDATA d;
  d.hWnd = frame.m_hWnd;
  d.uID = 1;
  d.uFlags = NIF_ICON | NIF_MESSAGE | NIF_TIP;
  d.uCallbackMessage = 1028;
  d.hIcon = ::LoadIcon(nullptr, MAKEINTRESOURCE(128));
  ASSERT_NE(d.hIcon, nullptr);
  ASSERT_TRUE(Shell_NotifyIcon(NIM_ADD, &d));
  ::DestroyIcon(d.hIcon);  // released after adding, as the main frame does
  const auto state = win::GetTrayIcon(frame.m_hWnd, 1);
  ASSERT_EQ(state.width, 32);
  ASSERT_EQ(state.height, 32);
  EXPECT_EQ(QColor::fromRgba(state.argb[5 * 32 + 5]), QColor(0, 160, 60));
  EXPECT_EQ(QColor::fromRgba(state.argb[25 * 32 + 5]), QColor(Qt::white));
  d.uFlags = NIM_DELETE;
  Shell_NotifyIcon(NIM_DELETE, &d);
}

// --- screenshots ---------------------------------------------------------------------------

// A frame with a dark title bar and two title buttons that light up under the pointer; the
// buttons follow the right edge at every WM_SIZE.
struct TitleButton : Recorder {
  bool hot = false;
  TitleButton() {
    answer = [this](UINT m, WPARAM, LPARAM, LRESULT&) {
      if (m == WM_MOUSEMOVE && !hot) {
        hot = true;
        TRACKMOUSEEVENT t;
        t.dwFlags = TME_LEAVE;
        t.hwndTrack = m_hWnd;
        ::TrackMouseEvent(&t);
        Invalidate(FALSE);
      } else if (m == WM_MOUSELEAVE) {
        hot = false;
        Invalidate(FALSE);
      } else if (m == WM_PAINT) {
        auto t = win::detail::CurrentPaintTarget(m_hWnd);
        if (!t.image) return true;
        QPainter p(t.image);
        p.setRenderHint(QPainter::Antialiasing);
        if (hot) {
          p.setPen(Qt::NoPen);
          p.setBrush(QColor(90, 90, 90));
          p.drawRoundedRect(QRectF(1, 1, 28, 28), 6, 6);  // corners stay the bar's
        }
        p.setPen(QPen(Qt::white, 2));
        if (GetDlgCtrlID() == 1001) {
          p.drawLine(9, 9, 21, 21);
          p.drawLine(21, 9, 9, 21);
        } else {
          p.drawLine(9, 15, 21, 15);
        }
        return true;
      }
      return false;
    };
  }
};

struct TitledFrame : Recorder {
  TitleButton minimise, close;
  TitledFrame() {
    answer = [this](UINT m, WPARAM, LPARAM l, LRESULT&) {
      if (m == WM_SIZE && close.m_hWnd) {
        const int w = LOWORD(static_cast<std::uintptr_t>(l));
        close.MoveWindow(w - 35, 5, 30, 30);
        minimise.MoveWindow(w - 70, 5, 30, 30);
      } else if (m == WM_PAINT) {
        auto t = win::detail::CurrentPaintTarget(m_hWnd);
        if (!t.image) return true;
        QPainter p(t.image);
        p.setClipRect(t.update);
        p.fillRect(t.image->rect(), QColor(245, 245, 245));
        p.fillRect(QRect(0, 0, t.image->width(), 40), QColor(52, 52, 52));
        p.setPen(Qt::white);
        p.drawText(QRect(12, 0, 300, 40), Qt::AlignVCenter, QStringLiteral("Title bar"));
        p.setPen(QColor(52, 52, 52));
        p.drawRect(t.image->rect().adjusted(0, 0, -1, -1));
        return true;
      }
      return false;
    };
  }
  bool Make(int x, int y, int w, int h) {
    if (!CreateTop(x, y, w, h)) return false;
    return minimise.CreateChild(*this, w - 70, 5, 30, 30, 1002) && close.CreateChild(*this, w - 35, 5, 30, 30, 1001);
  }
};

TEST_P(RealX, ScreenshotsOfAFrameWithTitleButtons) {
  TitledFrame frame;
  ASSERT_TRUE(frame.Make(100, 100, 480, 300));
  ShowTop(frame);
  const std::string tag = GetParam() ? "openbox" : "nowm";
  auto shoot = [&](const char* name) {
    wintest::Pump(120);
    CRect r;
    frame.GetWindowRect(&r);
    QImage shot = xtest::GrabScreen(QRect(r.left, r.top, r.Width(), r.Height()));
    shot.save(QString::fromStdString(std::string(VQ_BINARY_DIR "/xserver_") + tag + "_" + name + ".png"));
    return shot;
  };
  // Hover the close button at the window's corner, then leave the window over its edge.
  x.PointerTo(QPoint(100 + 480 - 20, 100 + 20));
  x.PointerTo(QPoint(100 + 480 - 21, 100 + 21));
  ASSERT_TRUE(xtest::WaitFor([&] { return frame.close.hot; }));
  QImage hovered = shoot("hover");
  EXPECT_EQ(hovered.pixelColor(480 - 20, 12), QColor(90, 90, 90));
  EXPECT_EQ(hovered.pixelColor(480 - 34, 6), QColor(52, 52, 52)) << "the button's corner is the bar's";
  x.PointerTo(QPoint(100 + 480 + 40, 100 + 20));
  ASSERT_TRUE(xtest::WaitFor([&] { return !frame.close.hot; }));
  QImage left = shoot("leave");
  EXPECT_EQ(left.pixelColor(480 - 20, 12), QColor(52, 52, 52)) << "the hover picture stays lit";
  // Minimise and restore: the layout is made again and the frame looks as before.
  frame.ShowWindow(SW_MINIMIZE);
  ASSERT_TRUE(xtest::WaitFor([&] { return !x.Viewable(xtest::NativeOf(frame)); }));
  frame.ShowWindow(SW_RESTORE);
  ASSERT_TRUE(xtest::WaitFor([&] { return x.Viewable(xtest::NativeOf(frame)); }));
  QImage restored = shoot("restore");
  EXPECT_EQ(restored.pixelColor(480 - 34, 6), QColor(52, 52, 52));
  EXPECT_EQ(restored.pixelColor(480 - 20, 12), QColor(52, 52, 52));
  EXPECT_EQ(restored.pixelColor(200, 200), QColor(245, 245, 245));
  // Resized from outside (the window manager, a tiling key): the buttons follow the new edge.
  x.MoveResize(xtest::NativeOf(frame), QRect(100, 100, 640, 360));
  ASSERT_TRUE(xtest::WaitFor([&] {
    CRect r;
    frame.close.GetWindowRect(&r);
    return r.right == 100 + 640 - 5;
  }));
  QImage resized = shoot("resize");
  EXPECT_EQ(resized.width(), 640);
  EXPECT_EQ(resized.pixelColor(640 - 34, 6), QColor(52, 52, 52));
  EXPECT_EQ(resized.pixelColor(600, 300), QColor(245, 245, 245));
}

INSTANTIATE_TEST_SUITE_P(, RealX, testing::Values(false, true), NameOf);

}  // namespace

int main(int argc, char** argv) { return xtest::RunTestsOnOwnServer(argc, argv); }
