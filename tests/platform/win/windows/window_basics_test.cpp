// Windows: creation and destruction, geometry, show states, text, styles, z-order, timers, focus.
#include <gtest/gtest.h>
#include <algorithm>
#include <chrono>
#include <map>

#include "platform/win/screen.h"
#include "platform/win/timers.h"
#include "platform/win/wnd.h"
#include "tests/platform/win/windows/window_test_support.h"

using wintest::Recorder;

namespace {

class WorkArea : public ::testing::Test {
 protected:
  // Pins the work area to 1280x980 at the origin, so maximising has a known target for every test
  // in this fixture.
  void SetUp() override { win::SetWorkAreaOverride(RECT{0, 0, 1280, 980}); }
  // Clearing the override here keeps the pinned work area from staying in effect for later tests
  // that don't use this fixture.
  void TearDown() override { win::SetWorkAreaOverride(std::nullopt); }
};

// Checks that creation sends WM_CREATE, WM_SIZE and WM_MOVE in that order, and that destroying the
// parent sends WM_DESTROY from the parent down and WM_NCDESTROY from the child up.
TEST(WindowLife, CreateSendsCreateSizeMoveAndDestroyGoesParentFirstThenChildren) {
  std::vector<std::string> order;
  // Tracer adds "name:destroy" or "name:ncdestroy" to a shared vector, then passes the message on
  // to Recorder so it is still logged.
  struct Tracer : Recorder {
    std::vector<std::string>* order;
    std::string name;
    LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override {
      if (m == WM_DESTROY) order->push_back(name + ":destroy");
      if (m == WM_NCDESTROY) order->push_back(name + ":ncdestroy");
      return Recorder::WindowProc(m, w, l);
    }
  };
  Tracer top, child;
  // Both tracers write to one vector, so the order between parent and child messages can be seen.
  top.order = child.order = &order;
  top.name = "top";
  child.name = "child";
  ASSERT_TRUE(top.CreateTop(10, 20, 300, 200));
  // Messages keeps only the listed ids from the log. Comparing it with the same list checks that
  // each one arrives once and in this order.
  EXPECT_EQ(top.Messages({WM_CREATE, WM_SIZE, WM_MOVE}), (std::vector<UINT>{WM_CREATE, WM_SIZE, WM_MOVE}));
  // Entry 1 is the WM_SIZE checked above. Its lParam packs the client width into the low word and
  // the height into the high word: 300 and 200, as passed to CreateTop.
  const auto size = top.log[1].l;
  EXPECT_EQ(LOWORD(size), 300);
  EXPECT_EQ(HIWORD(size), 200);
  ASSERT_TRUE(child.CreateChild(top, 5, 5, 50, 40));
  // The handles are copied first because destruction resets m_hWnd, which is checked for the child
  // below.
  const HWND topH = top.m_hWnd, childH = child.m_hWnd;
  ASSERT_TRUE(top.DestroyWindow());
  EXPECT_EQ(order, (std::vector<std::string>{"top:destroy", "child:destroy", "child:ncdestroy", "top:ncdestroy"}));
  EXPECT_FALSE(IsWindow(topH));
  EXPECT_FALSE(IsWindow(childH));
  // Destroying only the parent also clears the child wrapper's handle.
  EXPECT_EQ(child.m_hWnd, nullptr);
  // A post to a dead handle goes nowhere.
  EXPECT_TRUE(PostMessage(childH, WM_USER, 0, 0));
  // Delivers whatever is queued, including the post to the dead handle; the test asks only that
  // this passes without effect.
  wintest::Pump();
}

TEST(WindowLife, CreateFailsWhenOnCreateAnswersMinusOne) {
  Recorder r;
  // The hook claims only WM_CREATE and answers -1 there. Other messages get false, so Recorder's
  // own handling applies.
  r.answer = [](UINT m, WPARAM, LPARAM, LRESULT& out) {
    out = -1;
    return m == WM_CREATE;
  };
  EXPECT_FALSE(r.CreateTop(0, 0, 10, 10));
  EXPECT_EQ(r.m_hWnd, nullptr);
  // A failed creation still sends exactly one WM_DESTROY and leaves the wrapper with no handle.
  EXPECT_EQ(r.Count(WM_DESTROY), 1);
}

TEST(WindowLife, ChildNeedsALiveParent) {
  Recorder parent, child;
  // The parent was never created, so it has no handle to hang the child on.
  EXPECT_FALSE(child.CreateChild(parent, 0, 0, 10, 10));
}

TEST(WindowGeometry, ClientAndWindowRectsAndMapping) {
  Recorder top, child;
  ASSERT_TRUE(top.CreateTop(100, 50, 400, 300));
  ASSERT_TRUE(child.CreateChild(top, 30, 40, 120, 80));
  CRect rc, wr;
  child.GetClientRect(&rc);
  EXPECT_EQ(rc, CRect(0, 0, 120, 80));
  child.GetWindowRect(&wr);
  // The child sits at (30,40) inside a parent at (100,50). So its screen rect starts at (130,90),
  // and its 120x80 size puts the far corner at (250,170). The parent's client origin lines up with
  // its window origin.
  EXPECT_EQ(wr, CRect(130, 90, 250, 170));
  POINT p{5, 6};
  // (5,6) in the child maps to (130+5, 90+6) = (135,96) on screen.
  child.ClientToScreen(&p);
  EXPECT_EQ(p.x, 135);
  EXPECT_EQ(p.y, 96);
  // Back into the parent's client space: (135-100, 96-50) = (35,46).
  top.ScreenToClient(&p);
  EXPECT_EQ(p.x, 35);
  EXPECT_EQ(p.y, 46);
  child.Clear();
  // A move that also resizes sends both messages, move before size.
  child.MoveWindow(10, 10, 60, 70);
  EXPECT_EQ(child.Messages({WM_MOVE, WM_SIZE}), (std::vector<UINT>{WM_MOVE, WM_SIZE}));
  child.Clear();
  // SWP_NOSIZE suppresses WM_SIZE, so the client size stays the 60x70 set by MoveWindow.
  child.SetWindowPos(nullptr, 20, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  EXPECT_EQ(child.Messages({WM_MOVE, WM_SIZE}), (std::vector<UINT>{WM_MOVE}));
  child.GetClientRect(&rc);
  EXPECT_EQ(rc.Size(), CSize(60, 70));
}

TEST_F(WorkArea, MaximiseFillsTheWorkAreaAndRestoreReturns) {
  Recorder top;
  ASSERT_TRUE(top.CreateTop(100, 100, 400, 300));
  top.ShowWindow(SW_SHOW);
  // Clearing the log here means only the messages caused by maximising are counted.
  top.Clear();
  top.ShowWindow(SW_MAXIMIZE);
  EXPECT_TRUE(top.IsZoomed());
  CRect wr;
  top.GetWindowRect(&wr);
  EXPECT_EQ(wr, CRect(0, 0, 1280, 980));
  // Maximising sends exactly one WM_SIZE, and its wParam must be SIZE_MAXIMIZED.
  ASSERT_EQ(top.Count(WM_SIZE), 1);
  for (auto& e : top.log) {
    if (e.msg == WM_SIZE) {
      EXPECT_EQ(e.w, SIZE_MAXIMIZED);
    }
  }
  top.ShowWindow(SW_RESTORE);
  EXPECT_FALSE(top.IsZoomed());
  top.GetWindowRect(&wr);
  // Restore returns to the created rect: (100,100) plus 400x300 gives (500,400).
  EXPECT_EQ(wr, CRect(100, 100, 500, 400));
  // Moving a maximised window changes where it restores to, not where it is.
  top.ShowWindow(SW_MAXIMIZE);
  // While the window is maximised, this only updates the restore rect: (5,5) with 200x100, so
  // (205,105) after SW_SHOWNORMAL.
  top.MoveWindow(5, 5, 200, 100);
  top.GetWindowRect(&wr);
  EXPECT_EQ(wr, CRect(0, 0, 1280, 980));
  top.ShowWindow(SW_SHOWNORMAL);
  top.GetWindowRect(&wr);
  EXPECT_EQ(wr, CRect(5, 5, 205, 105));
}

TEST_F(WorkArea, MinimiseKeepsTheWindowVisibleButIconic) {
  Recorder top;
  ASSERT_TRUE(top.CreateTop(10, 10, 200, 100));
  top.ShowWindow(SW_SHOW);
  top.ShowWindow(SW_SHOWMINIMIZED);
  EXPECT_TRUE(top.IsIconic());
  EXPECT_TRUE(top.IsWindowVisible());
  // The Win32 side reports a minimised window as visible, yet its Qt widget is hidden.
  EXPECT_TRUE(top.Core()->widget->isHidden());
  top.ShowWindow(SW_SHOW);  // shown, still minimised (as Windows' SW_SHOW)
  EXPECT_TRUE(top.IsIconic());
  top.ShowWindow(SW_RESTORE);
  EXPECT_FALSE(top.IsIconic());
  // Restoring shows the widget again.
  EXPECT_FALSE(top.Core()->widget->isHidden());
}

TEST(WindowShow, ShowWindowNotifiesOnlyChangesAndReturnsThePreviousState) {
  Recorder top;
  ASSERT_TRUE(top.CreateTop(0, 0, 100, 100));
  // A new window starts hidden, and ShowWindow returns the previous visibility: FALSE here, and no
  // message is sent.
  EXPECT_FALSE(top.ShowWindow(SW_HIDE));  // already hidden: nothing
  EXPECT_FALSE(top.ShowWindow(SW_SHOW));
  // It is already shown, so it returns TRUE and sends no second WM_SHOWWINDOW.
  EXPECT_TRUE(top.ShowWindow(SW_SHOW));
  EXPECT_TRUE(top.ShowWindow(SW_HIDE));
  std::vector<WPARAM> shows;
  for (auto& e : top.log)
    if (e.msg == WM_SHOWWINDOW) shows.push_back(e.w);
  // Only the two real changes are notified: shown (TRUE), then hidden (FALSE).
  EXPECT_EQ(shows, (std::vector<WPARAM>{TRUE, FALSE}));
}

TEST(WindowShow, ChildIsVisibleOnlyWithItsParent) {
  Recorder top, child;
  ASSERT_TRUE(top.CreateTop(0, 0, 100, 100));
  ASSERT_TRUE(child.CreateChild(top, 0, 0, 10, 10));
  // A child counts as not visible while its parent is hidden.
  EXPECT_FALSE(child.IsWindowVisible());
  top.ShowWindow(SW_SHOW);
  EXPECT_TRUE(child.IsWindowVisible());
}

TEST(WindowText, GbkTextRoundTripsAndReachesTheWidgetAsUnicode) {
  Recorder top;
  ASSERT_TRUE(top.CreateTop(0, 0, 100, 100));
  const std::string gbk = "\xC1\xAA\xBF\xCD";  // two GBK characters
  top.SetWindowText(gbk.c_str());
  EXPECT_EQ(top.GetWindowTextString(), gbk);
  // The length is in bytes of the GBK text (4), not in characters.
  EXPECT_EQ(top.GetWindowTextLength(), 4);
  char small[3];
  // A 3-byte buffer takes 2 bytes plus the terminator, and the return value is the number of bytes
  // copied.
  EXPECT_EQ(top.GetWindowText(small, 3), 2);  // cut to the buffer, terminated
  EXPECT_EQ(std::string(small), gbk.substr(0, 2));
  // The widget title holds the text converted to Unicode, so the four bytes become two characters.
  EXPECT_EQ(top.Core()->widget->windowTitle().size(), 2);
  // FindWindowA matches on the title in the same GBK bytes that were set.
  EXPECT_EQ(FindWindowA(nullptr, gbk.c_str()), top.m_hWnd);
  EXPECT_EQ(FindWindowA(nullptr, "other"), nullptr);
}

TEST(WindowStyles, StylesAreRecordedAndModifiable) {
  Recorder top;
  ASSERT_TRUE(top.CreateTop(0, 0, 100, 100, WS_OVERLAPPEDWINDOW));
  EXPECT_EQ(top.GetStyle() & WS_CAPTION, WS_CAPTION);
  // This removal mask clears at least the caption, thick-frame and system-menu bits, as the next
  // check shows. SWP_FRAMECHANGED asks for the frame to be recomputed.
  top.ModifyStyle(0x80CC0000, 0, SWP_FRAMECHANGED);
  EXPECT_EQ(top.GetStyle() & (WS_CAPTION | WS_THICKFRAME | WS_SYSMENU), 0u);
  top.ModifyStyleEx(0, WS_EX_TOOLWINDOW);
  EXPECT_TRUE(top.GetExStyle() & WS_EX_TOOLWINDOW);
}

TEST(WindowStyles, TopmostSetsTheFlagAndTheWidgetHint) {
  Recorder top;
  ASSERT_TRUE(top.CreateTop(0, 0, 100, 100));
  top.ShowWindow(SW_SHOW);
  top.SetWindowPos(&CWnd::wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_TRUE(top.GetExStyle() & WS_EX_TOPMOST);
  // The topmost state is mirrored into Qt's stay-on-top window hint.
  EXPECT_TRUE(top.Core()->widget->windowFlags() & Qt::WindowStaysOnTopHint);
  // Changing Qt window flags hides a widget, so this checks the window is still shown after the
  // hint changes.
  EXPECT_TRUE(top.IsWindowVisible());
  top.SetWindowPos(&CWnd::wndNoTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_FALSE(top.GetExStyle() & WS_EX_TOPMOST);
}

TEST(WindowStyles, ZOrderOfSiblings) {
  Recorder top, a, b;
  ASSERT_TRUE(top.CreateTop(0, 0, 100, 100));
  // The last arguments are the control ids, 1 and 2, which GetDlgItem looks up below.
  ASSERT_TRUE(a.CreateChild(top, 0, 0, 50, 50, 1));
  ASSERT_TRUE(b.CreateChild(top, 0, 0, 50, 50, 2));
  // GW_CHILD gives the topmost child. The one created last starts on top.
  EXPECT_EQ(top.GetWindow(GW_CHILD), &b);  // the last made is on top
  a.SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(top.GetWindow(GW_CHILD), &a);
  // After a is raised, the next sibling below it is b.
  EXPECT_EQ(a.GetWindow(GW_HWNDNEXT), &b);
  a.SetWindowPos(&CWnd::wndBottom, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(top.GetWindow(GW_CHILD), &b);
  // GetDlgItem finds a control by id whatever its z-order, and returns nullptr when no child has
  // that id.
  EXPECT_EQ(top.GetDlgItem(1), &a);
  EXPECT_EQ(top.GetDlgItem(3), nullptr);
}

TEST(WindowEnable, EnableWindowRecordsAndNotifies) {
  Recorder top;
  ASSERT_TRUE(top.CreateTop(0, 0, 100, 100));
  // EnableWindow returns whether the window was disabled before: FALSE the first time, TRUE after
  // disabling it.
  EXPECT_FALSE(top.EnableWindow(FALSE));  // was enabled
  EXPECT_FALSE(top.IsWindowEnabled());
  EXPECT_TRUE(top.EnableWindow(TRUE));
  // Each of the two real state changes sends one WM_ENABLE.
  EXPECT_EQ(top.Count(WM_ENABLE), 2);
}

TEST(WindowTimers, TicksPerWindowAndIdAndResetingReplacesThePeriod) {
  Recorder a, b;
  ASSERT_TRUE(a.CreateTop(0, 0, 10, 10));
  ASSERT_TRUE(b.CreateTop(0, 0, 10, 10));
  a.SetTimer(1, 20);
  a.SetTimer(2, 20);
  b.SetTimer(1, 20);
  // Pump's argument is a span in milliseconds. At a 20 ms period, 120 ms leaves room for about six
  // ticks, but only two are required, to allow for scheduling delays.
  wintest::Pump(120);
  auto ticks = [](Recorder& r, WPARAM id) {
    int n = 0;
    // Adds 1 for each WM_TIMER carrying this id.
    for (auto& e : r.log) n += e.msg == WM_TIMER && e.w == id;
    return n;
  };
  EXPECT_GE(ticks(a, 1), 2);
  EXPECT_GE(ticks(a, 2), 2);
  EXPECT_GE(ticks(b, 1), 2);
  // The same id again: one timer with the new period.
  a.Clear();
  // Setting id 1 again replaces its 20 ms period with 1000 ms, so no tick can arrive in the next
  // 120 ms.
  a.SetTimer(1, 1000);
  EXPECT_TRUE(a.KillTimer(2));
  // The second kill finds nothing and fails.
  EXPECT_FALSE(a.KillTimer(2));
  wintest::Pump(120);
  EXPECT_EQ(ticks(a, 1), 0);
  EXPECT_EQ(ticks(a, 2), 0);
  // A destroyed window's timers stop with it.
  b.DestroyWindow();
  EXPECT_FALSE(KillTimer(nullptr, 1));
  // Pumping after destruction lets any tick left for the dead window arrive. The test passes if
  // none reaches it.
  wintest::Pump(60);
}

TEST(WindowTimers, AHandlerMayKillItsOwnTimer) {
  Recorder r;
  r.answer = [&r](UINT m, WPARAM w, LPARAM, LRESULT&) {
    // The handler kills the timer during its own first tick and returns false, so Recorder still
    // logs the tick.
    if (m == WM_TIMER) r.KillTimer(w);
    return false;
  };
  ASSERT_TRUE(r.CreateTop(0, 0, 10, 10));
  r.SetTimer(7, 10);
  wintest::Pump(100);
  // Within 100 ms of a 10 ms timer, only the first tick arrives.
  EXPECT_EQ(r.Count(WM_TIMER), 1);
}

TEST(WindowTimers, PeriodsBelowTenMillisecondsTickEveryTen) {
  Recorder r;
  ASSERT_TRUE(r.CreateTop(0, 0, 10, 10));
  // Periods of 0 and 1 ms are raised to 10 ms. Over 200 ms that allows about 20 ticks, so the
  // bounds of 3 and 25 leave slack either way.
  r.SetTimer(1, 0);
  r.SetTimer(2, 1);
  wintest::Pump(200);
  for (WPARAM id : {1, 2}) {
    int n = 0;
    for (auto& e : r.log) n += e.msg == WM_TIMER && e.w == id;
    EXPECT_GE(n, 3) << id;
    EXPECT_LE(n, 25) << id << ": a 0 or 1 ms timer would tick up to 200 times";
  }
}

// A child made without WS_VISIBLE stays hidden when its parent is shown, as pages that are
// shown later by their owner expect; one made visible shows with it.
TEST(WindowVisibility, AChildWithoutVisibleStyleStaysHiddenWhenItsParentShows) {
  Recorder top, hidden, shown;
  ASSERT_TRUE(top.CreateTop(0, 0, 200, 100));
  // The last arguments are the control id and the style: 0 leaves this child without WS_VISIBLE.
  ASSERT_TRUE(hidden.CreateChild(top, 0, 0, 100, 100, 1, 0));
  ASSERT_TRUE(shown.CreateChild(top, 100, 0, 100, 100, 2, WS_VISIBLE));
  top.ShowWindow(SW_SHOW);
  wintest::Pump(100);
  EXPECT_FALSE(hidden.IsWindowVisible());
  // A WM_PAINT count of zero means the hidden child was never painted.
  EXPECT_EQ(hidden.Count(WM_PAINT), 0) << "a hidden child was painted on the screen";
  EXPECT_TRUE(shown.IsWindowVisible());
  EXPECT_GE(shown.Count(WM_PAINT), 1);
  // Showing the child itself afterwards makes it paint.
  hidden.ShowWindow(SW_SHOW);
  wintest::Pump(100);
  EXPECT_GE(hidden.Count(WM_PAINT), 1);
}

// Code waits on timers as deadlines ("failed after 6 s"): like the system's, a tick never comes
// before its period, whatever the period and wherever the clock stands when it starts.
TEST(WindowTimers, NoTickComesBeforeItsPeriod) {
  using Clock = std::chrono::steady_clock;
  Recorder r;
  std::map<WPARAM, Clock::time_point> started, first;
  r.answer = [&](UINT m, WPARAM w, LPARAM, LRESULT&) {
    // Records only the first tick of each id.
    if (m == WM_TIMER && !first.count(w)) first[w] = Clock::now();
    return false;
  };
  ASSERT_TRUE(r.CreateTop(0, 0, 10, 10));
  // Periods of 213 to 611 ms all have their first tick within the 800 ms pumped after the last
  // timer is set.
  const std::map<WPARAM, UINT> periods{{1, 213}, {2, 307}, {3, 333}, {4, 419}, {5, 450}, {6, 487}, {7, 503}, {8, 611}};
  for (const auto& [id, ms] : periods) {
    started[id] = Clock::now();
    r.SetTimer(id, ms);
    // The 7 ms gap between each SetTimer starts every timer at a different offset.
    wintest::Pump(7);  // start each at a different phase of the clock
  }
  wintest::Pump(800);
  for (const auto& [id, ms] : periods) {
    ASSERT_TRUE(first.count(id)) << id;
    // The start time is taken just before SetTimer. A first tick earlier than the period, measured
    // from that point, would be early from SetTimer too.
    EXPECT_GE(first[id] - started[id], std::chrono::milliseconds(ms)) << "period " << ms;
  }
}

TEST(WindowFocus, SetFocusSendsKillThenSetWithTheOtherHandle) {
  Recorder top, a, b;
  ASSERT_TRUE(top.CreateTop(0, 0, 100, 100));
  ASSERT_TRUE(a.CreateChild(top, 0, 0, 10, 10, 1));
  ASSERT_TRUE(b.CreateChild(top, 20, 0, 10, 10, 2));
  top.ShowWindow(SW_SHOW);
  a.SetFocus();
  EXPECT_EQ(CWnd::GetFocus(), &a);
  // After clearing, the log should hold only what moving focus to b sends to a.
  a.Clear();
  b.SetFocus();
  EXPECT_EQ(CWnd::GetFocus(), &b);
  ASSERT_EQ(a.Count(WM_KILLFOCUS), 1);
  // The test takes a's last logged message to be WM_KILLFOCUS. Its wParam is the handle of the
  // window that gains focus.
  EXPECT_EQ(reinterpret_cast<HWND>(a.log.back().w), b.m_hWnd);
  ASSERT_EQ(b.Count(WM_SETFOCUS), 1);
  b.DestroyWindow();
  // Destroying the focused window leaves no focus.
  EXPECT_EQ(CWnd::GetFocus(), nullptr);
}

}  // namespace

// A shown-only timer stands still while its window or a parent is hidden, whichever way it was
// hidden, and runs again when the window can be seen; one shown with its parent gets a tick at
// once, one shown itself refreshes in its own show handler.
TEST(WindowTimers, AShownTimerStandsStillWhileItsWindowCannotBeSeen) {
  Recorder top, page;
  ASSERT_TRUE(top.CreateTop(0, 0, 200, 100));
  ASSERT_TRUE(page.CreateChild(top, 0, 0, 100, 100, 1, WS_VISIBLE));
  top.ShowWindow(SW_SHOW);
  // SetShownTimer returns the id it was given.
  ASSERT_EQ(win::SetShownTimer(page.m_hWnd, 5, 40), 5U);
  EXPECT_TRUE(win::TimerRunning(page.m_hWnd, 5));

  // Each case names which window gets hidden, and whether showing it again brings one tick at
  // once.
  struct Case {
    const char* what;
    Recorder* hidden;
    bool catchUpTick;
  };
  for (const Case& c : {Case{"the page itself", &page, false}, Case{"its parent", &top, true}}) {
    SCOPED_TRACE(c.what);
    c.hidden->ShowWindow(SW_HIDE);
    EXPECT_FALSE(win::TimerRunning(page.m_hWnd, 5));
    page.Clear();
    // 150 ms is more than three 40 ms periods, yet no tick may arrive while the timer stands
    // still.
    wintest::Pump(150);
    EXPECT_EQ(page.Count(WM_TIMER), 0) << "a hidden window's timer ticked";
    c.hidden->ShowWindow(SW_SHOW);
    EXPECT_TRUE(win::TimerRunning(page.m_hWnd, 5));
    // 10 ms is shorter than the 40 ms period, so a tick here can only be the catch-up tick.
    wintest::Pump(10);
    EXPECT_EQ(page.Count(WM_TIMER), c.catchUpTick ? 1 : 0);
    wintest::Pump(120);
    // The count runs from the Clear above, so it includes any catch-up tick plus the ordinary
    // ticks in 120 ms.
    EXPECT_GE(page.Count(WM_TIMER), 2);
  }

  // Shown again while its parent is hidden: it still cannot be seen, so it stays still.
  top.ShowWindow(SW_HIDE);
  page.ShowWindow(SW_HIDE);
  page.ShowWindow(SW_SHOW);
  // Showing the page itself does not restart the timer while its parent is hidden.
  EXPECT_FALSE(win::TimerRunning(page.m_hWnd, 5));

  // Set while hidden: it waits for the window to show.
  ASSERT_EQ(win::SetShownTimer(page.m_hWnd, 6, 40), 6U);
  // A shown-only timer set while its parent is hidden is registered but does not run until the
  // parent shows.
  EXPECT_FALSE(win::TimerRunning(page.m_hWnd, 6));
  top.ShowWindow(SW_SHOW);
  EXPECT_TRUE(win::TimerRunning(page.m_hWnd, 6));

  // An ordinary timer runs hidden, and SetTimer on a shown-only id makes it ordinary.
  page.SetTimer(7, 40);
  // Calling SetTimer on id 6 turns it into an ordinary timer, so it keeps running when the parent
  // is hidden below.
  page.SetTimer(6, 40);
  top.ShowWindow(SW_HIDE);
  EXPECT_TRUE(win::TimerRunning(page.m_hWnd, 7));
  EXPECT_TRUE(win::TimerRunning(page.m_hWnd, 6));
  // Id 5 is still shown-only, so it stands still.
  EXPECT_FALSE(win::TimerRunning(page.m_hWnd, 5));
  EXPECT_TRUE(page.KillTimer(5)) << "a timer standing still is still there to kill";
}

// What the test control line lists: every running timer with its period and ticks so far.
TEST(WindowTimers, RunningTimersListsPeriodsAndTicks) {
  Recorder r;
  ASSERT_TRUE(r.CreateTop(0, 0, 10, 10));
  r.SetTimer(3, 20);
  wintest::Pump(100);
  // Takes a list of all timers that are running now, then searches it for this window's id 3.
  const auto all = win::RunningTimers();
  const auto it =
      std::find_if(all.begin(), all.end(), [&](const win::RunningTimer& t) { return t.hwnd == r.m_hWnd && t.id == 3; });
  ASSERT_NE(it, all.end());
  EXPECT_EQ(it->periodMs, 20);
  // In 100 ms at 20 ms, at least two ticks should have been counted.
  EXPECT_GE(it->ticks, 2U);
}
