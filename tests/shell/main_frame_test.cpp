// The main frame: module opening and closing with the login guard, payloads, relays, the notice
// pop-up, the tray, the window's usage events, the hide rule and the move loop.
#include "tests/shell/frame_test_support.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

#include <cstring>
#include <filesystem>

#include "comm/broker/NoticeRecord.h"
#include "comm/web/WebMessages.h"
#include "platform/win/controls/menu.h"
#include "platform/win/screen.h"
#include "platform/win/tray.h"
#include "session/ProgramParts.h"
#include "session/ShellMessages.h"
#include "shell/CLoginDlg.h"
#include "shell/CvqClientApp.h"
#include "shell/LoginFiles.h"
#include "tests/platform/win/windows/window_test_support.h"
#include "tests/support/pump.h"

namespace {

using shelltest::FrameFixture;
using shelltest::ViewMessages;

// Five zeroed 512-byte fields. The title is copied at most one byte short of its buffer, so the
// zero last byte keeps it terminated. The tests pass it by address as the open message's lParam.
struct VideoPage {
  char group[512] = {}, id[512] = {}, address[512] = {}, title[512] = {}, replay[512] = {};
  explicit VideoPage(const char* t) { std::strncpy(title, t, sizeof title - 1); }
};

class MainFrame : public FrameFixture {};

// At start only the live module has a view, a tab and a checked button. The title band fills the
// top 102 pixels and the tab band the 30 pixels ending 30 above the bottom. The frame has no
// caption or sizing border, its smallest tracking size is 1000 by 720, and a tray icon carries the
// title as its tip.
TEST_F(MainFrame, StartsWithTheLiveModuleItsTitleAndTheBandsInPlace) {
  EXPECT_EQ(frame->GetWindowTextString(), "霁岚炒股");
  EXPECT_EQ(ViewsOf(ID_MODULE_LIVE), 1);
  EXPECT_EQ(Tabs(), std::vector<int>{ID_MODULE_LIVE});
  EXPECT_EQ(CheckedButtons(), std::vector<int>{ID_MODULE_LIVE});
  EXPECT_EQ(frame->m_wndTitle.m_moduleButtons.size(), 5u);
  EXPECT_FALSE(frame->GetStyle() & (WS_CAPTION | WS_THICKFRAME | WS_SYSMENU));
  CRect client, r;
  frame->GetClientRect(&client);
  frame->m_wndTitle.GetWindowRect(&r);
  frame->ScreenToClient(&r);
  EXPECT_EQ(r, CRect(0, 0, client.Width(), 102));
  frame->m_wndTabs.GetWindowRect(&r);
  frame->ScreenToClient(&r);
  EXPECT_EQ(r, CRect(0, client.Height() - 60, client.Width(), client.Height() - 30));
  ASSERT_TRUE(frame->m_pIndexStrip == nullptr || frame->m_pIndexStrip->m_hWnd);
  MINMAXINFO mmi{};
  frame->SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
  EXPECT_EQ(mmi.ptMinTrackSize.x, 1000);
  EXPECT_EQ(mmi.ptMinTrackSize.y, 720);
  const win::TrayIconState tray = win::GetTrayIcon(frame->m_hWnd, CMainFrame::kTrayIconId);
  EXPECT_TRUE(tray.exists);
  EXPECT_EQ(tray.tip, "霁岚炒股");
  EXPECT_EQ(tray.callbackMessage, WM_TRAY_NOTIFY);
}

// Opening an open module keeps its single view, activates it and reports it again, so three opens
// give three titles. Tabs stay in first-opened order, and the quote view gets WM_MODULE_OPENED
// once per open.
TEST_F(MainFrame, OpeningAnOpenModuleActivatesItAgainAndReportsAgain) {
  Open(ID_MODULE_QUOTE);
  Open(ID_MODULE_LIVE);
  Open(ID_MODULE_QUOTE);
  EXPECT_EQ(ViewsOf(ID_MODULE_QUOTE), 1);
  EXPECT_TRUE(ActiveView()->IsKindOf(ModuleViewClass(ID_MODULE_QUOTE)));
  const std::vector<std::string> titles = {"行情", "直播", "行情"};
  EXPECT_EQ(ModuleEventTitles(), titles);
  EXPECT_EQ(Tabs(), (std::vector<int>{ID_MODULE_LIVE, ID_MODULE_QUOTE}));
  EXPECT_EQ(ViewMessages(ID_MODULE_QUOTE, WM_MODULE_OPENED), 2);
  EXPECT_EQ(ViewMessages(ID_MODULE_LIVE, WM_MODULE_OPENED), 1);
  CRect client, child;
  frame->GetClientRect(&client);
  frame->MDIGetActive()->GetWindowRect(&child);
  frame->ScreenToClient(&child);
  EXPECT_EQ(child, CRect(0, 102, client.Width(), client.Height() - 58)) << "two pixels more until the next size";
}

// Free course and sim trade check their own button, while trend and VIP video check none and clear
// the earlier choice.
TEST_F(MainFrame, ModuleButtonsFollowTheLastOpenedModule) {
  Open(ID_MODULE_FREECOURSE);
  EXPECT_EQ(CheckedButtons(), std::vector<int>{ID_MODULE_FREECOURSE});
  Open(ID_MODULE_SIMTRADE);
  EXPECT_EQ(CheckedButtons(), std::vector<int>{ID_MODULE_SIMTRADE});
  Open(ID_MODULE_TREND);
  EXPECT_TRUE(CheckedButtons().empty());
  Open(ID_MODULE_VIPCOURSE);
  Open(ID_MODULE_VIPVIDEO, 0);
  EXPECT_TRUE(CheckedButtons().empty()) << "1015 clears the selection";
  EXPECT_EQ(ViewMessages(ID_MODULE_VIPVIDEO, WM_OPEN_VIP_VIDEO), 1);
}

// Both pages go to the one video view, which logs each page's title. Each title is also reported
// as the module event, and the tab takes the last one.
TEST_F(MainFrame, VideoPagesShareOneViewAndTheLastTitleNamesTheTab) {
  VideoPage first("均线系统全解"), second("MACD与背离");
  Open(ID_MODULE_VIDEO, reinterpret_cast<LPARAM>(&first));
  Open(ID_MODULE_VIDEO, reinterpret_cast<LPARAM>(&second));
  EXPECT_EQ(ViewsOf(ID_MODULE_VIDEO), 1);
  std::vector<std::string> pages;
  for (const auto& m : shelltest::ViewLog())
    if (m.msg == WM_OPEN_VIDEO_PAGE) pages.push_back(m.text);
  EXPECT_EQ(pages, (std::vector<std::string>{"均线系统全解", "MACD与背离"}));
  EXPECT_EQ(frame->m_wndTabs.TitleOf(ID_MODULE_VIDEO), "MACD与背离");
  EXPECT_EQ(ModuleEventTitles(), (std::vector<std::string>{"均线系统全解", "MACD与背离"}));
  EXPECT_TRUE(CheckedButtons().empty());
}

// The course grid posts its record owned by the message, which ends once the frame has handled it;
// the video view, told by a later posted message, must read a copy of its own.
TEST_F(MainFrame, APostedCourseRecordReachesTheVideoViewAsItsOwnCopy) {
  PostMessageOwned(frame->m_hWnd, WM_OPEN_MODULE, ID_MODULE_VIDEO, VideoPage("布林线实战"));
  // The pump runs both the posted open and the message the frame then sends on to the view.
  vqtest::PumpUntilIdle(300);
  std::vector<std::string> pages;
  for (const auto& m : shelltest::ViewLog())
    if (m.msg == WM_OPEN_VIDEO_PAGE) pages.push_back(m.text);
  EXPECT_EQ(pages, std::vector<std::string>{"布林线实战"});
}

// An id not among the modules is still reported, under the live module's title, but adds no view
// and no tab.
TEST_F(MainFrame, AnIdOutsideTheTableReportsLiveAndOpensNothing) {
  const size_t views = doc->Views().size();
  Open(4242);
  EXPECT_EQ(doc->Views().size(), views);
  EXPECT_EQ(ModuleEventTitles(), std::vector<std::string>{"直播"});
  EXPECT_EQ(Tabs(), std::vector<int>{ID_MODULE_LIVE});
}

// A lesson text that matches no lesson still activates the live view, which gets one
// WM_OPEN_LIVE_LESSON with lParam 1.
TEST_F(MainFrame, ALessonIdOpensTheLiveModuleWithARecordEvenWhenUnknown) {
  Open(ID_MODULE_QUOTE);
  char lesson[64] = "no-such-lesson";
  Open(ID_MODULE_LIVE, reinterpret_cast<LPARAM>(lesson));
  EXPECT_TRUE(ActiveView()->IsKindOf(ModuleViewClass(ID_MODULE_LIVE)));
  ASSERT_EQ(ViewMessages(ID_MODULE_LIVE, WM_OPEN_LIVE_LESSON), 1);
  for (const auto& m : shelltest::ViewLog())
    if (m.msg == WM_OPEN_LIVE_LESSON) {
      EXPECT_EQ(m.lParam, 1);
    }
}

// Closes whatever modal login dialog comes up, as a user pressing its close button.
class LoginCanceller {
 public:
  // Every 20 ms the timer scans the top-level widgets for a visible modal login dialog and sends
  // it the close button's notice, counting each one. The timer is a member, so it stops with the
  // object at the end of its scope.
  LoginCanceller() {
    QObject::connect(&timer, &QTimer::timeout, [this] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* login = dynamic_cast<CLoginDlg*>(win::detail::WndOf(w));
        if (login && login->IsModal() && login->IsWindowVisible()) {
          ++shown;
          login->SendMessage(WM_BUTTON_NOTIFY, 0, CLoginDlg::kCloseId);
        }
      }
    });
    timer.start(20);
  }
  int shown = 0;
  QTimer timer;
};

// Chooses an item of the next pop-up menu.
void ChooseFromNextMenu(UINT id) {
  // The timer is parented to the application and polls every 20 ms until an item is chosen, then
  // deletes itself. It must be armed before the menu opens, because the menu runs its own loop
  // inside the call that opens it.
  auto* timer = new QTimer(qApp);
  QObject::connect(timer, &QTimer::timeout, [timer, id] {
    if (win::ChooseOpenMenuItem(id)) timer->deleteLater();
  });
  timer->start(20);
}

// With no login, the module is reported before the login guard asks. Closing the dialog opens no
// view and leaves only the live tab.
TEST_F(MainFrame, WhileLoggedOutAModuleAsksForTheLoginAndACancelOpensNothing) {
  theApp.m_bLoggedIn = 0;
  LoginCanceller cancel;
  Open(ID_MODULE_SIMTRADE);
  EXPECT_EQ(cancel.shown, 1);
  EXPECT_EQ(ViewsOf(ID_MODULE_SIMTRADE), 0);
  EXPECT_EQ(ModuleEventTitles(), std::vector<std::string>{"模拟"}) << "reported before the guard";
  EXPECT_EQ(Tabs(), std::vector<int>{ID_MODULE_LIVE});
}

// When logged in, a double click shows the window maximised. When logged out, it asks for the
// login instead, and a cancel leaves the window hidden.
TEST_F(MainFrame, TrayDoubleClickShowsTheWindowOrAsksForTheLogin) {
  frame->ShowWindow(SW_HIDE);
  win::ActivateTrayIcon(frame->m_hWnd, CMainFrame::kTrayIconId, WM_LBUTTONDBLCLK);
  vqtest::PumpUntilIdle(300);
  EXPECT_TRUE(frame->IsWindowVisible());
  EXPECT_TRUE(frame->IsZoomed());

  frame->ShowWindow(SW_HIDE);
  theApp.m_bLoggedIn = 0;
  LoginCanceller cancel;
  win::ActivateTrayIcon(frame->m_hWnd, CMainFrame::kTrayIconId, WM_LBUTTONDBLCLK);
  // The dialog comes up only while the notice is handled, so the test waits until the canceller
  // has closed it.
  vqtest::PumpUntil([&] { return cancel.shown > 0; }, 3000);
  vqtest::PumpUntilIdle(300);
  EXPECT_EQ(cancel.shown, 1);
  EXPECT_FALSE(frame->IsWindowVisible()) << "a cancelled login leaves it hidden";
}

TEST_F(MainFrame, TrayMenuTogglesNoticesAndExits) {
  EXPECT_TRUE(frame->m_bAcceptNotices);
  ChooseFromNextMenu(ID_MENU_ACCEPT_NOTICES);
  // Right button up on the tray icon opens the menu, and the first choice turns notices off.
  frame->SendMessage(WM_TRAY_NOTIFY, CMainFrame::kTrayIconId, WM_RBUTTONUP);
  EXPECT_FALSE(frame->m_bAcceptNotices);
  ChooseFromNextMenu(ID_MENU_EXIT);
  const HWND h = frame->m_hWnd;
  theApp.m_pMainWnd = nullptr;  // the closing main window would end every later loop of the test
  frame->SendMessage(WM_TRAY_NOTIFY, CMainFrame::kTrayIconId, WM_RBUTTONUP);
  vqtest::PumpUntilIdle(300);
  EXPECT_FALSE(IsWindow(h)) << "exit closes the main window";
  frame = nullptr;
}

// The settings button's menu opens the about box, which shows the default version text in this
// working folder. Its close button hides it, ShowAbout shows the same window again, and the test
// destroys it at the end.
TEST_F(MainFrame, SettingsMenuShowsTheAboutBox) {
  ChooseFromNextMenu(ID_MENU_ABOUT);
  frame->m_wndTitle.SendMessage(WM_BUTTON_NOTIFY, 0, CTitleDlg::kSettingsId);
  vqtest::PumpUntilIdle(300);
  ASSERT_TRUE(theApp.m_dlgAbout.m_hWnd);
  EXPECT_TRUE(theApp.m_dlgAbout.IsWindowVisible());
  EXPECT_STREQ(theApp.m_dlgAbout.m_szVersion, "当前版本号 : 1.0") << "no version.data here";
  theApp.m_dlgAbout.SendMessage(WM_BUTTON_NOTIFY, 0, CAboutDlg::kCloseId);
  EXPECT_FALSE(theApp.m_dlgAbout.IsWindowVisible());
  theApp.ShowAbout();  // the same window again
  EXPECT_TRUE(theApp.m_dlgAbout.IsWindowVisible());
  theApp.m_dlgAbout.DestroyWindow();
}

// -- notices ------------------------------------------------------------------------------------

NoticeRecord Notice(const char* title, const char* body) {
  // A record with two text runs, a caption, a button text, action code 2 and an action text.
  NoticeRecord n;
  n.runs.push_back({title, 3, 0x0000FF});
  n.runs.push_back({body, 1, 0});
  std::strcpy(n.caption, "消息提醒");
  std::strcpy(n.buttonText, "查看");
  n.actionCode = 2;
  std::strcpy(n.actionText, "http://www.jilan.example/n/1");
  return n;
}

// The sender refills its record right after posting, yet the pop-up keeps the first title, so it
// shows its own copy. Its 300 by 200 window sits with its right and bottom edges at 1400 and 900.
TEST_F(MainFrame, APushedNoticeShowsItsOwnCopyAtTheWorkAreaCorner) {
  NoticeRecord sender = Notice("今晚直播提醒", "19:30 技术分析课");
  PostNotice(frame->m_hWnd, sender);
  sender.runs[0].text = "refilled by the sender";  // the sender reuses its record at once
  vqtest::PumpUntilIdle(300);
  ASSERT_TRUE(frame->m_pNotice->IsWindowVisible());
  EXPECT_EQ(frame->m_pNotice->GetNotice().runs[0].text, "今晚直播提醒");
  CRect r;
  frame->m_pNotice->GetWindowRect(&r);
  EXPECT_EQ(r, CRect(1100, 700, 1400, 900));

  // Sent by address, the frame copies it before anything else.
  NoticeRecord direct = Notice("第二条", "正文");
  // Clearing the record after the send still leaves the pop-up's two runs, since the frame copied
  // it during the call.
  frame->SendMessage(WM_PUSH_NOTICE, reinterpret_cast<WPARAM>(&direct), 0);
  direct.runs.clear();
  EXPECT_EQ(frame->m_pNotice->GetNotice().runs.size(), 2u);
  EXPECT_EQ(frame->m_pNotice->GetNotice().runs[0].text, "第二条");
}

TEST_F(MainFrame, WithNoticesTurnedOffTheyAreDropped) {
  // With acceptance off, the posted notice never shows the pop-up.
  frame->m_bAcceptNotices = FALSE;
  PostNotice(frame->m_hWnd, Notice("标题", "正文"));
  vqtest::PumpUntilIdle(300);
  EXPECT_FALSE(frame->m_pNotice->IsWindowVisible());
}

// -- the window's usage events and the hide rule ---------------------------------------------

TEST_F(MainFrame, ShowAndHideEventsWithTheFirstHideOfTheProcessIgnored) {
  // The counters, the start flag, the view log and the event list are reset so the counts below
  // start from zero.
  vqtest::PumpUntilIdle(300);
  shelltest::ViewLog().clear();
  CMainFrame::s_nShown = 0;
  CMainFrame::s_nHidden = 0;
  frame->m_bStartReported = FALSE;
  events->clear();
  frame->ShowWindow(SW_HIDE);
  frame->ShowWindow(SW_SHOW);
  frame->ShowWindow(SW_HIDE);
  frame->ShowWindow(SW_SHOW);
  vqtest::PumpUntilIdle(300);
  std::vector<std::pair<int, int>> seen;
  for (const UsageEvent& e : Events()) seen.emplace_back(e.command, e.kind);
  // The first hide gives nothing. The first show gives two events, a start and a show, and the
  // second hide and show give one each.
  const std::vector<std::pair<int, int>> expected = {{1000001, 1}, {1000002, 11}, {1000002, 12}, {1000002, 11}};
  EXPECT_EQ(seen, expected);
  // Each counted show sends the live view a schedule refresh and the counted hide stops its
  // players, which gives two and one.
  EXPECT_EQ(ViewMessages(ID_MODULE_LIVE, WM_REFRESH_SCHEDULE), 2);
  EXPECT_EQ(ViewMessages(ID_MODULE_LIVE, WM_STOP_PLAYERS), 1);
  events->clear();
  theApp.m_pMainWnd = nullptr;  // the closing main window would end every later loop of the test
  frame->DestroyWindow();
  frame = nullptr;
  ASSERT_FALSE(Events().empty());
  EXPECT_EQ(Events().back().command, 1000003);
}

// With an empty user id, neither maximise nor show makes the window visible, not even after a
// non-client paint. Once an id is set, show works.
TEST_F(MainFrame, WithoutAUserIdTheWindowCannotBeShown) {
  frame->ShowWindow(SW_HIDE);
  theApp.m_szUserId[0] = '\0';
  frame->ShowWindow(SW_MAXIMIZE);  // as opening a module from a notice does
  vqtest::PumpUntilIdle(200);
  EXPECT_FALSE(frame->IsWindowVisible());
  frame->ShowWindow(SW_SHOW);
  frame->SendMessage(WM_NCPAINT, 1, 0);
  EXPECT_FALSE(frame->IsWindowVisible());
  std::strcpy(theApp.m_szUserId, "U20260001");
  frame->ShowWindow(SW_SHOW);
  vqtest::PumpUntilIdle(200);
  EXPECT_TRUE(frame->IsWindowVisible());
}

// -- relays -------------------------------------------------------------------------------------

TEST_F(MainFrame, ReadyMessagesReachOnlyTheirModulesAndMovesReachTheActiveView) {
  // With only the live module open, the series message reaches no view. After free course opens,
  // each ready message reaches it once, and moving the frame passes WM_MOVE to the active view.
  frame->SendMessage(WM_SERIES_READY, 0, 0);
  vqtest::PumpUntilIdle(200);
  EXPECT_EQ(ViewMessages(ID_MODULE_LIVE, WM_SERIES_READY), 0);
  Open(ID_MODULE_FREECOURSE);
  frame->SendMessage(WM_SERIES_READY, 0, 0);
  frame->SendMessage(WM_COURSES_READY, 0, 0);
  frame->MoveWindow(80, 60, 1200, 800);
  vqtest::PumpUntilIdle(200);
  EXPECT_EQ(ViewMessages(ID_MODULE_FREECOURSE, WM_SERIES_READY), 1);
  EXPECT_EQ(ViewMessages(ID_MODULE_FREECOURSE, WM_COURSES_READY), 1);
  EXPECT_GE(ViewMessages(ID_MODULE_FREECOURSE, WM_MOVE), 1);
  frame->SendMessage(WM_LOGIN_CHANGED, 0, 0);
  vqtest::PumpUntilIdle(200);
}

// A burst of course notices (one per course and per picture) reaches the grid as one refresh;
// a notice after the burst was relayed makes another.
TEST_F(MainFrame, BurstOfCourseNoticesReachesTheViewOnce) {
  Open(ID_MODULE_FREECOURSE);
  vqtest::PumpUntilIdle(200);
  const int before = ViewMessages(ID_MODULE_FREECOURSE, WM_COURSES_READY);
  for (int i = 0; i < 300; ++i) frame->PostMessage(WM_COURSES_READY, 0, 0);
  // Pumping until idle lets all 300 posts be handled before counting. The message sent after the
  // burst is relayed again, so the count rises by two in all.
  vqtest::PumpUntilIdle(200);
  EXPECT_EQ(ViewMessages(ID_MODULE_FREECOURSE, WM_COURSES_READY), before + 1);
  frame->SendMessage(WM_COURSES_READY, 0, 0);
  vqtest::PumpUntilIdle(200);
  EXPECT_EQ(ViewMessages(ID_MODULE_FREECOURSE, WM_COURSES_READY), before + 2);
}

// wParam names the module that is closed and lParam the one that is opened.
TEST_F(MainFrame, SwitchClosesOneModuleAndOpensAnother) {
  Open(ID_MODULE_QUOTE);
  frame->SendMessage(WM_SWITCH_MODULE, ID_MODULE_QUOTE, ID_MODULE_VIPCOURSE);
  vqtest::PumpUntilIdle(300);
  EXPECT_EQ(ViewsOf(ID_MODULE_QUOTE), 0);
  EXPECT_EQ(ViewsOf(ID_MODULE_VIPCOURSE), 1);
}

// -- moving without a caption ------------------------------------------------------------------

TEST_F(MainFrame, APressAnywhereDragsTheWindowOnceByThePointersWay) {
  frame->ShowWindow(SW_SHOWNORMAL);
  frame->MoveWindow(50, 40, 1200, 800);
  vqtest::PumpUntilIdle(200);
  CRect before, after;
  frame->GetWindowRect(&before);
  // In the title bar, away from its edges and buttons: the bar and the frame both start the move.
  const QPoint from = wintest::ScreenOf(frame->m_wndTitle, 700, 60);
  // A drag of 40, 30 must move the window by 40, 30, not by twice that.
  wintest::Drag(*frame, from, from + QPoint(40, 30));
  vqtest::PumpUntilIdle(200);
  frame->GetWindowRect(&after);
  EXPECT_EQ(after.left - before.left, 40);
  EXPECT_EQ(after.top - before.top, 30);
  // In a module view too.
  const QPoint inView = wintest::ScreenOf(*ActiveView(), 300, 300);
  wintest::Drag(*frame, inView, inView + QPoint(-20, 10));
  vqtest::PumpUntilIdle(200);
  frame->GetWindowRect(&before);
  EXPECT_EQ(before.left - after.left, -20);
  EXPECT_EQ(before.top - after.top, 10);
}

// On a maximised window, a press and release without travel still opens the quote module through
// its button. A drag leaves the window's rectangle and maximised state unchanged.
TEST_F(MainFrame, APlainClickStillReachesTheButtonAndAMaximisedWindowStaysPut) {
  frame->ShowWindow(SW_MAXIMIZE);
  vqtest::PumpUntilIdle(200);
  CRect before, after;
  frame->GetWindowRect(&before);
  CPngButton& quotes = *frame->m_wndTitle.m_moduleButtons.at(ID_MODULE_QUOTE);
  wintest::Click(*frame, wintest::ScreenOf(quotes, 10, 10));
  vqtest::PumpUntilIdle(300);
  EXPECT_EQ(ViewsOf(ID_MODULE_QUOTE), 1) << "the click opened the module";
  const QPoint from = wintest::ScreenOf(frame->m_wndTitle, 700, 60);
  wintest::Drag(*frame, from, from + QPoint(60, 40));
  vqtest::PumpUntilIdle(200);
  frame->GetWindowRect(&after);
  EXPECT_EQ(after, before);
  EXPECT_TRUE(frame->IsZoomed());
}

// A press 2 pixels in from the left edge puts the pointer in zone 10. Dragging it 500 to the right
// would leave 700 of the 1200 width, so the width stops at the 1000 minimum and the right edge
// stays at 50 plus 1200, which is 1250.
TEST_F(MainFrame, TheLeftEdgeResizesAndTheMinimumHolds) {
  frame->ShowWindow(SW_SHOWNORMAL);
  frame->MoveWindow(50, 40, 1200, 800);
  vqtest::PumpUntilIdle(200);
  const QPoint edge = wintest::ScreenOf(*frame, 2, 400);
  wintest::Mouse(*frame, QEvent::MouseMove, edge);
  EXPECT_EQ(frame->m_nZone, 10);
  wintest::Drag(*frame, edge, edge + QPoint(500, 0));
  vqtest::PumpUntilIdle(200);
  CRect r;
  frame->GetWindowRect(&r);
  EXPECT_EQ(r.Width(), 1000);
  EXPECT_EQ(r.right, 1250) << "the right edge stays";
}

// -- the unattended start ----------------------------------------------------------------------

class UnattendedFrame : public FrameFixture {
 protected:
  // The frame starts unattended while logged out and without a user id. When remember is nonzero,
  // a remembered login is first written to user.dat in the working folder.
  void Prepare() override {
    theApp.m_bAutoStart = 1;
    theApp.m_bLoggedIn = 0;
    theApp.m_szUserId[0] = '\0';
    show = false;
    if (remember) {
      ASSERT_TRUE(WriteRememberedLogin("user.dat", remember, "zhangwei88", "jilan2026"));
    }
  }
  void TearDown() override {
    theApp.m_bAutoStart = 0;
    FrameFixture::TearDown();
  }
  int remember = 1;
};

// The remembered login is sent once to /acct/dl and the user id is taken from the reply. The
// window and the unattended login dialog both stay hidden.
TEST_F(UnattendedFrame, ARememberedLoginLogsInAtCreationAndTheWindowStaysHidden) {
  ASSERT_TRUE(vqtest::PumpUntil([] { return theApp.m_bLoggedIn == 1; }, 8000));
  EXPECT_EQ(Requests("/acct/dl").size(), 1u);
  EXPECT_EQ(std::string(theApp.m_szUserId), "U20260001");
  EXPECT_FALSE(frame->IsWindowVisible());
  ASSERT_NE(frame->m_pAutoLogin, nullptr);
  EXPECT_FALSE(frame->m_pAutoLogin->IsWindowVisible()) << "never shown";
}

class UnattendedWithoutRemember : public UnattendedFrame {
 protected:
  void Prepare() override {
    remember = 0;
    UnattendedFrame::Prepare();
  }
};

// With no remembered login, only the week's schedule is requested. The extra 300 ms gives a late
// login request time to show up.
TEST_F(UnattendedWithoutRemember, OnlyTheScheduleIsFetched) {
  ASSERT_TRUE(vqtest::PumpUntil([&] { return !Requests("/live/currentWeekLives").empty(); }, 8000));
  vqtest::PumpFor(300);
  EXPECT_TRUE(Requests("/acct/dl").empty());
  EXPECT_EQ(theApp.m_bLoggedIn, 0);
}

}  // namespace
