// Mouse, keyboard, capture, tracking, cursors, hit tests, the move and edge-resize loop, and the
// pre-translation walk, all through the layer's own input filter.
#include <gtest/gtest.h>

#include "platform/win/app.h"
#include "platform/win/controls/button.h"
#include "platform/win/controls/static.h"
#include "platform/win/cursor.h"
#include "tests/platform/win/windows/window_test_support.h"
#include "tests/support/pump.h"

using wintest::Recorder;

namespace {

// A shown top-level window at (100, 100), 400 x 300.
class Input : public ::testing::Test {
 protected:
  // Every Input test starts with top shown at screen position (100, 100), 400 x 300 pixels.
  void SetUp() override {
    ASSERT_TRUE(top.CreateTop(100, 100, 400, 300));
    top.ShowWindow(SW_SHOW);
  }
  // Turns a client point of w into the screen point that the wintest helpers expect.
  QPoint At(const CWnd& w, int x, int y) const { return wintest::ScreenOf(w, x, y); }
  Recorder top;
};

// Searches the log from its end, so it returns the most recent entry for msg. It returns null if
// msg never arrived.
const Recorder::Entry* Last(const Recorder& r, UINT msg) {
  for (auto it = r.log.rbegin(); it != r.log.rend(); ++it)
    if (it->msg == msg) return &*it;
  return nullptr;
}

TEST_F(Input, ButtonsArriveInClientCoordinatesAtTheDeepestWindow) {
  Recorder child;
  ASSERT_TRUE(child.CreateChild(top, 50, 60, 100, 80));
  // The point is (7, 9) in child's client area. It must arrive there in the child's own
  // coordinates, and top, which lies beneath, gets no button-down.
  wintest::Click(top, At(child, 7, 9));
  const auto* down = Last(child, WM_LBUTTONDOWN);
  ASSERT_NE(down, nullptr);
  EXPECT_EQ(GET_X_LPARAM(down->l), 7);
  EXPECT_EQ(GET_Y_LPARAM(down->l), 9);
  EXPECT_TRUE(down->w & MK_LBUTTON);
  ASSERT_NE(Last(child, WM_LBUTTONUP), nullptr);
  // While the button is down wParam carries MK_LBUTTON. The button-up reports the state after
  // release, so the flag is cleared.
  EXPECT_FALSE(Last(child, WM_LBUTTONUP)->w & MK_LBUTTON);
  EXPECT_EQ(top.Count(WM_LBUTTONDOWN), 0);
  wintest::Mouse(top, QEvent::MouseButtonDblClick, At(child, 1, 1));
  EXPECT_EQ(child.Count(WM_LBUTTONDBLCLK), 1);
  wintest::Mouse(top, QEvent::MouseButtonPress, At(child, 1, 1), Qt::RightButton);
  EXPECT_EQ(child.Count(WM_RBUTTONDOWN), 1);
}

TEST_F(Input, CaptureTakesTheMouseWhereverItIs) {
  Recorder a, b;
  ASSERT_TRUE(a.CreateChild(top, 0, 0, 100, 100, 1));
  ASSERT_TRUE(b.CreateChild(top, 200, 0, 100, 100, 2));
  a.SetCapture();
  EXPECT_EQ(CWnd::GetCapture(), &a);
  wintest::Mouse(top, QEvent::MouseMove, At(b, 10, 10));
  EXPECT_EQ(b.Count(WM_MOUSEMOVE), 0);
  const auto* move = Last(a, WM_MOUSEMOVE);
  ASSERT_NE(move, nullptr);
  // b sits at x 200 in top, so (10, 10) in b is x 210 in a's client space. With the capture held,
  // a gets the move in its own coordinates even outside its rect.
  EXPECT_EQ(GET_X_LPARAM(move->l), 210);
  b.SetCapture();  // the old owner learns it lost the capture
  ASSERT_NE(Last(a, WM_CAPTURECHANGED), nullptr);
  // lParam of WM_CAPTURECHANGED is the handle of the window that took the capture.
  EXPECT_EQ(reinterpret_cast<HWND>(Last(a, WM_CAPTURECHANGED)->l), b.m_hWnd);
  ReleaseCapture();
  EXPECT_EQ(CWnd::GetCapture(), nullptr);
  wintest::Mouse(top, QEvent::MouseMove, At(b, 10, 10));
  EXPECT_EQ(b.Count(WM_MOUSEMOVE), 1);
}

TEST_F(Input, TrackMouseEventLeaveAndHoverFireOnce) {
  Recorder a, b;
  ASSERT_TRUE(a.CreateChild(top, 0, 0, 100, 100, 1));
  ASSERT_TRUE(b.CreateChild(top, 200, 0, 100, 100, 2));
  wintest::Mouse(top, QEvent::MouseMove, At(a, 10, 10));
  TRACKMOUSEEVENT t;
  t.dwFlags = TME_LEAVE | TME_HOVER;
  t.hwndTrack = a.m_hWnd;
  // Hover fires after the pointer rests for 20 ms. The later 40 ms pump shows that hover is sent
  // only once per request.
  t.dwHoverTime = 20;
  ASSERT_TRUE(TrackMouseEvent(&t));
  EXPECT_TRUE(vqtest::PumpUntil([&] { return a.Count(WM_MOUSEHOVER) > 0; }, 2000));
  wintest::Pump(40);
  EXPECT_EQ(a.Count(WM_MOUSEHOVER), 1);
  EXPECT_EQ(a.Count(WM_MOUSELEAVE), 0);
  wintest::Mouse(top, QEvent::MouseMove, At(b, 10, 10));
  wintest::Pump();
  EXPECT_EQ(a.Count(WM_MOUSELEAVE), 1);
  wintest::Mouse(top, QEvent::MouseMove, At(a, 10, 10));
  wintest::Mouse(top, QEvent::MouseMove, At(b, 10, 10));
  wintest::Pump(40);
  // a was entered and left again without a new TrackMouseEvent, so no second leave is sent.
  EXPECT_EQ(a.Count(WM_MOUSELEAVE), 1);  // the request was used up
  EXPECT_EQ(a.Count(WM_MOUSEHOVER), 1);
}

TEST_F(Input, EnteringAChildIsLeavingTheParent) {
  Recorder child;
  ASSERT_TRUE(child.CreateChild(top, 50, 50, 50, 50));
  wintest::Mouse(top, QEvent::MouseMove, At(top, 10, 10));
  TRACKMOUSEEVENT t;
  t.dwFlags = TME_LEAVE;
  t.hwndTrack = top.m_hWnd;
  TrackMouseEvent(&t);
  wintest::Mouse(top, QEvent::MouseMove, At(child, 5, 5));
  wintest::Pump();
  // Moving from top's own area into its child counts as leaving top, even though the pointer is
  // still inside top's rect.
  EXPECT_EQ(top.Count(WM_MOUSELEAVE), 1);
}

TEST_F(Input, CursorFollowsTheHitCodeAndOnSetCursor) {
  Recorder edge, hand;
  // r is set for every message, but the handler only answers WM_NCHITTEST. HTLEFT then picks the
  // west-east sizing cursor, and moves arrive as WM_NCMOUSEMOVE rather than WM_MOUSEMOVE.
  edge.answer = [](UINT m, WPARAM, LPARAM, LRESULT& r) {
    r = HTLEFT;
    return m == WM_NCHITTEST;
  };
  hand.answer = [](UINT m, WPARAM, LPARAM, LRESULT& r) {
    if (m != WM_SETCURSOR) return false;
    // Returning TRUE from WM_SETCURSOR keeps the default from overwriting the hand. The hand also
    // shows on the widget as Qt's pointing-hand cursor.
    SetCursor(LoadCursor(nullptr, IDC_HAND));
    r = TRUE;
    return true;
  };
  ASSERT_TRUE(edge.CreateChild(top, 0, 0, 100, 100, 1));
  ASSERT_TRUE(hand.CreateChild(top, 200, 0, 100, 100, 2));
  wintest::Mouse(top, QEvent::MouseMove, At(edge, 5, 5));
  EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_SIZEWE));
  EXPECT_EQ(edge.Count(WM_NCMOUSEMOVE), 1);
  EXPECT_EQ(edge.Count(WM_MOUSEMOVE), 0);
  wintest::Mouse(top, QEvent::MouseMove, At(hand, 5, 5));
  EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_HAND));
  EXPECT_EQ(hand.Core()->widget->cursor().shape(), Qt::PointingHandCursor);
  wintest::Mouse(top, QEvent::MouseMove, At(top, 150, 150));
  // (150, 150) is plain client area of top, so the cursor goes back to the arrow.
  EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_ARROW));
}

// A captionless window dragged by a 30-pixel band that holds a button.
class Caption : public Input {
 protected:
  void SetUp() override {
    top.answer = [this](UINT m, WPARAM, LPARAM l, LRESULT& r) {
      if (m == WM_NCHITTEST) {
        POINT p{GET_X_LPARAM(l), GET_Y_LPARAM(l)};
        top.ScreenToClient(&p);
        // The top 30 pixels are caption and the rest is split by x. For example (100, 10) gives
        // HTCAPTION, (398, 150) gives HTRIGHT, (2, 150) gives HTLEFT, and the button at y 5 to 25
        // lies inside the caption band.
        r = p.y < 30 ? HTCAPTION : p.x >= 397 ? HTRIGHT : p.x < 5 ? HTLEFT : HTCLIENT;
        return true;
      }
      if (m == WM_GETMINMAXINFO) {
        // Sets a minimum tracking size of 150 x 100, then returns false so default processing
        // still runs.
        reinterpret_cast<MINMAXINFO*>(l)->ptMinTrackSize = POINT{150, 100};
        return false;
      }
      return false;
    };
    // answer is set before Input::SetUp creates top, so the hit test and min-max handling already
    // apply to the window as it is created.
    Input::SetUp();
    ASSERT_TRUE(button.Create("x", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, RECT{350, 5, 370, 25}, &top, 77));
  }
  int Commands(WORD code) const {
    int n = 0;
    // Counts WM_COMMAND entries from control 77 that carry the given notification code.
    for (auto& e : top.log) n += e.msg == WM_COMMAND && LOWORD(e.w) == 77 && HIWORD(e.w) == code;
    return n;
  }
  CRect Rect() const {
    CRect r;
    top.GetWindowRect(&r);
    return r;
  }
  CButton button;
};

TEST_F(Caption, DraggingTheBandMovesTheWindow) {
  const QPoint from = At(top, 100, 10);
  wintest::Drag(top, from, from + QPoint(60, 35));
  // A drag of (60, 35) moves (100, 100, 500, 400) to (160, 135, 560, 435), and only one non-client
  // button-down starts it.
  EXPECT_EQ(Rect(), CRect(160, 135, 560, 435));
  EXPECT_EQ(top.Count(WM_NCLBUTTONDOWN), 1);
}

TEST_F(Caption, APressWithoutRealMovementMovesNothing) {
  const QPoint from = At(top, 100, 10);
  // A move of (2, 1) stays within the drag threshold, so the window keeps its place.
  wintest::Drag(top, from, from + QPoint(2, 1));
  EXPECT_EQ(Rect(), CRect(100, 100, 500, 400));
}

TEST_F(Caption, AButtonInTheBandStillClicks) {
  wintest::Click(top, At(button, 5, 5));
  EXPECT_EQ(Commands(BN_CLICKED), 1);
  EXPECT_EQ(Rect(), CRect(100, 100, 500, 400));
  // Released outside the button: no click.
  wintest::Drag(top, At(button, 5, 5), At(top, 200, 200));
  EXPECT_EQ(Commands(BN_CLICKED), 1);
}

TEST_F(Caption, AMoveCommandFromPreTranslationDragsOnlyWhenThePointerMoves) {
  // As the main frame does: every button-down also starts the system move; the press goes on.
  top.preTranslate = [this](MSG* m) {
    // SC_MOVE with HTCAPTION is sent on every button-down. Returning FALSE lets the press go on to
    // the button.
    if (m->message == WM_LBUTTONDOWN) top.SendMessage(WM_SYSCOMMAND, SC_MOVE | HTCAPTION, 0);
    return FALSE;
  };
  wintest::Click(top, At(button, 5, 5));
  EXPECT_EQ(Commands(BN_CLICKED), 1);
  EXPECT_EQ(Rect(), CRect(100, 100, 500, 400));
  const QPoint from = At(button, 5, 5);
  wintest::Drag(top, from, from + QPoint(-40, 20));
  // The drag of (-40, 20) from the button moves the window to (60, 120, 460, 420).
  EXPECT_EQ(Rect(), CRect(60, 120, 460, 420));
  EXPECT_EQ(Commands(BN_CLICKED), 1);  // the drag took the press away from the button
  // The move loop must release the capture when it ends.
  EXPECT_EQ(CWnd::GetCapture(), nullptr);
}

TEST_F(Caption, EdgesResizeWithinTheMinimumTrackingSize) {
  wintest::Drag(top, At(top, 398, 150), At(top, 438, 150));
  // Dragging the right edge by 40 widens the window from 400 to 440 pixels.
  EXPECT_EQ(Rect(), CRect(100, 100, 540, 400));
  // The left edge: the right edge stays, the width stops at the minimum.
  wintest::Drag(top, At(top, 2, 150), At(top, 402, 150));
  // Moving the left edge 400 pixels would leave 40 pixels of width. The minimum of 150 stops the
  // left side at 540 - 150 = 390.
  EXPECT_EQ(Rect(), CRect(390, 100, 540, 400));
  // The size command with an edge does the same as the edge hit code.
  const QPoint p = At(top, 100, 299);
  wintest::Mouse(top, QEvent::MouseMove, p);
  // SC_SIZE with WMSZ_BOTTOM starts a bottom-edge resize from the current pointer. The moves with
  // the left button held add 25, so the bottom goes from 400 to 425.
  top.SendMessage(WM_SYSCOMMAND, SC_SIZE | WMSZ_BOTTOM, 0);
  for (int dy = 5; dy <= 25; dy += 5)
    wintest::Mouse(top, QEvent::MouseMove, p + QPoint(0, dy), Qt::NoButton, Qt::LeftButton);
  wintest::Mouse(top, QEvent::MouseButtonRelease, p + QPoint(0, 25));
  EXPECT_EQ(Rect(), CRect(390, 100, 540, 425));
}

TEST_F(Input, TransparentStaticPassesTheClickToTheWindowBeneath) {
  CStatic label, notifying;
  ASSERT_TRUE(label.Create("text", WS_CHILD | WS_VISIBLE, RECT{10, 10, 110, 30}, &top, 5));
  ASSERT_TRUE(notifying.Create("link", WS_CHILD | WS_VISIBLE | SS_NOTIFY, RECT{10, 50, 110, 70}, &top, 6));
  wintest::Click(top, At(label, 3, 3));
  const auto* down = Last(top, WM_LBUTTONDOWN);
  ASSERT_NE(down, nullptr);
  // The static has no SS_NOTIFY, so it lets the click through. top gets it at 10 + 3 = 13 in its
  // own client coordinates.
  EXPECT_EQ(GET_X_LPARAM(down->l), 13);
  top.Clear();
  wintest::Click(top, At(notifying, 3, 3));
  // With SS_NOTIFY the static keeps the click and tells its parent with STN_CLICKED and id 6.
  EXPECT_EQ(top.Count(WM_LBUTTONDOWN), 0);
  ASSERT_NE(Last(top, WM_COMMAND), nullptr);
  EXPECT_EQ(Last(top, WM_COMMAND)->w, MAKEWPARAM(6, STN_CLICKED));
}

TEST_F(Input, PreTranslationWalksChildThenParentsThenApplication) {
  struct App : CWinApp {
    std::vector<std::string>* order;
    BOOL PreTranslateMessage(MSG* m) override {
      if (m->message == WM_LBUTTONDOWN || m->message == WM_USER + 5) order->push_back("app");
      return FALSE;
    }
  } app;
  std::vector<std::string> order;
  app.order = &order;
  Recorder mid, leaf;
  ASSERT_TRUE(mid.CreateChild(top, 0, 0, 200, 200, 1));
  ASSERT_TRUE(leaf.CreateChild(mid, 0, 0, 100, 100, 2));
  // Builds a hook that logs name for one message or for WM_USER + 5. It returns FALSE so the walk
  // goes on to the next window.
  auto note = [&order](const char* name, UINT only) {
    return [&order, name, only](MSG* m) {
      if (m->message == only || m->message == WM_USER + 5) order.push_back(name);
      return FALSE;
    };
  };
  leaf.preTranslate = note("leaf", WM_LBUTTONDOWN);
  mid.preTranslate = note("mid", WM_LBUTTONDOWN);
  top.preTranslate = note("top", WM_LBUTTONDOWN);
  wintest::Mouse(top, QEvent::MouseButtonPress, At(leaf, 5, 5));
  // The press is offered to the deepest window first, then to each parent, and last to the
  // application.
  EXPECT_EQ(order, (std::vector<std::string>{"leaf", "mid", "top", "app"}));
  // Posted messages take the same walk; a window that swallows one stops it.
  order.clear();
  mid.preTranslate = [&order](MSG* m) {
    if (m->message == WM_USER + 5) order.push_back("mid");
    // mid returns TRUE for the posted message, which stops the walk. top and the app never see it,
    // and leaf never has it dispatched.
    return m->message == WM_USER + 5;
  };
  leaf.PostMessage(WM_USER + 5, 1, 2);
  wintest::Pump();
  EXPECT_EQ(order, (std::vector<std::string>{"leaf", "mid"}));
  EXPECT_EQ(leaf.Count(WM_USER + 5), 0);
  // Pairs the press sent earlier in this test with a release.
  wintest::Mouse(top, QEvent::MouseButtonRelease, At(leaf, 5, 5));
}

TEST_F(Input, ADisabledWindowTakesNoInput) {
  Recorder child;
  ASSERT_TRUE(child.CreateChild(top, 0, 0, 100, 100));
  // Disabling top also blocks its child: neither the click nor the key reaches it until top is
  // enabled again.
  top.EnableWindow(FALSE);
  wintest::Click(top, At(child, 5, 5));
  wintest::Key(child, Qt::Key_A, Qt::NoModifier, "a");
  EXPECT_EQ(child.Count(WM_LBUTTONDOWN), 0);
  EXPECT_EQ(top.Count(WM_LBUTTONDOWN), 0);
  top.EnableWindow(TRUE);
  wintest::Click(top, At(child, 5, 5));
  EXPECT_EQ(child.Count(WM_LBUTTONDOWN), 1);
}

TEST_F(Input, UnhandledWheelGoesToTheParent) {
  Recorder child;
  ASSERT_TRUE(child.CreateChild(top, 0, 0, 100, 100));
  wintest::Wheel(top, At(child, 5, 5), -120);
  ASSERT_EQ(child.Count(WM_MOUSEWHEEL), 1);
  const auto* w = Last(top, WM_MOUSEWHEEL);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(w->w), -120);
  // The child did not handle the wheel, so it passed up to top. lParam stays in screen
  // coordinates: 100 + 5 = 105.
  EXPECT_EQ(GET_X_LPARAM(w->l), 105);  // screen coordinates
}

TEST_F(Input, KeysGoToTheFocusWithCharacters) {
  Recorder child;
  ASSERT_TRUE(child.CreateChild(top, 0, 0, 100, 100));
  child.SetFocus();
  wintest::Key(top, Qt::Key_A, Qt::NoModifier, "a");
  // The key goes to child, which holds the focus, even though it was sent through top. It arrives
  // as key-down, character and key-up, in that order.
  EXPECT_EQ(child.Messages({WM_KEYDOWN, WM_CHAR, WM_KEYUP}), (std::vector<UINT>{WM_KEYDOWN, WM_CHAR, WM_KEYUP}));
  // Key-down carries the virtual key 'A' and WM_CHAR carries the typed 'a'.
  EXPECT_EQ(Last(child, WM_KEYDOWN)->w, static_cast<WPARAM>('A'));
  EXPECT_EQ(Last(child, WM_CHAR)->w, static_cast<WPARAM>('a'));
  wintest::Key(top, Qt::Key_Return, Qt::NoModifier, "\r");
  EXPECT_EQ(Last(child, WM_KEYDOWN)->w, VK_RETURN);
}

}  // namespace
