// The title bar and the tab bar inside the main frame: tabs and close boxes, the guest's links,
// and a look at the whole window.
#include "tests/shell/frame_test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QTimer>

#include "platform/win/shell_execute.h"
#include "platform/win/tray.h"
#include "session/ProgramParts.h"
#include "session/ShellMessages.h"
#include "session/ShellSettings.h"
#include "shell/CvqClientApp.h"
#include "shell/program/ModuleViews.h"
#include "tests/platform/win/windows/window_test_support.h"
#include "tests/support/pump.h"

namespace {

using shelltest::FrameFixture;

constexpr UINT kLoadingBoxTemplate = 9609;  // none registered: an empty box

class Bars : public FrameFixture {
 protected:
  QPoint Centre(const CRect& r) const {
    return wintest::ScreenOf(frame->m_wndTabs, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  void PaintTabs() { wintest::Grab(frame->m_wndTabs); }
  const ModuleTab& Tab(int i) const { return frame->m_wndTabs.m_tabs.at(static_cast<size_t>(i)); }
  int Selected() const { return Tab(frame->m_wndTabs.m_nSelected).moduleId; }
};

TEST_F(Bars, ClosingTheSelectedTabSelectsAndOpensTheLastOne) {
  Open(ID_MODULE_QUOTE);
  Open(ID_MODULE_FREECOURSE);
  PaintTabs();
  wintest::Click(*frame, Centre(Tab(2).closeBox));
  vqtest::PumpUntilIdle(300);
  EXPECT_EQ(Tabs(), (std::vector<int>{ID_MODULE_LIVE, ID_MODULE_QUOTE}));
  EXPECT_EQ(Selected(), ID_MODULE_QUOTE);
  EXPECT_EQ(ViewsOf(ID_MODULE_FREECOURSE), 0) << "its child frame closed";
  EXPECT_TRUE(ActiveView()->IsKindOf(ModuleViewClass(ID_MODULE_QUOTE)));
}

TEST_F(Bars, ClosingATabLeftOfTheSelectedKeepsTheSelection) {
  Open(ID_MODULE_QUOTE);
  Open(ID_MODULE_FREECOURSE);
  PaintTabs();
  wintest::Click(*frame, Centre(Tab(0).closeBox));
  vqtest::PumpUntilIdle(300);
  EXPECT_EQ(Tabs(), (std::vector<int>{ID_MODULE_QUOTE, ID_MODULE_FREECOURSE}));
  EXPECT_EQ(Selected(), ID_MODULE_FREECOURSE);
  EXPECT_EQ(ViewsOf(ID_MODULE_LIVE), 0);
  EXPECT_TRUE(ActiveView()->IsKindOf(ModuleViewClass(ID_MODULE_FREECOURSE)));
}

TEST_F(Bars, TheLastTabsCrossClosesNothingAndAClickOnATabOpensIt) {
  PaintTabs();
  wintest::Click(*frame, Centre(Tab(0).closeBox));
  vqtest::PumpUntilIdle(300);
  EXPECT_EQ(Tabs(), std::vector<int>{ID_MODULE_LIVE});
  EXPECT_EQ(ViewsOf(ID_MODULE_LIVE), 1);
  Open(ID_MODULE_QUOTE);
  PaintTabs();
  wintest::Click(*frame, Centre(CRect(Tab(0).tab.left, Tab(0).tab.top, Tab(0).tab.left + 30, Tab(0).tab.bottom)));
  vqtest::PumpUntilIdle(300);
  EXPECT_EQ(Selected(), ID_MODULE_LIVE);
  EXPECT_TRUE(ActiveView()->IsKindOf(ModuleViewClass(ID_MODULE_LIVE)));
}

TEST_F(Bars, ALongVideoTitleIsCutAndItsTabEndsBeforeTheCross) {
  struct {
    char fields[1536] = {};
    char title[512] = "量价关系十二式之第七式：缩量回调的买点";
    char replay[512] = {};
  } page;
  Open(ID_MODULE_VIDEO, reinterpret_cast<LPARAM>(&page));
  PaintTabs();
  const ModuleTab& video = Tab(1);
  EXPECT_LT(video.tab.right, 91 + 90);
  EXPECT_LE(video.tab.right, video.closeBox.left);
  const ModuleTab& live = Tab(0);
  EXPECT_EQ(live.tab.right, 90) << "a short title keeps the whole tab";
}

TEST_F(Bars, AGuestSeesRegisterAndLoginAndALoginTakesThemAway) {
  g_bGuestSession = 1;
  std::strcpy(theApp.m_szDisplayName, "guest0001");
  wintest::Grab(frame->m_wndTitle);
  EXPECT_FALSE(frame->m_wndTitle.m_rcRegister.IsRectEmpty());
  EXPECT_FALSE(frame->m_wndTitle.m_rcLogin.IsRectEmpty());
  EXPECT_TRUE(frame->m_wndTitle.m_rcUserCentre.IsRectEmpty());
  g_bGuestSession = 0;
  frame->SendMessage(WM_LOGIN_CHANGED, 0, 0);
  vqtest::PumpUntilIdle(200);
  wintest::Grab(frame->m_wndTitle);
  EXPECT_TRUE(frame->m_wndTitle.m_rcRegister.IsRectEmpty());
  EXPECT_TRUE(frame->m_wndTitle.m_rcLogin.IsRectEmpty());
  EXPECT_FALSE(frame->m_wndTitle.m_rcUserCentre.IsRectEmpty());
}

TEST_F(Bars, TitleBarButtonsHideMinimiseAndOpenModules) {
  frame->m_wndTitle.SendMessage(WM_BUTTON_NOTIFY, 0, ID_MODULE_SIMTRADE);
  vqtest::PumpUntilIdle(300);
  EXPECT_EQ(ViewsOf(ID_MODULE_SIMTRADE), 1);
  EXPECT_EQ(CheckedButtons(), std::vector<int>{ID_MODULE_SIMTRADE});
  frame->m_wndTitle.SendMessage(WM_BUTTON_NOTIFY, 0, CTitleDlg::kMaximiseId);
  vqtest::PumpUntilIdle(300);
  EXPECT_TRUE(frame->IsZoomed());
  frame->m_wndTitle.SendMessage(WM_BUTTON_NOTIFY, 0, CTitleDlg::kMaximiseId);
  vqtest::PumpUntilIdle(300);
  EXPECT_FALSE(frame->IsZoomed());
  // Offscreen there is no notification area to bring a hidden window back from: minimised.
  ASSERT_FALSE(win::HaveNotificationArea());
  frame->m_wndTitle.SendMessage(WM_BUTTON_NOTIFY, 0, CTitleDlg::kHideId);
  EXPECT_TRUE(frame->IsIconic());
  EXPECT_TRUE(frame->IsWindowVisible());
}

// Clicked in turn as a user does, back to a module already open at the end: only the button of the
// module shown looks selected. 模拟 logs in behind a modal box that takes the focus from its
// button while it runs; the test's stand-in view does not, so the test shows one. What each button
// shows is read from its last paint, not from a fresh one.
TEST_F(Bars, OnlyTheClickedModuleButtonLooksSelected) {
  vqtest::PumpFor(50);
  auto& buttons = frame->m_wndTitle.m_moduleButtons;
  // Inside the checked pictures' blue face, where the normal ones show the bar's background.
  auto looksSelected = [](const CPngButton& b) {
    const QImage& shown = b.Core()->backing;
    return !shown.isNull() && shown.pixelColor(10, 10) == QColor(0x27, 0x91, 0xDE);
  };
  for (int clicked : {ID_MODULE_QUOTE, ID_MODULE_SIMTRADE, ID_MODULE_LIVE, ID_MODULE_QUOTE}) {
    const CPngButton& b = *buttons.at(clicked);
    RECT rc;
    b.GetClientRect(&rc);
    const QPoint centre = wintest::ScreenOf(b, rc.right / 2, rc.bottom / 2);
    wintest::Mouse(*frame, QEvent::MouseMove, centre);
    vqtest::PumpFor(30);
    wintest::Click(*frame, centre);
    vqtest::PumpUntilIdle(300);
    if (clicked == ID_MODULE_SIMTRADE) {
      CDialog box(kLoadingBoxTemplate, frame);
      QTimer::singleShot(100, [&] { box.EndDialog(IDOK); });
      box.DoModal();
      // On the real display the button no longer has the focus once the box has gone; offscreen
      // Qt gives it back to the button, whose loss of focus at the next click would repaint it
      // and hide the fault. The focus goes where a click into the module puts it.
      ActiveView()->SetFocus();
    }
    vqtest::PumpFor(30);
    for (const auto& [id, button] : buttons)
      EXPECT_EQ(looksSelected(*button), id == clicked) << "button " << id << " after a click on " << clicked;
  }
}

TEST_F(Bars, TheUserCentreAndTheTabBarButtonsOpenTheirPages) {
  std::vector<std::string> opened;
  win::SetBrowserOpener([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  int feedbacks = 0;
  ProgramParts parts = TheProgramParts();
  auto previous = parts.showFeedback;
  parts.showFeedback = [&](CWnd*) { ++feedbacks; };
  SetProgramParts(parts);
  wintest::Grab(frame->m_wndTitle);
  const CRect centre = frame->m_wndTitle.m_rcUserCentre;
  wintest::Click(*frame, wintest::ScreenOf(frame->m_wndTitle, centre.CenterPoint().x, centre.CenterPoint().y));
  frame->m_wndTabs.SendMessage(WM_BUTTON_NOTIFY, 0, CDownTabDlg::kServiceId);
  frame->m_wndTabs.SendMessage(WM_BUTTON_NOTIFY, 0, CDownTabDlg::kFeedbackId);
  vqtest::PumpUntilIdle(200);
  win::SetBrowserOpener(nullptr);
  parts.showFeedback = previous;
  SetProgramParts(parts);
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[0], "http://" + WebHost() + "/usercenter/toMyVipCourseListPage.do");
  EXPECT_EQ(opened[1], TheShellSettings().customerServiceChatUrl);
  EXPECT_EQ(feedbacks, 1);
  EXPECT_EQ(ModuleEventTitles(), std::vector<std::string>{"个人中心"});
}

TEST_F(Bars, TheProgramsTableHasTenViewsInTemplateOrder) {
  const ProgramParts parts = MakeProgramParts();
  ASSERT_EQ(parts.views.size(), 10u);
  const int ids[] = {1010, 0, 1011, 1012, 1013, 0, 1016, 1015, 1009, 1014};
  for (size_t i = 0; i < 10; ++i) {
    EXPECT_EQ(parts.views[i].moduleId, ids[i]) << i;
    for (size_t j = 0; j < i; ++j) EXPECT_NE(parts.views[i].viewClass, parts.views[j].viewClass) << "one class each";
  }
  EXPECT_TRUE(parts.createIndexStrip && parts.showFeedback && parts.chooseQuoteProgram);
}

TEST_F(Bars, Screenshot) {
  Open(ID_MODULE_QUOTE);
  Open(ID_MODULE_FREECOURSE);
  QDir().mkpath(VQ_BINARY_DIR "/screenshots");
  const QImage shot = wintest::Grab(*frame);
  ASSERT_FALSE(shot.isNull());
  EXPECT_TRUE(shot.save(VQ_BINARY_DIR "/screenshots/shell_main_frame.png"));
}

}  // namespace
