// The quotes pane's compact chat, made in the test (the program never makes its window): layout,
// the two tabs, the question sent only with a live player and never one of ours, the day's live
// lesson joined once per room, the schedule taken from the web API stand-in, full screen and back,
// the volume pane and the bar's click, and how it looks.
#include <gtest/gtest.h>

#include "lessons/live/CChatDlg.h"
#include "tests/session/CWebBroDlg/webbro_test_support.h"

#include <QDir>
#include <QImage>

#include <cstring>
#include <ctime>

#include "comm/web/WebMessages.h"
#include "lessons/live/ChatLine.h"
#include "lessons/live/LiveMessages.h"
#include "lessons/live/PlayerBinding.h"
#include "platform/player/player_standin.h"
#include "platform/sys/codepage.h"
#include "platform/win/screen.h"
#include "tests/support/machine_zone.h"
#include "tests/support/pump.h"
#include "ui/SkinResources.h"
#include "ui/UiMessages.h"

namespace {

using player_standin::Calls;

LiveInfo Lesson(const char* id, int status) {
  LiveInfo l;
  std::memset(&l, 0, sizeof l);
  std::snprintf(l.liveId, sizeof l.liveId, "%s", id);
  std::snprintf(l.appJoinVideoId, sizeof l.appJoinVideoId, "room%s", id);
  std::snprintf(l.liveTitle, sizeof l.liveTitle, "课程%s", id);
  l.beginTime = static_cast<int64_t>(std::time(nullptr)) * 1000;
  l.endTime = l.beginTime + 45 * 60 * 1000;
  l.liveStatus = status;
  return l;
}

// The school's today (Shanghai's), as the schedule is filed.
int Today() { return vqtest::ShanghaiDayOf(std::time(nullptr)); }

std::string Text(const CRect& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

CRect ChildRect(CWnd& parent, CWnd& child) {
  CRect r;
  child.GetWindowRect(&r);
  parent.ScreenToClient(&r);
  return r;
}

TEST(ChatDlgLayout, TabsVideoListBarEditAndSendFollowTheSize) {
  struct Case {
    int w, h;
    ChatDlgLayout expected;
  };
  const Case cases[] = {
      {300,
       500,
       {CRect(0, 0, 150, 40), CRect(150, 0, 300, 40), CRect(0, 40, 300, 460), CRect(0, 40, 300, 440),
        CRect(0, 460, 300, 500), CRect(10, 450, 232, 490), CRect(232, 450, 290, 490)}},
      // An odd width gives the spare pixel to the right tab.
      {301,
       200,
       {CRect(0, 0, 150, 40), CRect(150, 0, 301, 40), CRect(0, 40, 301, 160), CRect(0, 40, 301, 140),
        CRect(0, 160, 301, 200), CRect(10, 150, 233, 190), CRect(233, 150, 291, 190)}},
      // Too small for the parts: nothing negative.
      {60,
       50,
       {CRect(0, 0, 30, 40), CRect(30, 0, 60, 40), CRect(0, 40, 60, 40), CRect(0, 40, 60, 40), CRect(0, 10, 60, 50),
        CRect(10, 0, 10, 40), CRect(-8, 0, 50, 40)}},
  };
  for (const Case& c : cases) {
    const ChatDlgLayout l = LayOutChatDlg(c.w, c.h);
    const CRect got[] = {l.liveTab, l.questionTab, l.video, l.list, l.bar, l.edit, l.send};
    const CRect want[] = {c.expected.liveTab, c.expected.questionTab, c.expected.video, c.expected.list,
                          c.expected.bar,     c.expected.edit,        c.expected.send};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(Text(got[i]), Text(want[i])) << c.w << "x" << c.h << " part " << i;
  }
}

TEST(ChatDlgLesson, TheFirstLessonLiveOrAboutToEndIsTaken) {
  EXPECT_EQ(FirstLiveLesson({}), nullptr);
  const std::vector<LiveInfo> none = {Lesson("a", 1), Lesson("b", 5), Lesson("c", 4)};
  EXPECT_EQ(FirstLiveLesson(none), nullptr);
  const std::vector<LiveInfo> day = {Lesson("a", 5), Lesson("b", 3), Lesson("c", 2)};
  ASSERT_NE(FirstLiveLesson(day), nullptr);
  EXPECT_STREQ(FirstLiveLesson(day)->liveId, "b");
}

class ChatDlgTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static bool skin = (CreateSkinResources(), true);
    (void)skin;
  }

  void SetUp() override {
    player_standin::SetManualMode(true);
    ASSERT_TRUE(player_standin::UseScenario(R"({"join_delay_ms": 500})"));
    player_standin::ClearJournal();
    OwnQuestionIds::Get().ClearForTest();
    CreatePlayers("学员甲");
    ASSERT_NE(g_livePlayerApp.m_pPlayer.load(), nullptr);
    ASSERT_TRUE(host.CreateTop(40, 40, 300, 500, WS_POPUP | WS_VISIBLE));
    host.ShowWindow(SW_SHOW);
  }
  void TearDown() override {
    pane.reset();
    if (savedLive) g_livePlayerApp.m_pPlayer = savedLive;
    DestroyPlayers();
    player_standin::ResetScenario();
  }
  void Make() {
    pane = std::make_unique<CChatDlg>(&host);
    ASSERT_TRUE(pane->Create(IDD_QUOTE_CHAT, &host));
    pane->MoveWindow(0, 0, 300, 500);
    pane->ShowWindow(SW_SHOW);
    vqtest::PumpUntilIdle(100);
  }
  void Press(CWnd& button) {
    wintest::Click(host, wintest::ScreenOf(button, 5, 5));
    vqtest::PumpUntilIdle(100);
  }
  void Save(const char* name) {
    const QString dir = QString(VQ_BINARY_DIR) + "/live-screens";
    QDir().mkpath(dir);
    EXPECT_TRUE(wintest::Grab(*pane).save(dir + "/" + name));
  }

  wintest::Recorder host;
  std::unique_ptr<CChatDlg> pane;
  ILivePlayer* savedLive = nullptr;
};

TEST_F(ChatDlgTest, StartsOnTheLiveTabAndTheTabsSwapTheParts) {
  Make();
  CChatDlg& p = *pane;
  EXPECT_EQ(p.m_bLiveTab, 1);
  EXPECT_EQ(p.m_bQuestionTab, 0);
  EXPECT_EQ(p.m_btnLive.m_bChecked, 1);
  auto shown = [&] {
    return std::vector<bool>{p.m_dlgVideo.IsWindowVisible() != 0, p.m_dlgBar.IsWindowVisible() != 0,
                             p.m_dlgContent.IsWindowVisible() != 0, p.m_edit.IsWindowVisible() != 0,
                             p.m_btnSend.IsWindowVisible() != 0};
  };
  EXPECT_EQ(shown(), (std::vector<bool>{true, true, false, false, false}));
  const ChatDlgLayout l = LayOutChatDlg(300, 500);
  EXPECT_EQ(Text(ChildRect(p, p.m_dlgVideo)), Text(l.video));
  EXPECT_EQ(Text(ChildRect(p, p.m_dlgBar)), Text(l.bar));
  EXPECT_EQ(Text(ChildRect(p, p.m_dlgContent)), Text(l.list));
  EXPECT_EQ(Text(ChildRect(p, p.m_edit)), Text(l.edit));
  EXPECT_EQ(Text(ChildRect(p, p.m_btnSend)), Text(l.send));
  EXPECT_EQ(p.m_nEditWidth, 222);
  // The video area's picture of a lesson with nothing to show is a resource of the program.
  EXPECT_EQ(p.m_dlgVideo.m_nPictureWidth, 150);
  EXPECT_EQ(p.m_dlgVideo.m_nPictureHeight, 100);

  Press(p.m_btnQuestion);
  EXPECT_EQ(p.m_bLiveTab, 0);
  EXPECT_EQ(p.m_bQuestionTab, 1);
  EXPECT_EQ(p.m_btnQuestion.m_bChecked, 1);
  EXPECT_EQ(p.m_btnLive.m_bChecked, 0);
  EXPECT_EQ(shown(), (std::vector<bool>{false, false, true, true, true}));
  // A checked tab ignores further presses.
  Press(p.m_btnQuestion);
  EXPECT_EQ(p.m_bQuestionTab, 1);
  EXPECT_EQ(shown(), (std::vector<bool>{false, false, true, true, true}));

  Press(p.m_btnLive);
  EXPECT_EQ(p.m_bLiveTab, 1);
  EXPECT_EQ(p.m_btnQuestion.m_bChecked, 0);
  EXPECT_EQ(shown(), (std::vector<bool>{true, true, false, false, false}));

  // A size change moves every part.
  pane->MoveWindow(0, 0, 301, 200);
  vqtest::PumpUntilIdle(50);
  EXPECT_EQ(Text(ChildRect(p, p.m_dlgVideo)), Text(LayOutChatDlg(301, 200).video));
  EXPECT_EQ(Text(ChildRect(p, p.m_btnQuestion)), Text(LayOutChatDlg(301, 200).questionTab));
}

TEST_F(ChatDlgTest, AQuestionGoesOutOnlyWithALivePlayerAndIsNeverOneOfOurs) {
  Make();
  CChatDlg& p = *pane;
  Press(p.m_btnQuestion);
  // Without a live player nothing at all happens: no echo, the text stays.
  savedLive = g_livePlayerApp.m_pPlayer.load();
  g_livePlayerApp.m_pPlayer = nullptr;
  p.m_edit.SetWindowText("老师好");
  p.SendQuestion();
  EXPECT_TRUE(p.m_dlgContent.m_lines.empty());
  EXPECT_EQ(p.m_edit.GetWindowTextString(), "老师好");
  g_livePlayerApp.m_pPlayer = savedLive;
  savedLive = nullptr;

  // An empty box sends nothing.
  p.m_edit.SetWindowText("");
  Press(p.m_btnSend);
  EXPECT_TRUE(Calls("AskQuestion").empty());
  EXPECT_TRUE(p.m_dlgContent.m_lines.empty());

  // The send button: echo line, box emptied, question in UTF-8 with a fresh id, not ours.
  p.m_edit.SetWindowText("仓位怎么控制？");
  Press(p.m_btnSend);
  ASSERT_EQ(Calls("AskQuestion").size(), 1u);
  const std::string id = Calls("AskQuestion")[0].args[0];
  EXPECT_EQ(id.size(), 39u) << id;
  EXPECT_EQ(id.back(), ' ');
  EXPECT_EQ(Calls("AskQuestion")[0].args[1], sys::GbkToUtf8("仓位怎么控制？"));
  EXPECT_TRUE(OwnQuestionIds::Get().Copy().empty()) << "the quotes pane keeps no questions of its own";
  ASSERT_EQ(p.m_dlgContent.m_lines.size(), 1u);
  EXPECT_EQ(p.m_dlgContent.m_lines[0].name, "我对大家说：");
  EXPECT_EQ(p.m_dlgContent.m_lines[0].text, "仓位怎么控制？");
  EXPECT_EQ(p.m_dlgContent.m_lines[0].flag, 0);
  EXPECT_EQ(p.m_dlgContent.m_lines[0].time.size(), 8u);
  EXPECT_TRUE(p.m_edit.GetWindowTextString().empty());

  // Enter in the edit box sends too; Esc is swallowed and the pane stays.
  p.m_edit.SetWindowText("second");
  p.m_edit.SetFocus();
  wintest::Key(p.m_edit, Qt::Key_Return);
  vqtest::PumpUntilIdle(50);
  EXPECT_EQ(Calls("AskQuestion").size(), 2u);
  wintest::Key(p.m_edit, Qt::Key_Escape);
  vqtest::PumpUntilIdle(50);
  EXPECT_TRUE(p.IsWindowVisible());
}

TEST_F(ChatDlgTest, TheDaysLiveLessonIsJoinedOncePerRoomAndShownLoading) {
  Make();
  CChatDlg& p = *pane;
  EXPECT_TRUE(Calls("Join").empty()) << "no schedule: nothing joined";
  p.m_schedule[Today()] = {Lesson("A", 1), Lesson("B", 2), Lesson("C", 3)};
  p.m_schedule[Today() - 1] = {Lesson("Y", 2)};
  p.RefreshLesson();
  ASSERT_EQ(Calls("Join").size(), 1u);
  EXPECT_EQ(Calls("Join")[0].args[0], "roomB");
  EXPECT_EQ(p.m_strRoomId, "roomB");
  EXPECT_EQ(p.m_strTitle, "课程B");
  EXPECT_EQ(p.m_dlgBar.m_strTitle, "课程B");
  ASSERT_FALSE(Calls("SetVideoWindow").empty());
  EXPECT_EQ(Calls("SetVideoWindow").back().args[0], std::to_string(reinterpret_cast<uintptr_t>(p.m_dlgVideo.m_hWnd)));
  EXPECT_EQ(p.m_dlgVideo.m_bLoading, 1);
  EXPECT_EQ(p.m_dlgVideo.m_dlgAudio.m_bActive, 1);
  EXPECT_EQ(p.m_dlgBar.m_bLiveLook, 1);

  // The same room again: no second join, the video window set again, a replay stopped.
  p.RefreshLesson();
  EXPECT_EQ(Calls("Join").size(), 1u);
  EXPECT_EQ(Calls("SetVideoWindow").size(), 2u);
  EXPECT_FALSE(Calls("Stop").empty());

  // Nothing live any more: the flags drop, the shared player is left alone.
  p.m_schedule[Today()] = {Lesson("A", 5)};
  p.RefreshLesson();
  EXPECT_EQ(p.m_dlgVideo.m_bLoading, 0);
  EXPECT_EQ(p.m_dlgBar.m_bLiveLook, 0);
  EXPECT_EQ(p.m_dlgVideo.m_dlgAudio.m_bActive, 0);
  EXPECT_TRUE(Calls("Leave").empty());
  EXPECT_NE(g_livePlayerApp.m_pPlayer.load(), nullptr);

  // A live lesson without a live player changes nothing.
  p.m_schedule[Today()] = {Lesson("D", 2)};
  savedLive = g_livePlayerApp.m_pPlayer.load();
  g_livePlayerApp.m_pPlayer = nullptr;
  p.RefreshLesson();
  EXPECT_EQ(p.m_dlgVideo.m_bLoading, 0);
  EXPECT_EQ(Calls("Join").size(), 1u);
}

TEST_F(ChatDlgTest, FullScreenAndBackTheVolumePaneAndTheBarsClick) {
  Make();
  CChatDlg& p = *pane;
  p.SendMessage(WM_BUTTON_NOTIFY, 0, ID_BAR_FULLSCREEN);
  ASSERT_TRUE(p.IsFullScreen());
  CRect r;
  p.m_dlgVideo.GetWindowRect(&r);
  EXPECT_EQ(r.Width(), GetSystemMetrics(SM_CXSCREEN));
  EXPECT_EQ(r.Height(), GetSystemMetrics(SM_CYSCREEN));
  EXPECT_TRUE(p.m_dlgVideo.IsWindowVisible());
  // Hidden with the pane, shown again with it, while the live tab is on.
  p.ShowWindow(SW_HIDE);
  EXPECT_FALSE(p.m_dlgVideo.IsWindowVisible());
  p.ShowWindow(SW_SHOW);
  EXPECT_TRUE(p.m_dlgVideo.IsWindowVisible());
  // Esc in the full-screen area brings it back to (0, 40, w, h - 80).
  wintest::Key(p.m_dlgVideo, Qt::Key_Escape);
  ASSERT_TRUE(vqtest::PumpUntil([&] { return !p.IsFullScreen(); }, 2000));
  EXPECT_EQ(Text(ChildRect(p, p.m_dlgVideo)), Text(CRect(0, 40, 300, 460)));
  EXPECT_EQ(p.m_dlgVideo.GetParent(), &p);

  // The bar's volume button shows the pane; a click on the bar puts it away.
  p.SendMessage(WM_BUTTON_NOTIFY, 0, ID_BAR_VOLUME);
  vqtest::PumpUntilIdle(50);
  EXPECT_TRUE(p.m_dlgVideo.m_dlgAudio.IsWindowVisible());
  wintest::Click(host, wintest::ScreenOf(p.m_dlgBar, 150, 30));
  vqtest::PumpUntilIdle(50);
  EXPECT_FALSE(p.m_dlgVideo.m_dlgAudio.IsWindowVisible());
}

TEST_F(ChatDlgTest, LooksDarkWithTheCheckedTabAndTheMessageList) {
  Make();
  CChatDlg& p = *pane;
  vqtest::PumpUntilIdle(100);
  Save("chat-dlg-live.png");
  // The checked live tab in the band colour, the other tab plain.
  EXPECT_EQ(wintest::PixelAt(p.m_btnLive, 3, 3), QColor(0x20, 0x5C, 0x99));
  EXPECT_EQ(wintest::PixelAt(p.m_btnQuestion, 3, 3), QColor(0x26, 0x26, 0x26));
  Press(p.m_btnQuestion);
  p.m_dlgContent.AppendLine({"10:00:00", "系统消息:", "欢迎来到直播间", 2});
  p.m_dlgContent.AppendLine({"10:01:00", "股友8866:", "今天讲什么？", 0});
  p.m_edit.SetWindowText("我的问题");
  vqtest::PumpUntilIdle(100);
  const QImage shot = wintest::Grab(p);
  shot.save(QString(VQ_BINARY_DIR) + "/live-screens/chat-dlg-questions.png");
  EXPECT_EQ(QColor(shot.pixel(5, 445)), QColor(0x16, 0x16, 0x16)) << "the pane's own background";
  EXPECT_EQ(QColor(shot.pixel(12, 452)), QColor(0x34, 0x34, 0x34)) << "the edit box";
  EXPECT_EQ(QColor(shot.pixel(3, 3)), QColor(0x26, 0x26, 0x26));
  EXPECT_EQ(QColor(shot.pixel(153, 3)), QColor(0x20, 0x5C, 0x99));
  // The tourist's blue label and the system message's orange one in the list.
  int blue = 0, orange = 0;
  for (int y = 40; y < 440; ++y)
    for (int x = 50; x < 120; ++x) {
      const QColor c(shot.pixel(x, y));
      blue += c == QColor(0x20, 0x78, 0xB9);
      orange += c == QColor(0xDF, 0x70, 0x29);
    }
  EXPECT_GT(orange, 100);
  EXPECT_GT(blue, 100);
}

// The schedule comes from the web API client: each WM_WEBDATA_READY replaces the copy and
// refreshes, so a lesson live now is joined.
TEST_F(ChatDlgTest, TheScheduleOfTheWebApiBringsTheLiveLesson) {
  webbrotest::Session session;
  ASSERT_TRUE(session.ok());
  ASSERT_TRUE(session.web.Set("live_now"));
  Make();
  EXPECT_TRUE(Calls("Join").empty());
  session.request->RequestLiveData();
  ASSERT_TRUE(vqtest::PumpUntil([&] { return !Calls("Join").empty(); }, 10000)) << "the listener was told";
  EXPECT_FALSE(pane->m_strRoomId.empty());
  EXPECT_EQ(pane->m_schedule.count(Today()), 1u);
  EXPECT_EQ(pane->m_dlgVideo.m_bLoading, 1);
  pane.reset();  // before the session's web client goes
}

}  // namespace
