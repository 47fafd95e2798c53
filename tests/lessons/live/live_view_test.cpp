// The video SDK binding and the live-lesson view against the stand-in SDK in manual mode: joins
// (success, failure with Leave, no view), chat and own-question lines, a null live player beside a
// working replay player, the view's live lesson with its test card and a question answered, the
// replay bar (open, position, seek at 90% of a 2-hour replay, pause, resume, end), volume steps,
// full screen and back, room left, the schedule panel (days, paging, extra row, auto-open), and
// callbacks hammering the view while it is opened and closed.
#include <gtest/gtest.h>

#include "lessons/live/CLiveView.h"
#include "tests/platform/win/windows/window_test_support.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QImage>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <thread>

#include "lessons/live/CChatContentDlg.h"
#include "lessons/live/ChatLine.h"
#include "lessons/live/LiveFiles.h"
#include "lessons/live/LiveMessages.h"
#include "lessons/live/PlayerBinding.h"
#include "lessons/live/ReplayMath.h"
#include "lessons/live/SdkMarshal.h"
#include "platform/player/player_standin.h"
#include "platform/sys/codepage.h"
#include "platform/win/detail/window_bridge.h"
#include "platform/win/screen.h"
#include "tests/support/machine_zone.h"
#include "tests/support/pump.h"
#include "tests/support/temp_dir.h"
#include "ui/SkinResources.h"
#include "ui/UiMessages.h"

namespace {

using player_standin::Advance;
using player_standin::Calls;

// A scenario in UTF-8 (this file is compiled to GBK, so its texts are given as escapes where the
// SDK must see UTF-8).
std::string Scenario(const std::string& extra = "") {
  return R"({"join_delay_ms": 800, "echo_delay_ms": 300, "answer_delay_ms": 1500, "open_delay_ms": 600,
             "duration_ms": 7200000, "tick_ms": 1000, "answerer": "Teacher Wang", "answer": "Hold on.",
             "join_results": {"roomBad": 5}, "unknown_vods": ["vodGone"])" +
         extra + "}";
}

LiveInfo Lesson(const char* id, int status, int64_t beginMs = 0) {
  LiveInfo l;
  std::memset(&l, 0, sizeof l);
  std::snprintf(l.liveId, sizeof l.liveId, "%s", id);
  std::snprintf(l.appJoinVideoId, sizeof l.appJoinVideoId, "room%s", id);
  std::snprintf(l.appVodVideoId, sizeof l.appVodVideoId, "vod%s", id);
  std::snprintf(l.liveTitle, sizeof l.liveTitle, "课程%s", id);
  std::snprintf(l.liveCode, sizeof l.liveCode, "code%s", id);
  std::snprintf(l.url, sizeof l.url, "about:blank");
  std::snprintf(l.teacherId, sizeof l.teacherId, "T1001");
  l.beginTime = beginMs ? beginMs : static_cast<int64_t>(std::time(nullptr)) * 1000;
  l.endTime = l.beginTime + 45 * 60 * 1000;
  l.liveStatus = status;
  return l;
}

// The school's days (Shanghai's), as the schedule is filed.
int DayOf(std::time_t t) { return vqtest::ShanghaiDayOf(t); }

int Today() { return DayOf(std::time(nullptr)); }

// Today at 12:00 of the school's clock: lessons placed around it stay on the school's today at any
// hour of the run.
std::time_t TodayNoon() {
  const int today = Today();
  return static_cast<std::time_t>(vqtest::ShanghaiSeconds(today / 10000, today / 100 % 100, today % 100, 12));
}

std::string ShotPath(const char* name) {
  const QString dir = QString(VQ_BINARY_DIR) + "/live-screens";
  QDir().mkpath(dir);
  return (dir + "/" + name).toStdString();
}

// A recorder standing in for the live-lesson view: it copies what the messages point at.
struct LineLog {
  std::vector<std::pair<UINT, ChatLine>> lines;
  std::vector<std::pair<UINT, LPARAM>> events;
};

class Binding : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static bool skin = (CreateSkinResources(), true);
    (void)skin;
  }

  void SetUp() override {
    player_standin::SetManualMode(true);
    ASSERT_TRUE(player_standin::UseScenario(Scenario(scenarioExtra)));
    player_standin::ClearJournal();
    OwnQuestionIds::Get().ClearForTest();
    CreatePlayers("学员甲");
    ASSERT_NE(g_livePlayerApp.m_pPlayer.load(), nullptr);
    ASSERT_TRUE(view.CreateTop(0, 0, 200, 200, WS_POPUP));
    view.answer = [this](UINT msg, WPARAM w, LPARAM l, LRESULT&) {
      if ((msg == WM_CHAT_LINE || msg == WM_OWN_QUESTION_LINE) && w)
        log.lines.push_back({msg, *reinterpret_cast<const ChatLine*>(w)});
      if (msg == WM_JOIN_RESULT) leavesAtJoinResult = Calls("Leave").size();
      if (msg >= WM_USER) log.events.push_back({msg, msg == WM_JOIN_RESULT ? l : static_cast<LPARAM>(w)});
      return false;
    };
    SetLiveViewFinder([this]() -> CWnd* { return viewPresent ? &view : nullptr; });
  }

  void TearDown() override {
    if (savedLive) g_livePlayerApp.m_pPlayer = savedLive;
    DestroyPlayers();
    SetLiveViewFinder(nullptr);
    player_standin::ResetScenario();
  }

  int Count(UINT msg) const {
    int n = 0;
    for (const auto& e : log.events) n += e.first == msg;
    return n;
  }
  LPARAM Last(UINT msg) const {
    for (auto it = log.events.rbegin(); it != log.events.rend(); ++it)
      if (it->first == msg) return it->second;
    return -1;
  }
  void Join(const std::string& room) {
    const std::string password = CurrentPlayerSettings().roomJoinPassword;
    g_livePlayerApp.Join(static_cast<int32_t>(room.size()), room.c_str(), 0, "", static_cast<int32_t>(password.size()),
                         password.c_str());
  }

  std::string scenarioExtra;
  wintest::Recorder view;
  bool viewPresent = true;
  LineLog log;
  size_t leavesAtJoinResult = 99;
  ILivePlayer* savedLive = nullptr;
};

TEST_F(Binding, JoinSucceedsWithResultThreeAndAFailureLeavesFromInsideTheCallback) {
  Join("roomA");
  ASSERT_EQ(Calls("Join").size(), 1u);
  EXPECT_EQ(Calls("Join")[0].args[0], "roomA");
  EXPECT_EQ(Count(WM_PLAYER_STARTING), 1) << "the view empties its chat before the join";
  Advance(799);
  EXPECT_EQ(Count(WM_JOIN_RESULT), 0);
  Advance(1);
  EXPECT_EQ(Last(WM_JOIN_RESULT), 1);
  EXPECT_TRUE(Calls("Leave").empty());

  Join("roomBad");
  Advance(800);
  EXPECT_EQ(Last(WM_JOIN_RESULT), 0);
  EXPECT_EQ(leavesAtJoinResult, 0u) << "the view hears of the failure first";
  EXPECT_EQ(Calls("Leave").size(), 1u);
}

TEST_F(Binding, WithoutALiveViewNoCallbackDoesAnything) {
  viewPresent = false;
  Join("roomBad");
  Advance(5000);
  EXPECT_TRUE(log.events.empty());
  EXPECT_TRUE(Calls("Leave").empty()) << "no Leave either";
}

class BindingLines : public Binding {
 protected:
  BindingLines() {
    scenarioExtra = R"(, "live": [
      {"at_ms": 100, "online": 321},
      {"at_ms": 200, "system": "zero", "time": 0},
      {"at_ms": 300, "system": "\u6b22\u8fce", "time": 1765843200},
      {"at_ms": 400, "question": {"id": "q1", "text": "hidden", "asker": "", "answer": "A1", "answerer": "T1"}},
      {"at_ms": 500, "question": {"id": "q2", "text": "Q2", "asker": "Li", "atime": 0}},
      {"at_ms": 600,
       "question": {"id": "q3", "text": "Q3", "asker": "Wu", "qtime": 0, "answer": "A3", "answerer": "T3"}},
      {"at_ms": 700, "question": {"id": "{OWN}", "text": "Q4", "asker": "Me", "answer": "A4", "answerer": "T4"}},
      {"at_ms": 800, "question": {"id": "{OWN} ", "text": "Q5", "asker": "Me", "answer": "A5", "answerer": "T5"}}
    ])";
  }
};

TEST_F(BindingLines, QuestionAnswerSystemAndOwnLines) {
  OwnQuestionIds::Get().Add("{OWN} ");
  Join("roomA");
  Advance(800);
  ASSERT_EQ(Last(WM_JOIN_RESULT), 1);
  Advance(1000);
  EXPECT_EQ(Last(WM_ONLINE_COUNT), 321);
  std::vector<std::string> chat, own;
  for (const auto& [msg, line] : log.lines)
    (msg == WM_CHAT_LINE ? chat : own).push_back(line.name + line.text + "/" + std::to_string(line.flag));
  const std::vector<std::string> expectedChat = {"系统消息:欢迎/2",  // the one with time 0 is dropped; UTF-8 made GBK
                                                 "T1:A1/1",  // an empty asker shows no question, its answer still shows
                                                 "Li:Q2/0",  // no answer time: the question only
                                                 "T3:A3/1",  // no question time: the answer only
                                                 "Me:Q4/0",         "T4:A4/1", "Me:Q5/0", "T5:A5/1"};
  EXPECT_EQ(chat, expectedChat);
  const std::vector<std::string> expectedOwn = {"Me:Q5/0", "T5:A5/1"};
  EXPECT_EQ(own, expectedOwn) << "only the id with its trailing blank is ours";
  for (const auto& [msg, line] : log.lines) EXPECT_EQ(line.time.size(), 8u) << line.time;
}

TEST_F(Binding, ANullLivePlayerSkipsTheRoomButTheReplayPlayerWorks) {
  savedLive = g_livePlayerApp.m_pPlayer.load();
  g_livePlayerApp.m_pPlayer = nullptr;
  Join("roomA");
  EXPECT_TRUE(Calls("Join").empty());
  EXPECT_EQ(Count(WM_PLAYER_STARTING), 0);
  const std::string vod = "vodA";
  StartReplay(0, "", &g_vodPlayerApp, static_cast<int32_t>(vod.size()), vod.c_str(), 0, "", 0, "");
  EXPECT_EQ(Count(WM_PLAYER_STARTING), 1);
  ASSERT_EQ(Calls("Play").size(), 1u);
  EXPECT_EQ(Calls("Play")[0].args[1], "vodA");
  Advance(600);
  EXPECT_EQ(Last(WM_VOD_OPENED), 7200000);
  EXPECT_EQ(g_vodPlayerApp.m_nDuration.load(), 7200000);
  EXPECT_EQ(g_vodPlayerApp.m_bOpened.load(), 1);
  Advance(2000);
  EXPECT_EQ(Last(WM_VOD_POSITION), 2000);

  const std::string gone = "vodGone";
  StartReplay(0, "", &g_vodPlayerApp, static_cast<int32_t>(gone.size()), gone.c_str(), 0, "", 0, "");
  const int opened = Count(WM_VOD_OPENED);
  Advance(10000);
  EXPECT_EQ(Count(WM_VOD_OPENED), opened) << "an unknown replay never opens";
}

// The stand-in's test card in a small video area: a long replay id and position still fit its width.
TEST_F(Binding, TheTestCardTextStaysInsideASmallVideoArea) {
  wintest::Recorder area;
  ASSERT_TRUE(area.CreateTop(0, 0, 320, 240, WS_POPUP | WS_VISIBLE));
  g_vodPlayerApp.m_pPlayer.load()->SetVideoWindow(area.m_hWnd);
  const std::string vod = "vodR20261216LongReplayName";
  StartReplay(0, "", &g_vodPlayerApp, static_cast<int32_t>(vod.size()), vod.c_str(), 0, "", 0, "");
  Advance(600);
  g_vodPlayerApp.m_pPlayer.load()->Seek(6480000);
  Advance(1000);
  vqtest::PumpUntilIdle(100);
  ASSERT_NE(player_standin::VodCardText().find(vod), std::string::npos);
  QWidget* host = win::detail::WidgetOf(area.m_hWnd);
  ASSERT_NE(host, nullptr);
  auto* card = host->findChild<QWidget*>("vq-player-card");
  ASSERT_NE(card, nullptr);
  const QImage shot = card->grab().toImage();
  ASSERT_EQ(shot.width(), 320);
  int lit = 0, edgeLit = 0;
  for (int y = shot.height() * 2 / 3 + 8; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x) {
      const QColor c = shot.pixelColor(x, y);
      if (c.red() < 200 || c.green() < 200 || c.blue() < 200) continue;
      ++lit;
      if (x < 4 || x >= shot.width() - 4) ++edgeLit;
    }
  EXPECT_GT(lit, 50) << "the text is drawn";
  EXPECT_EQ(edgeLit, 0) << "the text runs off the card's edges";
}

// The card's frames wake the client only while the card can be seen: its window hidden (a tab
// not shown), its frame timer stands still.
TEST_F(Binding, TheTestCardStopsItsFramesWhileItCannotBeSeen) {
  wintest::Recorder window;
  ASSERT_TRUE(window.CreateTop(0, 0, 320, 240, WS_POPUP | WS_VISIBLE));
  wintest::Recorder area;
  ASSERT_TRUE(area.CreateChild(window, 0, 0, 320, 240));
  g_vodPlayerApp.m_pPlayer.load()->SetVideoWindow(area.m_hWnd);
  const std::string vod = "vodA";
  StartReplay(0, "", &g_vodPlayerApp, static_cast<int32_t>(vod.size()), vod.c_str(), 0, "", 0, "");
  Advance(600);
  vqtest::PumpUntilIdle(100);
  QWidget* host = win::detail::WidgetOf(area.m_hWnd);
  ASSERT_NE(host, nullptr);
  auto* card = host->findChild<QWidget*>("vq-player-card");
  ASSERT_NE(card, nullptr);
  auto* frames = card->findChild<QTimer*>();
  ASSERT_NE(frames, nullptr);
  EXPECT_TRUE(frames->isActive());
  window.ShowWindow(SW_HIDE);  // the whole page hidden
  vqtest::PumpUntilIdle(50);
  EXPECT_FALSE(frames->isActive());
  window.ShowWindow(SW_SHOW);
  vqtest::PumpUntilIdle(50);
  EXPECT_TRUE(frames->isActive());
  area.ShowWindow(SW_HIDE);  // only the video area hidden
  vqtest::PumpUntilIdle(50);
  EXPECT_FALSE(frames->isActive());
  area.ShowWindow(SW_SHOW);
  vqtest::PumpUntilIdle(50);
  EXPECT_TRUE(frames->isActive());
}

// -- the view ---------------------------------------------------------------------------------

class LiveViewTest : public Binding {
 protected:
  void SetUp() override {
    Binding::SetUp();
    SetLiveViewFinder([this]() -> CWnd* { return liveView && liveView->m_hWnd ? liveView.get() : nullptr; });
    ASSERT_TRUE(host.CreateTop(0, 0, 1600, 900, WS_POPUP | WS_VISIBLE));
    host.ShowWindow(SW_SHOW);
    OpenView();
  }
  void TearDown() override {
    liveView.reset();
    Binding::TearDown();
  }
  void OpenView() {
    liveView = std::make_unique<CLiveView>();
    ASSERT_TRUE(liveView->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 1600, 900), &host, 0xE900));
    liveView->OnInitialUpdate();
    vqtest::PumpUntilIdle(200);
  }
  CLiveWidowDlg& window() { return liveView->m_dlgWindow; }
  CCLiveVideoDlg& area() { return *window().m_pArea; }
  CChatBottomDlg& bar() { return window().m_dlgBar; }
  void Open(const LiveInfo& lesson) {
    liveView->SendMessage(WM_OPEN_LIVE_LESSON, reinterpret_cast<WPARAM>(&lesson), 0);
  }
  void Save(CWnd& wnd, const char* name) {
    const QImage shot = wintest::Grab(wnd);
    EXPECT_TRUE(shot.save(QString::fromStdString(ShotPath(name))));
  }

  wintest::Recorder host;
  std::unique_ptr<CLiveView> liveView;
};

TEST_F(LiveViewTest, ALiveLessonJoinsShowsTheTestCardAndAnswersAQuestion) {
  const LiveInfo lesson = Lesson("L1", 2);
  Open(lesson);
  ASSERT_EQ(Calls("Join").size(), 1u);
  EXPECT_EQ(Calls("Join")[0].args[0], "roomL1");
  EXPECT_EQ(area().m_bLoading, 1);
  EXPECT_EQ(liveView->m_dlgChat.m_bLiveMode, 1);
  Advance(800);
  ASSERT_EQ(window().m_bLive, 1);
  ASSERT_FALSE(Calls("SetVideoWindow").empty());
  EXPECT_EQ(Calls("SetVideoWindow").back().args[0], std::to_string(reinterpret_cast<uintptr_t>(area().m_hWnd)));
  vqtest::PumpUntilIdle(200);
  EXPECT_NE(player_standin::LiveCardText().find("LIVE roomL1"), std::string::npos) << player_standin::LiveCardText();
  EXPECT_EQ(bar().m_bLiveLook, 1);
  EXPECT_EQ(area().m_dlgAudio.m_bActive, 1);

  liveView->m_dlgChat.m_edit.SetWindowText("老师好");
  liveView->m_dlgChat.SendQuestion();
  ASSERT_EQ(Calls("AskQuestion").size(), 1u);
  const std::string id = Calls("AskQuestion")[0].args[0];
  EXPECT_EQ(id.back(), ' ');
  EXPECT_EQ(Calls("AskQuestion")[0].args[1], sys::GbkToUtf8("老师好"));
  EXPECT_TRUE(OwnQuestionIds::Get().Contains(id));
  ASSERT_FALSE(liveView->m_dlgChat.m_dlgContent.m_lines.empty());
  EXPECT_EQ(liveView->m_dlgChat.m_dlgContent.m_lines.back().name, "我对大家说：");
  Advance(300);
  ASSERT_EQ(liveView->m_dlgChat.m_dlgQuestions.m_texts.size(), 1u) << "the echo without answer";
  Advance(1500);
  // The answer comes back with its question: two more lines.
  ASSERT_EQ(liveView->m_dlgChat.m_dlgQuestions.m_texts.size(), 3u);
  EXPECT_NE(liveView->m_dlgChat.m_dlgQuestions.m_texts[2].find("Teacher Wang:"), std::string::npos);
  EXPECT_NE(liveView->m_dlgChat.m_dlgQuestions.m_texts[2].find("Hold on."), std::string::npos);
  vqtest::PumpUntilIdle(200);
  Save(*liveView, "live-view.png");

  // Opened again: joined again, no Leave in between.
  Open(lesson);
  EXPECT_EQ(Calls("Join").size(), 2u);
  EXPECT_TRUE(Calls("Leave").empty());
}

TEST_F(LiveViewTest, AnEmptyQuestionIsNotSentAndAQuestionWithoutPlayerIsNotOurs) {
  Open(Lesson("L1", 2));
  Advance(800);
  liveView->m_dlgChat.SendQuestion();
  EXPECT_TRUE(Calls("AskQuestion").empty());
  EXPECT_TRUE(OwnQuestionIds::Get().Copy().empty());
  savedLive = g_livePlayerApp.m_pPlayer.load();
  g_livePlayerApp.m_pPlayer = nullptr;
  liveView->m_dlgChat.m_edit.SetWindowText("hello");
  liveView->m_dlgChat.SendQuestion();
  EXPECT_EQ(liveView->m_dlgChat.m_dlgContent.m_lines.back().text, "hello") << "the echo line still shows";
  EXPECT_TRUE(OwnQuestionIds::Get().Copy().empty()) << "an id is ours only for a question that went out";
}

TEST_F(LiveViewTest, AReplayOpensReportsPositionsSeeksPausesResumesAndEnds) {
  Open(Lesson("L2", 2));
  Advance(800);
  player_standin::ClearJournal();
  Open(Lesson("L3", 5));
  const auto journal = player_standin::Journal();
  ASSERT_GE(journal.size(), 3u);
  EXPECT_EQ(journal[0].name, "Leave") << "a replay opened while live leaves the room first";
  EXPECT_EQ(journal[1].name, "Stop");
  EXPECT_EQ(journal[2].name, "Play");
  EXPECT_EQ(journal[2].args[1], "vodL3");
  EXPECT_EQ(liveView->m_dlgChat.m_bReplayMode, 1);
  EXPECT_EQ(area().m_bLoading, 1);
  Advance(600);
  EXPECT_EQ(area().m_bSuppressLoading, 1);
  EXPECT_EQ(bar().m_strDuration, "120:00");
  Advance(1000);
  EXPECT_EQ(bar().m_strTime, "00:01/120:00");
  vqtest::PumpUntilIdle(100);
  Save(*liveView, "replay-view.png");

  // A click at 90% of the progress bar of a 2-hour replay seeks into its second half.
  wintest::Grab(bar());
  const CRect progress = bar().m_rcProgress;
  ASSERT_GT(progress.Width(), 100);
  const int x = progress.left + progress.Width() * 9 / 10;
  wintest::Click(host, wintest::ScreenOf(bar(), x, progress.top + 5));
  vqtest::PumpUntilIdle(100);
  wintest::Grab(bar());
  ASSERT_FALSE(Calls("Seek").empty());
  const int64_t seek = std::stoll(Calls("Seek").back().args[0]);
  EXPECT_EQ(seek, SeekPosition(x, progress.left, progress.Width(), 7200000));
  EXPECT_GT(seek, 6000000);
  EXPECT_EQ(bar().m_nSeekX, -1);
  // A drag that runs past the bar's end keeps the thumb on the bar.
  bar().m_nSeekX = progress.right + 300;
  bar().Invalidate();
  bar().UpdateWindow();
  EXPECT_EQ(bar().m_rcThumb.right, progress.right);

  bar().SendMessage(WM_BUTTON_NOTIFY, 0, ID_BAR_PAUSE);
  EXPECT_EQ(Calls("Pause").size(), 1u);
  EXPECT_EQ(bar().m_bPlaying, 0);
  const std::string paused = bar().m_strTime;
  Advance(3000);
  EXPECT_EQ(bar().m_strTime, paused) << "no positions while paused";
  bar().SendMessage(WM_BUTTON_NOTIFY, 0, ID_BAR_PLAY);
  EXPECT_EQ(Calls("Resume").size(), 1u);
  Advance(1000);
  EXPECT_NE(bar().m_strTime, paused);
  Advance(7200000);
  EXPECT_EQ(bar().m_strTime, "已结束");
  EXPECT_EQ(bar().m_bPlaying, 0);
  EXPECT_TRUE(bar().m_btnPlay.IsWindowVisible());

  // The next replay starts with a fresh time text.
  Open(Lesson("L4", 5));
  EXPECT_TRUE(bar().m_strTime.empty());
}

TEST_F(LiveViewTest, VolumeStepsMuteTheRoomAndLeaveTheReplayAlone) {
  liveView->SendMessage(WM_LIVE_VOLUME, 0, 0);
  ASSERT_EQ(Calls("SetMute").size(), 1u);
  EXPECT_EQ(Calls("SetMute")[0].args[0], "1");
  EXPECT_TRUE(Calls("SetVolume").empty()) << "step 0 leaves the replay player's volume";
  liveView->SendMessage(WM_LIVE_VOLUME, 0, 3);
  EXPECT_EQ(Calls("SetMute").back().args[0], "0");
  ASSERT_EQ(Calls("SetVolume").size(), 2u) << "both players";
  EXPECT_EQ(Calls("SetVolume")[0].args[0], "2");
  EXPECT_EQ(Calls("SetVolume")[1].args[0], "2");
  // The wheel over the pane steps within 0 .. 5.
  CChatAudioDlg& pane = area().m_dlgAudio;
  for (int i = 0; i < 8; ++i) pane.SendMessage(WM_LIVE_VOLUME, 0, 1);
  EXPECT_EQ(pane.m_nStep, 5);
  for (int i = 0; i < 8; ++i) pane.SendMessage(WM_LIVE_VOLUME, 0, 0);
  EXPECT_EQ(pane.m_nStep, 0);
  EXPECT_EQ(Calls("SetMute").back().args[0], "1");
}

TEST_F(LiveViewTest, FullScreenAndBackToTheSamePlaceAndARoomChangeEndsIt) {
  Open(Lesson("L1", 2));
  Advance(800);
  vqtest::PumpUntilIdle(100);
  CRect before;
  area().GetWindowRect(&before);
  window().SendMessage(WM_BUTTON_NOTIFY, 0, ID_BAR_FULLSCREEN);
  vqtest::PumpUntilIdle(200);
  EXPECT_FALSE(area().GetStyle() & WS_CHILD);
  CRect full;
  area().GetWindowRect(&full);
  EXPECT_EQ(full, CRect(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)));
  EXPECT_EQ(area().m_pOwner, &window());
  Save(area(), "fullscreen.png");
  // Esc in the area posts the exit to its owner.
  area().PostMessage(WM_EXIT_FULLSCREEN, 0, 0);
  window().PostMessage(WM_EXIT_FULLSCREEN, 0, 0);
  vqtest::PumpUntilIdle(200);
  EXPECT_TRUE(area().GetStyle() & WS_CHILD);
  CRect after;
  area().GetWindowRect(&after);
  CRect client;
  window().GetClientRect(&client);
  window().ClientToScreen(&client);
  // (left, top + 39, w, h - 198): 14 pixels shorter than the live place (h - 184).
  EXPECT_EQ(after, CRect(client.left, client.top + 39, client.right, client.top + 39 + client.Height() - 198));
  EXPECT_EQ(before.bottom, client.top + 39 + client.Height() - 184);

  window().SendMessage(WM_BUTTON_NOTIFY, 0, ID_BAR_FULLSCREEN);
  vqtest::PumpUntilIdle(100);
  Open(Lesson("L5", 2));
  vqtest::PumpUntilIdle(100);
  EXPECT_TRUE(area().GetStyle() & WS_CHILD) << "a new room brings the new area back into the window";
  EXPECT_FALSE(window().IsFullScreen());
}

TEST_F(LiveViewTest, ARoomLeftShowsTheNextLessonOrNothingAfterTheLast) {
  window().m_schedule[Today()] = {Lesson("A", 2), Lesson("B", 1)};
  window().m_nShownDay = Today();
  ASSERT_TRUE(player_standin::UseScenario(Scenario(R"(, "live": [{"at_ms": 100, "leave": true}])")));
  Open(Lesson("A", 2));
  Advance(900);
  EXPECT_EQ(window().m_bLive, 0);
  EXPECT_EQ(area().m_nState, 1);
  EXPECT_NE(area().m_strCaption.find("课程B"), std::string::npos);
  EXPECT_FALSE(bar().IsWindowVisible());
  Open(Lesson("B", 2));
  Advance(900);
  EXPECT_EQ(area().m_nState, -1) << "after the last lesson: nothing to offer";
  EXPECT_NE(area().m_strCaption.find("课程B"), std::string::npos);
}

TEST_F(LiveViewTest, AJoinThatNeverAnswersEndsInAFailureText) {
  CCLiveVideoDlg::s_loadTimeoutMs = 200;
  ASSERT_TRUE(player_standin::UseScenario(Scenario(R"(, "join_delay_ms": 100000000)")));
  Open(Lesson("L1", 2));
  EXPECT_EQ(area().m_bLoading, 1);
  vqtest::PumpUntil([&] { return area().m_bLoadFailed == 1; }, 3000);
  CCLiveVideoDlg::s_loadTimeoutMs = 20000;
  EXPECT_EQ(area().m_bLoading, 0);
  EXPECT_EQ(area().m_bLoadFailed, 1);
}

TEST_F(LiveViewTest, TheLessonStateChangesNothingWhileLive) {
  Open(Lesson("L1", 2));
  Advance(800);
  const LiveInfo waiting = Lesson("W", 1);
  liveView->SendMessage(WM_LESSON_STATE, reinterpret_cast<WPARAM>(&waiting), 0);
  EXPECT_EQ(window().m_bLive, 1);
  EXPECT_TRUE(area().m_strCaption.empty());
  const LiveInfo ended = Lesson("E", 4);
  Open(ended);
  EXPECT_TRUE(bar().IsWindowVisible()) << "an ended lesson only shows the bar and its title";
  EXPECT_EQ(window().m_strTitle, "课程E");
}

TEST_F(LiveViewTest, ScheduleDaysPagingAutoOpenAndTheExtraRow) {
  CZbFrameDlg& panel = liveView->m_dlgSchedule;
  const std::time_t noon = TodayNoon();
  const int today = DayOf(noon), yesterday = DayOf(noon - 86400);
  const int64_t noonMs = static_cast<int64_t>(noon) * 1000;
  panel.m_schedule[yesterday] = {Lesson("Y1", 5, noonMs - 86400000)};
  panel.m_schedule[today] = {Lesson("E1", 4, noonMs - 3600000), Lesson("N1", 2, noonMs),
                             Lesson("W1", 1, noonMs + 3600000)};
  panel.m_schedule[DayOf(noon + 86400)] = {Lesson("M1", 1, noonMs + 86400000)};
  panel.RefreshSchedule(1);
  EXPECT_EQ(panel.m_nSelectedDay, today);
  ASSERT_EQ(Calls("Join").size(), 1u) << "the live lesson opens itself";
  EXPECT_EQ(Calls("Join")[0].args[0], "roomN1");
  EXPECT_EQ(panel.m_dlgLessons.m_buttons.size(), 2u) << "ended lessons get no button";
  wintest::Grab(panel);
  ASSERT_EQ(panel.m_dayCells.size(), 3u);

  // Paging: the left arrow to yesterday, then again changes nothing.
  const CPoint left = panel.m_rcLeftArrow.CenterPoint();
  wintest::Click(host, wintest::ScreenOf(panel, left.x, left.y));
  EXPECT_EQ(panel.m_nSelectedDay, yesterday);
  wintest::Click(host, wintest::ScreenOf(panel, left.x, left.y));
  EXPECT_EQ(panel.m_nSelectedDay, yesterday);
  ASSERT_EQ(panel.m_dlgLessons.m_lessons.size(), 1u);
  const CPoint right = panel.m_rcRightArrow.CenterPoint();
  wintest::Click(host, wintest::ScreenOf(panel, right.x, right.y));
  EXPECT_EQ(panel.m_nSelectedDay, today);
  EXPECT_EQ(Calls("Join").size(), 1u) << "paging does not open lessons";

  // The extra row of the previous evening's short video, and a click on its button.
  CCourseDlg& list = panel.m_dlgLessons;
  list.m_pages[std::to_string(yesterday)] = {"about:blank", "昨日晚间10分钟解盘", "王牧之"};
  panel.ShowDay(0);
  EXPECT_EQ(list.RowCount(), 4);
  // A list exactly as high as its lessons still scrolls: the extra row is part of it.
  list.MoveWindow(1, 126, 319, 180);
  EXPECT_TRUE(list.m_scroll.IsWindowVisible());
  list.SendMessage(WM_BUTTON_NOTIFY, 0, ID_LESSON_CELL + 3);
  EXPECT_EQ(list.m_bExtraSelected, 1);
  EXPECT_EQ(window().m_bReplay, 1);
  EXPECT_EQ(window().m_strTitle, "昨日晚间10分钟解盘");
  EXPECT_EQ(liveView->m_dlgChat.m_bReplayMode, 1);
  EXPECT_FALSE(Calls("Leave").empty()) << "a lesson page leaves the room";
}

// The teacher area under the schedule: the teacher's own picture, or the client's default one
// when the teacher's file is missing, with the name centred under the picture.
TEST_F(LiveViewTest, TheTeacherAreaShowsThePictureOrTheDefaultAndTheName) {
  vqtest::TempDir dir;
  vqtest::InFolder folder{dir.path()};
  QDir().mkpath("videoPicture/teacherinfo");
  const auto save = [](const char* path, QColor colour) {
    QImage picture(80, 96, QImage::Format_RGB32);
    picture.fill(colour);
    return picture.save(path, "BMP");
  };
  ASSERT_TRUE(save("videoPicture/teacherinfo/T1001.bmp", QColor(0, 160, 0)));
  ASSERT_TRUE(save(kDefaultTeacherPicture, QColor(160, 0, 160)));
  CZbFrameDlg& panel = liveView->m_dlgSchedule;
  const auto teacher = [](const char* id, const char* name) {
    LiveTeacherInfo t{};
    std::snprintf(t.teacherId, sizeof t.teacherId, "%s", id);
    std::snprintf(t.teacherName, sizeof t.teacherName, "%s", name);
    std::snprintf(t.picturePath, sizeof t.picturePath, "./videoPicture/teacherinfo/%s.bmp", id);
    return t;
  };
  panel.m_teachers = {teacher("T1001", "王牧之"), teacher("T1009", "新老师")};
  LiveInfo withPicture = Lesson("A", 4), without = Lesson("B", 4);
  std::snprintf(without.teacherId, sizeof without.teacherId, "T1009");
  panel.m_schedule = {{Today(), {withPicture, without}}};
  panel.m_nSelectedDay = Today();
  struct Case {
    int lesson;
    QColor picture;
  } cases[] = {{0, QColor(0, 160, 0)}, {1, QColor(160, 0, 160)}};
  for (const Case& c : cases) {
    panel.m_nSelectedLesson = c.lesson;
    const QImage shot = wintest::Grab(panel);
    const int top = panel.m_rcTeacher.top;
    EXPECT_EQ(shot.pixelColor(25 + 40, top + 20 + 48), c.picture) << "lesson " << c.lesson;
    // The name: drawn somewhere in the box under the picture, as wide as the picture.
    int written = 0;
    for (int y = top + 96 + 30; y < top + 96 + 50; ++y)
      for (int x = 25; x < 25 + 80; ++x) written += shot.pixelColor(x, y) != QColor(0x16, 0x16, 0x16);
    EXPECT_GT(written, 10) << "lesson " << c.lesson << ": the teacher's name";
  }
}

// The message list measures a line once and draws only the lines in view. At every scroll offset a
// short list shows exactly the rows of a list tall enough to show all its lines, after the lines
// came one by one with a paint after each and one of them was changed in place. The pictures are
// taller than the label, so a line's picture reaches past its label. Times and names are empty:
// a text centred in a box above the surface lands a pixel lower than the same box further down.
TEST(MessageList, AtEveryOffsetAShortListShowsTheRowsOfOneShowingAllLines) {
  static bool skin = (CreateSkinResources(), true);
  (void)skin;
  wintest::Recorder host;
  ASSERT_TRUE(host.CreateTop(0, 0, 700, 1500, WS_POPUP | WS_VISIBLE));
  CChatContentDlg small, tall;
  for (CChatContentDlg* list : {&small, &tall}) {
    ASSERT_TRUE(list->Create(IDD_CHAT_CONTENT, &host));
    list->ShowWindow(SW_SHOW);
    const std::pair<CImage*, COLORREF> pictures[] = {{&list->m_imgTourist, RGB(0, 200, 0)},
                                                     {&list->m_imgSystem, RGB(200, 0, 200)},
                                                     {&list->m_imgBanner, RGB(0, 90, 255)}};
    for (const auto& [picture, colour] : pictures) {
      ASSERT_TRUE(picture->Create(12, 44, 24));
      for (int y = 0; y < 44; ++y)
        for (int x = 0; x < 12; ++x) picture->SetPixel(x, y, colour);
    }
  }
  small.MoveWindow(0, 0, 300, 170);
  tall.MoveWindow(320, 0, 300, 1400);
  const ChatLine lines[] = {
      {"", "", "欢迎来到直播间，请文明发言", 2},
      {"", "", "老师，今天大盘怎么看？", 0},
      {"", "", "震荡为主，关注量能变化。半导体板块前期涨幅较大，注意控制仓位，耐心等待回踩确认再考虑加仓。", 1},
      {"", "", "第一行\n第二行比较长一些，会换到下一行去，看看效果如何呢各位朋友们\n第三行", 0},
      {"", "", "OK", 1},
      {"", "", "short", 0},
      {"", "", "这只票还能拿吗", 0},
      {"", "", "课程将在五分钟后开始", 2},
      {"", "", "匿名的问题也会回答：请看课后回放。", 1},
      {"", "", "\n", 0},
  };
  for (const ChatLine& line : lines) {
    small.AppendLine(line);
    wintest::Grab(small);
  }
  small.m_lines[4].text = "一行变成了很长很长的一段话，宽过整个列表，要占好几行才放得下这么多字呢";
  wintest::Grab(small);
  tall.m_lines = small.m_lines;
  const QImage all = wintest::Grab(tall);
  ASSERT_EQ(small.m_nContentHeight, tall.m_nContentHeight);
  ASSERT_LT(tall.m_nContentHeight, 1400 - 20) << "the tall list shows every line";
  ASSERT_GT(small.m_nContentHeight, 4 * 170);
  const int width = 300 - 5;  // left of the scroll bar
  int compared = 0;
  for (int offset = 0; offset <= small.m_nContentHeight - 170; ++offset) {
    small.m_nScrollOffset = offset;
    small.Invalidate();
    const QImage shown = wintest::Grab(small);
    const int shift = 1400 - 170 - offset;  // rows of the tall list above the short one's view
    for (int y = 0; y < 170; ++y) {
      const auto* a = reinterpret_cast<const QRgb*>(shown.constScanLine(y));
      const auto* b = reinterpret_cast<const QRgb*>(all.constScanLine(y + shift));
      if (!std::equal(a, a + width, b)) {
        ADD_FAILURE() << "offset " << offset << ": row " << y << " differs";
        offset = small.m_nContentHeight;
        break;
      }
    }
    ++compared;
  }
  EXPECT_GT(compared, 500);
}

// What a list shows and its scroll bar's state, to compare two lists.
struct ListState {
  QImage shown;
  int offset, content, view, barContent, barView, thumb;
  bool barShown;
  bool operator==(const ListState&) const = default;
};
ListState StateOf(CChatContentDlg& list) {
  QImage shown = wintest::Grab(list);
  return {shown,
          list.m_nScrollOffset,
          list.m_nContentHeight,
          list.m_nViewHeight,
          list.m_scroll.m_nContentHeight,
          list.m_scroll.m_nViewHeight,
          list.m_scroll.m_nThumbPos,
          list.m_scroll.IsWindowVisible() != FALSE};
}

// Two message lists of the size `place` side by side in `host`.
void ShowSideBySide(wintest::Recorder& host, CChatContentDlg& left, CChatContentDlg& right, const CRect& place) {
  ASSERT_TRUE(host.CreateTop(0, 0, 700, 1000, WS_POPUP | WS_VISIBLE));
  int x = 0;
  for (CChatContentDlg* list : {&left, &right}) {
    ASSERT_TRUE(list->Create(IDD_CHAT_CONTENT, &host));
    list->MoveWindow(x, 0, place.Width(), place.Height());
    list->ShowWindow(SW_SHOW);
    x += 340;
  }
}

// A replay's long history is measured in pieces, newest first, the GUI thread free between them.
// Once all are measured the list shows what a list that measured every line at its paints shows:
// the same pixels at the bottom and at the top, the same scroll range, thumb and offset, and again
// after one more line.
TEST(MessageList, ALongHistoryLoadedInPiecesShowsWhatOneDrawnWholeShows) {
  static bool skin = (CreateSkinResources(), true);
  (void)skin;
  vqtest::TempDir dir;
  vqtest::InFolder in(dir.path());
  constexpr int kLines = 6000;
  std::string json = "{\"code\":\"0\",\"qaList\":[";
  for (int i = 0; i < kLines; ++i) {
    std::string text = "question " + std::to_string(i);
    if (i % 5 == 0)
      for (int w = 0; w < 12; ++w) text += " about the volume and the trend";
    if (i % 11 == 0) text += "\\nand a second paragraph";
    json += (i ? "," : "") + std::string("{\"name\":\"asker") + std::to_string(i % 97) + "\",\"question\":\"" + text +
            "\",\"published\":\"true\",\"submitTime\":\"" + std::to_string(1700000000000LL + i * 1000LL) + "\"}";
  }
  json += "]}";
  std::filesystem::create_directories("datafile/ChatRecordData");
  std::ofstream("datafile/ChatRecordData/long.json", std::ios::binary) << json;
  std::vector<ChatLine> lines;
  ASSERT_TRUE(ReadQuestionHistory(json, lines));
  ASSERT_EQ(lines.size(), static_cast<size_t>(kLines));

  wintest::Recorder host;
  const CRect place = LayOutChatPane(328, 1080, true).list;
  CChatContentDlg loaded, whole;
  ShowSideBySide(host, loaded, whole, place);
  // A few lines at a time, each paint measuring all it has.
  for (size_t k = 0; k < lines.size(); ++k) {
    whole.AppendLine(lines[k]);
    if (k % 100 == 99) wintest::Grab(whole);
  }
  wintest::Grab(whole);
  ASSERT_TRUE(whole.AllMeasured());

  loaded.LoadQuestionHistory("long");
  ASSERT_EQ(loaded.m_nHistoryCount, kLines);
  wintest::Grab(loaded);
  EXPECT_FALSE(loaded.AllMeasured()) << "the first paint measures one piece, not the whole history";
  ASSERT_TRUE(vqtest::PumpUntil([&] { return loaded.AllMeasured(); }, 60000));
  wintest::Pump();
  EXPECT_TRUE(StateOf(loaded) == StateOf(whole)) << "at the newest lines";
  EXPECT_GT(loaded.m_nContentHeight, kLines * 79);

  for (CChatContentDlg* list : {&loaded, &whole})
    list->SendMessage(WM_SCROLL_CONTENT + 1, static_cast<WPARAM>(list->m_nContentHeight - list->m_nViewHeight), 0);
  EXPECT_TRUE(StateOf(loaded) == StateOf(whole)) << "at the oldest lines";

  for (CChatContentDlg* list : {&loaded, &whole}) {
    list->SendMessage(WM_SCROLL_CONTENT + 1, 0, 0);
    list->AppendLine({"10:21:07", "asker:", "one more question after the history", 0});
  }
  EXPECT_TRUE(StateOf(loaded) == StateOf(whole)) << "after one more line";
}

// One more line in a list of 100,000 measures that line and draws the lines in view, no others;
// what shows is what a list of only the last lines shows.
TEST(MessageList, OneMoreLineAtAHundredThousandMeasuresItAndDrawsOnlyTheLinesInView) {
  static bool skin = (CreateSkinResources(), true);
  (void)skin;
  wintest::Recorder host;
  const CRect place = LayOutChatPane(328, 1080, false).list;
  CChatContentDlg big, recent;
  ShowSideBySide(host, big, recent, place);
  std::vector<ChatLine> lines;
  for (int i = 0; i < 100000; ++i)
    lines.push_back({"10:21:07", i % 3 ? "asker:" : "系统消息:",
                     "question " + std::to_string(i) + (i % 4 ? "" : " that is long enough to wrap onto another row"),
                     i % 3 ? 0 : 2});
  big.m_lines = lines;
  wintest::Grab(big);
  ASSERT_TRUE(vqtest::PumpUntil([&] { return big.AllMeasured(); }, 120000));
  wintest::Pump();

  const ChatLine more{"10:21:08", "asker:", "one more question", 0};
  big.AppendLine(more);
  const QImage shown = wintest::Grab(big);
  EXPECT_EQ(big.m_lastPaint.measured, 1u);
  const size_t inView = static_cast<size_t>(place.Height() / 79 + 2);  // a line is at least 79 pixels
  EXPECT_GE(big.m_lastPaint.drawn, 3u);
  EXPECT_LE(big.m_lastPaint.drawn, inView);

  recent.m_lines = std::vector<ChatLine>(lines.end() - 40, lines.end());
  recent.AppendLine(more);
  const QImage last = wintest::Grab(recent);
  const int width = place.Width() - 5;  // left of the scroll bar
  for (int y = 0; y < place.Height(); ++y) {
    const auto* a = reinterpret_cast<const QRgb*>(shown.constScanLine(y));
    const auto* b = reinterpret_cast<const QRgb*>(last.constScanLine(y));
    if (!std::equal(a, a + width, b)) {
      ADD_FAILURE() << "row " << y << " differs";
      break;
    }
  }
}

TEST_F(LiveViewTest, TenThousandCallbacksWhileTheViewOpensAndClosesAndClosingNeverDeadlocks) {
  player_standin::SetManualMode(false);
  // Two bursts from the SDK's thread: the first while the view opens and closes, the second into
  // one view that stays open, as a lesson's chat keeps growing (3,000 more lines). Each callback
  // waits for its handler, so a line that cost a pass over every line before it would slow the
  // second burst to a halt.
  constexpr int kFirst = 6000, kAll = 10000;
  std::atomic<bool> firstDone{false}, secondBurst{false}, done{false};
  std::atomic<int> progress{0};
  auto burst = [&](int from, int to) {
    player_standin::RunOnSdkThread([&, from, to] {
      SdkText id{1, const_cast<char*>("q")}, text{1, const_cast<char*>("t")}, who{1, const_cast<char*>("w")};
      for (int i = from; i < to; ++i) {
        progress = i;
        switch (i % 4) {
          case 0: g_livePlayerApp.OnOnlineCount(i); break;
          case 1: g_livePlayerApp.OnSystemMessage(1765843200 + i, &text); break;
          case 2: g_livePlayerApp.OnQuestion(&id, &text, &who, 0, &text, &who, 1765843200, 1765843201, 0, 0, 0); break;
          default: g_vodPlayerApp.OnPlayPosition(i); break;
        }
      }
    });
  };
  std::thread sdk([&] {
    burst(0, kFirst);
    firstDone = true;
    while (!secondBurst) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    burst(kFirst, kAll);
    done = true;
  });
  // The GUI thread keeps its loop running, the view open for a while, then closed for a while.
  auto spin = [](int ms) {
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents);
  };
  int cycles = 0;
  bool created = true;
  const auto start = std::chrono::steady_clock::now();
  while (created && !firstDone && std::chrono::steady_clock::now() - start < std::chrono::seconds(40)) {
    spin(300);
    liveView.reset();
    spin(100);
    // A small view: every callback repaints, and the sanitizers make painting slow.
    liveView = std::make_unique<CLiveView>();
    created = liveView->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 700, 420), &host, 0xE900) != FALSE;
    if (created) liveView->OnInitialUpdate();
    ++cycles;
  }
  EXPECT_TRUE(created);
  const bool firstFinished = vqtest::PumpUntil([&] { return firstDone.load(); }, 60000);
  EXPECT_TRUE(firstFinished) << "stalled after " << progress.load() << " callbacks, " << cycles << " cycles";
  secondBurst = true;
  const bool finished = firstFinished && vqtest::PumpUntil([&] { return done.load(); }, 60000);
  EXPECT_TRUE(!firstFinished || finished) << "stalled after " << progress.load() << " callbacks into one open view";
  if (!finished) DestroyPlayers();  // lets a stalled callback go, so the test ends
  sdk.join();
  if (!finished) CreatePlayers("学员甲");
  EXPECT_GT(cycles, 1);
  if (finished && created) {
    EXPECT_GT(liveView->m_dlgChat.m_dlgContent.m_lines.size(), 2900u) << "the second burst's lines reached one view";
  }

  // A callback waiting for the GUI thread while the players close: the close does not hang.
  std::atomic<bool> entered{false};
  std::thread waiting([&] {
    player_standin::RunOnSdkThread([&] {
      entered = true;
      g_livePlayerApp.OnOnlineCount(7);  // waits for the GUI thread, which is busy closing below
    });
  });
  while (!entered) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  std::atomic<bool> closed{false};
  std::thread watchdog([&] {
    for (int i = 0; i < 200 && !closed; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (!closed) {
      std::fprintf(stderr, "closing the players hangs while a callback waits\n");
      std::abort();
    }
  });
  DestroyPlayers();
  closed = true;
  waiting.join();
  watchdog.join();
  CreatePlayers("学员甲");  // for TearDown
}

}  // namespace
