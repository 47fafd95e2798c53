// The lesson views that load from the web API stand-in: the question history of a replay
// downloaded (good, cut short, not JSON, missing, a hostile code), the day's lessons beside a
// browser (layout, status picture and text, link hover and click, a chosen lesson), and the sample
// replay page with its empty lesson strip.
#include <gtest/gtest.h>

#include "lessons/live/CChatContentDlg.h"
#include "lessons/live/CLessonWebViews.h"
#include "lessons/live/CLiveView.h"
#include "tests/session/CWebBroDlg/webbro_test_support.h"

#include <QDir>
#include <QImage>

#include <unistd.h>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "comm/usage/UsageEvent.h"
#include "comm/util/HttpUtil.h"
#include "lessons/live/LiveMessages.h"
#include "lessons/live/PlayerBinding.h"
#include "platform/player/player_standin.h"
#include "session/ShellSettings.h"
#include "tests/platform/web/web_test_support.h"
#include "tests/support/pump.h"
#include "ui/SkinResources.h"

namespace fs = std::filesystem;

namespace {

// Reads the whole file as raw bytes into one string, so the tests can check what a load left on
// disk after it replaced a stored file.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class History : public ::testing::Test {
 protected:
  void SetUp() override {
    // The session is checked first because every later step depends on it; a failed ASSERT in
    // SetUp stops the test before its body runs.
    ASSERT_TRUE(session.ok());
    ASSERT_TRUE(host.CreateTop(0, 0, 300, 400, WS_POPUP));
    ASSERT_TRUE(list.Create(IDD_CHAT_CONTENT, &host));
  }
  // Requests of the history path so far.
  size_t Fetches() const {
    // Counts recorded requests whose path starts with the history prefix: rfind(prefix, 0) == 0 is
    // a prefix test, and each true adds 1 to n. Requests for any other path do not count.
    size_t n = 0;
    for (const auto& r : session.web.Records("request")) n += r["path"].asString().rfind("/pc/opencourse/", 0) == 0;
    return n;
  }
  // Where a downloaded history for a code is expected to be kept; for example, code "c1" gives
  // <session dir>/datafile/ChatRecordData/c1.json.
  fs::path File(const std::string& code) const {
    return fs::path(session.dir.path()) / "datafile/ChatRecordData" / (code + ".json");
  }

  webbrotest::Session session;
  // Members are built in declaration order, so session must stay declared above folder, which
  // reads session.dir.path() when it is constructed.
  vqtest::InFolder folder{session.dir.path()};
  wintest::Recorder host;
  CChatContentDlg list;
};

// The first load must fetch once, keep the file and give three lines, with the unpublished
// question left out of both m_lines and m_nHistoryCount.
TEST_F(History, AGoodDownloadIsKeptAndReadWithoutAnotherFetch) {
  list.LoadQuestionHistory("c1");
  EXPECT_EQ(Fetches(), 1u);
  ASSERT_TRUE(fs::exists(File("c1")));
  ASSERT_EQ(list.m_lines.size(), 3u) << "the unpublished question is skipped";
  EXPECT_EQ(list.m_nHistoryCount, 3);
  EXPECT_EQ(list.m_lines[0].name, "股友8866");
  EXPECT_EQ(list.m_lines[0].text, "老师讲的仓位管理能再说一遍吗？");
  EXPECT_EQ(list.m_lines[2].name, "价值投资者");
  EXPECT_EQ(list.m_lines[0].time.size(), 19u);
  // The file is there now: read as it is, even with the server failing.
  ASSERT_TRUE(session.web.Set("http_500"));
  list.LoadQuestionHistory("c1");
  EXPECT_EQ(Fetches(), 1u);
  EXPECT_EQ(list.m_nHistoryCount, 3);
}

// Downloads that go wrong leave no file and no lines, and the next load fetches again.
TEST_F(History, ABadDownloadLeavesNoFileAndIsFetchedAgain) {
  // Each round arms one fault, loads once and clears the fault, so only one fault is active at a
  // time. The same code "c2" is reused to show that a failed round leaves nothing that would stop
  // the next fetch.
  const char* faults[] = {"cut_body", "broken_json", "http_404", "not_json"};
  size_t fetches = 0;
  for (const char* fault : faults) {
    SCOPED_TRACE(fault);
    ASSERT_TRUE(session.web.Set(fault, "1@opencourse"));
    list.LoadQuestionHistory("c2");
    // fetches is incremented inside the check, so each round must add exactly one request: no
    // retry and no skipped fetch.
    EXPECT_EQ(Fetches(), ++fetches);
    EXPECT_FALSE(fs::exists(File("c2")));
    EXPECT_TRUE(list.m_lines.empty());
    EXPECT_EQ(list.m_nHistoryCount, 0);
    ASSERT_TRUE(session.web.Clear(fault));
  }
  // Nothing half-written beside it either.
  if (fs::exists(File("c2").parent_path())) {
    EXPECT_TRUE(fs::is_empty(File("c2").parent_path()));
  }
  // With no fault left, the fifth load fetches again and this time keeps both the file and the
  // three lines.
  list.LoadQuestionHistory("c2");
  EXPECT_EQ(Fetches(), ++fetches);
  EXPECT_EQ(list.m_nHistoryCount, 3);
  EXPECT_TRUE(fs::exists(File("c2")));
}

TEST_F(History, ATricklingServerHoldsTheWindowNoLongerThanTheDeadline) {
  // Each pause well under the receive time-out, the whole reply many seconds long.
  ASSERT_TRUE(session.web.Set("drip_ms", "300@opencourse"));
  // steady_clock is used so that a change to the wall clock cannot distort the measured time.
  const auto start = std::chrono::steady_clock::now();
  list.LoadQuestionHistory("c4");
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_LT(took, std::chrono::milliseconds(2 * HttpUtilTimeoutMs() + 1500));
  EXPECT_EQ(Fetches(), 1u);
  EXPECT_FALSE(fs::exists(File("c4")));
  EXPECT_EQ(list.m_nHistoryCount, 0);
}

// A stored file cut off mid-JSON must be treated as unreadable: one fetch, three lines, and the
// file overwritten.
TEST_F(History, AFileCutShortOnDiskIsReplacedByAFreshDownload) {
  fs::create_directories(File("c3").parent_path());
  std::ofstream(File("c3")) << R"({"code": "0", "qaList": [{"name": "x", "quest)";
  list.LoadQuestionHistory("c3");
  EXPECT_EQ(Fetches(), 1u);
  EXPECT_EQ(list.m_nHistoryCount, 3);
  EXPECT_NE(ReadFile(File("c3")).find("qaList"), std::string::npos);
  // A last character of '}' shows that the file was rewritten whole, not appended to the broken
  // text.
  EXPECT_EQ(ReadFile(File("c3")).back(), '}');
}

// A stored file nested deeper than any reply is refused like one cut short, so the replay opens.
TEST_F(History, AFileNestedTooDeepOnDiskIsReplacedByAFreshDownload) {
  // 5000 nested arrays sit under qaList. The load must reject this file as it would a cut one; the
  // file no longer containing "[[[" shows that it was replaced.
  fs::create_directories(File("c4").parent_path());
  std::ofstream(File("c4")) << R"({"code": "0", "qaList": )" << std::string(5000, '[') << std::string(5000, ']') << "}";
  list.LoadQuestionHistory("c4");
  EXPECT_EQ(Fetches(), 1u);
  EXPECT_EQ(list.m_nHistoryCount, 3);
  EXPECT_EQ(ReadFile(File("c4")).find("[[["), std::string::npos);
}

// Nine codes try parent steps, an empty code, both kinds of separator, a query suffix and
// percent-encoding. Every one must give no lines and no request, leave no file under datafile, and
// leave the planted file untouched.
TEST_F(History, AHostileCodeWritesReadsAndFetchesNothing) {
  // A file beside the history folder that a path trick would reach.
  std::ofstream(fs::path(session.dir.path()) / "secret.json") << R"({"code": "0", "qaList": [{"name": "n",
      "question": "q", "published": "true", "submitTime": "0"}]})";
  // The planted size is recorded so that any write to the file later shows up as a size change.
  const auto planted = fs::file_size(fs::path(session.dir.path()) / "secret.json");
  const char* codes[] = {"../../secret", "../secret",      "..", "", "a/b", "c1/../../../secret", "c1\\..\\x",
                         "c1.json?x=1",  "%2e%2e%2fsecret"};
  for (const char* code : codes) {
    SCOPED_TRACE(code);
    list.LoadQuestionHistory(code);
    EXPECT_TRUE(list.m_lines.empty());
    EXPECT_EQ(list.m_nHistoryCount, 0);
  }
  // Checked once after the loop, so a request made for any one of the nine codes fails the test.
  EXPECT_EQ(Fetches(), 0u);
  size_t files = 0;
  const fs::path data = fs::path(session.dir.path()) / "datafile";
  // datafile exists only if something created it; every regular file at any depth below it is
  // counted.
  if (fs::exists(data))
    for (const auto& e : fs::recursive_directory_iterator(data)) files += e.is_regular_file();
  EXPECT_EQ(files, 0u) << "no history file written anywhere";
  EXPECT_EQ(fs::file_size(fs::path(session.dir.path()) / "secret.json"), planted);
}

// Builds a zeroed lesson. snprintf copies the id, title and url, truncating each to its field
// size. The lesson begins now in milliseconds and ends 45 * 60 * 1000 = 2,700,000 ms later.
LiveInfo Lesson(const char* id, int status, const std::string& url) {
  LiveInfo l;
  std::memset(&l, 0, sizeof l);
  std::snprintf(l.liveId, sizeof l.liveId, "%s", id);
  std::snprintf(l.liveTitle, sizeof l.liveTitle, "课程%s", id);
  std::snprintf(l.url, sizeof l.url, "%s", url.c_str());
  l.beginTime = static_cast<int64_t>(std::time(nullptr)) * 1000;
  l.endTime = l.beginTime + 45 * 60 * 1000;
  l.liveStatus = status;
  return l;
}

// Converts the child's screen rectangle into the parent's client coordinates, so that layout can
// be compared against the parent's size.
CRect ChildRect(CWnd& parent, CWnd& child) {
  CRect r;
  child.GetWindowRect(&r);
  parent.ScreenToClient(&r);
  return r;
}

// Formats a rectangle as "left,top,right,bottom"; CRect(0, 0, 350, 700) gives "0,0,350,700".
std::string Text(const CRect& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

// Pixels of a colour inside a rectangle of a shot.
int Count(const QImage& shot, const CRect& r, QColor color) {
  // The loops start at 0 when the rectangle's left or top is negative and stop at the image's
  // width and height, so only pixels inside the shot are counted. QColor equality is exact, so
  // blended edge pixels are not counted.
  int n = 0;
  for (int y = std::max(0L, static_cast<long>(r.top)); y < r.bottom && y < shot.height(); ++y)
    for (int x = std::max(0L, static_cast<long>(r.left)); x < r.right && x < shot.width(); ++x)
      n += QColor(shot.pixel(x, y)) == color;
  return n;
}

void Save(const QImage& shot, const char* name) {
  // Shots go to live-screens under the build directory for inspection. mkpath creates that folder
  // when it is missing, and a failed save is reported without stopping the test.
  const QString dir = QString(VQ_BINARY_DIR) + "/live-screens";
  QDir().mkpath(dir);
  EXPECT_TRUE(shot.save(dir + "/" + name));
}

// The host is visible so that painting and grabbing work. OnInitialUpdate is called by hand, and
// the pump lets the first layout and paint settle before any test looks at them.
class WebBrowserView : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(session.ok());
    ASSERT_TRUE(host.CreateTop(20, 20, 1200, 700, WS_POPUP | WS_VISIBLE));
    host.ShowWindow(SW_SHOW);
    ASSERT_TRUE(view.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 1200, 700), &host, 0xE900));
    view.OnInitialUpdate();
    vqtest::PumpUntilIdle(100);
  }
  // SendMessage returns only after the view has handled the message, so passing the address of a
  // caller's local lesson as WPARAM is valid for the whole call.
  void Select(const LiveInfo& lesson, LPARAM l) {
    view.SendMessage(WM_LESSON_SELECTED, reinterpret_cast<WPARAM>(&lesson), l);
  }

  webbrotest::Session session;
  wintest::Recorder host;
  CWebBrowserView view;
};

// Expects the schedule panel to be 350 wide on the left and the browser to fill 350 to 1200,
// hidden until a lesson opens.
TEST_F(WebBrowserView, ThePanelTheHiddenBrowserTheStatusAndTheLink) {
  EXPECT_TRUE(view.GetStyle() & WS_CLIPCHILDREN);
  EXPECT_EQ(Text(ChildRect(view, view.m_dlgSchedule)), "0,0,350,700");
  EXPECT_EQ(Text(ChildRect(view, view.m_webDlg)), "350,0,1200,700");
  EXPECT_TRUE(view.m_dlgSchedule.IsWindowVisible());
  EXPECT_FALSE(view.m_webDlg.IsWindowVisible());
  EXPECT_EQ(view.m_dlgSchedule.m_strTitle, "当日直播课程");
  ASSERT_FALSE(view.m_imgStatus.IsNull()) << "the status picture is a resource of the program";

  QImage shot = wintest::Grab(view);
  Save(shot, "web-browser-view.png");
  // The picture centred in the area right of the panel, the link line under it.
  const int pw = view.m_imgStatus.GetWidth(), ph = view.m_imgStatus.GetHeight();
  // 850 is the width right of the panel (1200 - 350); for a picture 300 wide, the expected left
  // edge is 350 + 275 = 625.
  const int px = 350 + (850 - pw) / 2;
  EXPECT_GT(view.m_rcLink.top, 350 - 10);
  EXPECT_LT(view.m_rcLink.bottom, 700);
  EXPECT_NEAR((view.m_rcLink.left + view.m_rcLink.right) / 2.0, 350 + 850 / 2.0, 2);
  // The picture is sought in the band that ends 10 pixels above the link's top, and more than a
  // quarter of its area must be the screen colour.
  const CRect picture(px, view.m_rcLink.top - 200, px + pw, view.m_rcLink.top - 10);
  EXPECT_GT(Count(shot, picture, QColor(0x2A, 0x3A, 0x52)), pw * ph / 4) << "the status picture's screen";
  // The skin colour holds red in its low byte, then green, then blue, so it is unpacked byte by
  // byte to compare with the pixel just right of the panel.
  EXPECT_EQ(QColor(shot.pixel(360, 10)),
            QColor(g_skin.colors[6] & 0xFF, (g_skin.colors[6] >> 8) & 0xFF, (g_skin.colors[6] >> 16) & 0xFF));
  // Plain link text, then hovered.
  const QColor plain(193, 193, 193), hot(205, 104, 48);
  const int plainBefore = Count(shot, view.m_rcLink, plain);
  EXPECT_GT(plainBefore, 20);
  const CRect link = view.m_rcLink;
  // The pointer moves to 5 pixels inside the link's right end, halfway down it; the event goes to
  // the host in screen coordinates.
  wintest::Mouse(host, QEvent::MouseMove, wintest::ScreenOf(view, link.right - 5, (link.top + link.bottom) / 2));
  vqtest::PumpUntilIdle(50);
  EXPECT_EQ(view.m_bLinkHover, 1);
  shot = wintest::Grab(view);
  // Hovered text is drawn in another colour, so fewer than a quarter of the plain pixels may
  // remain.
  EXPECT_LT(Count(shot, link, plain), plainBefore / 4);
  wintest::Mouse(host, QEvent::MouseMove, wintest::ScreenOf(view, 600, 20));
  vqtest::PumpUntilIdle(50);
  EXPECT_EQ(view.m_bLinkHover, 0);
  // Moving away must restore exactly the same count, so the repaint after hover reverts the link
  // completely.
  EXPECT_EQ(Count(wintest::Grab(view), link, plain), plainBefore);
  (void)hot;
}

TEST_F(WebBrowserView, AChosenLessonOpensItsPageOrWaitsAndTheLinkOpensIt) {
  // A lesson live now: the browser opens it.
  const LiveInfo live = Lesson("L7", 2, session.Url("/web/live?id=L7"));
  Select(live, 0);
  ASSERT_TRUE(webtest::WaitForPage(view.m_webDlg.m_browser, "/web/live?id=L7"));
  EXPECT_TRUE(view.m_webDlg.IsWindowVisible());
  // The page kind is reported as a usage event once the page is there.
  ASSERT_TRUE(vqtest::PumpUntil([&] { return !session.UsageEvents().empty(); }));
  EXPECT_EQ(session.UsageEvents()[0]["event_kind"].asInt(), USAGE_KIND_LIVE);
  EXPECT_EQ(session.UsageEvents()[0]["text1"].asString(), webbrotest::Hex("L7"));
  EXPECT_STREQ(view.m_dlgSchedule.m_dlgLessons.m_selected.liveId, "L7");

  // A replay chosen with lParam 0 opens as a replay page.
  const LiveInfo replay = Lesson("L8", 5, session.Url("/web/course?id=L8"));
  Select(replay, 0);
  ASSERT_TRUE(webtest::WaitForPage(view.m_webDlg.m_browser, "/web/course?id=L8"));
  ASSERT_TRUE(vqtest::PumpUntil([&] { return session.UsageEvents().size() >= 2; }));
  EXPECT_EQ(session.UsageEvents()[1]["event_kind"].asInt(), USAGE_KIND_LIVE_VOD_PAGE);

  // A lesson still to come, announced (lParam 1): the browser goes, the view says it waits.
  const LiveInfo later = Lesson("L9", 1, session.Url("/web/course?id=L9"));
  Select(later, 1);
  EXPECT_FALSE(view.m_webDlg.IsWindowVisible());
  EXPECT_STREQ(view.m_current.liveId, "L9");
  vqtest::PumpUntilIdle(50);
  QImage shot = wintest::Grab(view);
  Save(shot, "web-browser-view-waiting.png");
  // While waiting, the link area must show at least 20 pixels in the hover colour, which the
  // test's message calls the prefix.
  EXPECT_GT(Count(shot, view.m_rcLink, QColor(205, 104, 48)), 20) << "the prefix";
  // No request for the waiting lesson's page may be made before the link is clicked.
  EXPECT_TRUE(session.Pages("/web/course?id=L9").empty());

  // The link opens the lesson's page.
  const CRect link = view.m_rcLink;
  wintest::Click(host, wintest::ScreenOf(view, (link.left + link.right) / 2, (link.top + link.bottom) / 2));
  ASSERT_TRUE(webtest::WaitForPage(view.m_webDlg.m_browser, "/web/course?id=L9"));
  EXPECT_TRUE(view.m_webDlg.IsWindowVisible());

  // While the view is hidden a chosen lesson only becomes the current one.
  view.ShowWindow(SW_HIDE);
  const LiveInfo other = Lesson("LA", 2, session.Url("/web/live?id=LA"));
  Select(other, 0);
  EXPECT_STREQ(view.m_current.liveId, "LA");
  // The 200 ms pump gives a load time to start, so the empty page record shows that none did.
  vqtest::PumpUntilIdle(200);
  EXPECT_TRUE(session.Pages("/web/live?id=LA").empty());
}

TEST_F(WebBrowserView, AWheelOverThePanelScrollsItsLessonListAndNowhereElse) {
  std::vector<LiveInfo> day;
  day.reserve(14);
  // These lessons are never opened, so about:blank serves as their url.
  for (int i = 0; i < 14; ++i) day.push_back(Lesson(("W" + std::to_string(i)).c_str(), 1, "about:blank"));
  CCourseDlg& lessons = view.m_dlgSchedule.m_dlgLessons;
  lessons.SetLessons(0, day);
  vqtest::PumpUntilIdle(100);
  // This is asserted so that the scroll checks below cannot pass on a list that has nothing to
  // scroll.
  ASSERT_GT(lessons.m_nContentHeight, ChildRect(view, lessons).Height()) << "the list must be taller than its window";
  // Over the browser's side nothing scrolls.
  wintest::Wheel(host, wintest::ScreenOf(view, 700, 300), -120);
  vqtest::PumpUntilIdle(100);
  // x = 700 lies over the browser's side, so the offset must stay 0.
  EXPECT_EQ(lessons.m_nScrollOffset, 0);
  const CRect list = ChildRect(view, lessons);
  wintest::Wheel(host, wintest::ScreenOf(view, 100, (list.top + list.bottom) / 2), -120);
  // Scrolling down makes the offset negative; the wheel back up must raise it again.
  ASSERT_TRUE(vqtest::PumpUntil([&] { return lessons.m_nScrollOffset < 0; }, 2000)) << "scrolled down";
  const int down = lessons.m_nScrollOffset;
  wintest::Wheel(host, wintest::ScreenOf(view, 100, (list.top + list.bottom) / 2), 120);
  ASSERT_TRUE(vqtest::PumpUntil([&] { return lessons.m_nScrollOffset > down; }, 2000)) << "and back up";
}

TEST(ZBView, TheStripAndTheSamplePageShareTheWidthAndTheStripSelectsNothing) {
  webbrotest::Session session;
  ASSERT_TRUE(session.ok());
  TheShellSettings().videoSiteDomain = "127.0.0.1:" + std::to_string(session.web.port());
  wintest::Recorder host;
  ASSERT_TRUE(host.CreateTop(20, 20, 1005, 600, WS_POPUP | WS_VISIBLE));
  CZBView view;
  ASSERT_TRUE(view.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 1005, 600), &host, 0xE900));
  view.OnInitialUpdate();
  // w = 1005 / 10 = 100: the strip 300 wide, the page 700 beside it.
  EXPECT_EQ(Text(ChildRect(view, view.m_dlgLessons)), "0,0,300,600");
  EXPECT_EQ(Text(ChildRect(view, view.m_webDlg)), "300,0,1000,600");
  // Waits up to 15 seconds for any request under the vod play prefix, then takes the last such
  // path and checks that it carries a nickName parameter.
  ASSERT_TRUE(vqtest::PumpUntil(
      [&] {
        for (const auto& r : session.web.Records("request"))
          if (r["path"].asString().rfind("/webcast/site/vod/play-", 0) == 0) return true;
        return false;
      },
      15000));
  std::string path;
  for (const auto& r : session.web.Records("request"))
    if (r["path"].asString().rfind("/webcast/site/vod/play-", 0) == 0) path = r["path"].asString();
  EXPECT_NE(path.find("nickName="), std::string::npos) << path;

  // Empty lists: a click selects nothing; with rectangles the first containing one is chosen.
  wintest::Click(host, wintest::ScreenOf(view.m_dlgLessons, 50, 50));
  vqtest::PumpUntilIdle(50);
  EXPECT_EQ(view.m_dlgLessons.m_nFirst, -1);
  EXPECT_EQ(view.m_dlgLessons.m_nSecond, -1);
  // At (50,50), rectangle 0 misses, while 1 (40..80) and 2 (45..60) both contain the point. The
  // first hit gives m_nFirst 1, and the single rectangle of the second list gives m_nSecond 0.
  view.m_dlgLessons.m_first = {CRect(0, 0, 10, 10), CRect(40, 40, 80, 80), CRect(45, 45, 60, 60)};
  view.m_dlgLessons.m_second = {CRect(45, 45, 60, 60)};
  wintest::Click(host, wintest::ScreenOf(view.m_dlgLessons, 50, 50));
  vqtest::PumpUntilIdle(50);
  EXPECT_EQ(view.m_dlgLessons.m_nFirst, 1);
  EXPECT_EQ(view.m_dlgLessons.m_nSecond, 0);
  // Width 809 gives w = 80, so the strip is 240 wide and the page runs from 240 to 800, leaving 9
  // pixels unused.
  view.MoveWindow(0, 0, 809, 500);
  EXPECT_EQ(Text(ChildRect(view, view.m_dlgLessons)), "0,0,240,500");
  EXPECT_EQ(Text(ChildRect(view, view.m_webDlg)), "240,0,800,500");
}

// 回看 shows a lesson's replay page in the video area; a replay opened after it (the lesson
// reminder's 进入直播) plays in a fresh area, so the old page no longer covers its video.
TEST(LiveWindow, AReplayOpenedOverAReplayPagePlaysInAFreshAreaWithoutThePage) {
  webbrotest::Session session;
  ASSERT_TRUE(session.ok());
  player_standin::SetManualMode(false);
  ASSERT_TRUE(player_standin::UseScenario(R"({"open_delay_ms": 100, "duration_ms": 600000, "tick_ms": 500})"));
  CreatePlayers("学员甲");
  wintest::Recorder host;
  ASSERT_TRUE(host.CreateTop(0, 0, 1400, 800, WS_POPUP | WS_VISIBLE));
  auto view = std::make_unique<CLiveView>();
  // The finder yields the view only while it is alive and has a window, so a lookup after
  // view.reset() gets null instead of a freed object.
  SetLiveViewFinder([&]() -> CWnd* { return view && view->m_hWnd ? view.get() : nullptr; });
  ASSERT_TRUE(view->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 1400, 800), &host, 0xE900));
  view->OnInitialUpdate();
  vqtest::PumpUntilIdle(100);
  CLiveWidowDlg& window = view->m_dlgWindow;

  const LiveInfo page = Lesson("R1", 5, session.Url("/web/replay/R1"));
  view->SendMessage(WM_OPEN_REPLAY_LESSON, reinterpret_cast<WPARAM>(&page), 0);
  ASSERT_TRUE(webtest::WaitForPage(window.m_pArea->m_webDlg.m_browser, "/web/replay/R1"));
  EXPECT_TRUE(window.m_pArea->m_webDlg.IsWindowVisible());
  // The handle is kept to prove that the second open builds a new area instead of reusing this
  // one.
  const HWND pageArea = window.m_pArea->m_hWnd;

  LiveInfo reminded = Lesson("R2", 5, session.Url("/web/replay/R2"));
  std::snprintf(reminded.appVodVideoId, sizeof reminded.appVodVideoId, "vodR2");
  view->SendMessage(WM_OPEN_LIVE_LESSON, reinterpret_cast<WPARAM>(&reminded), 0);
  CCLiveVideoDlg& area = *window.m_pArea;
  EXPECT_NE(area.m_hWnd, pageArea) << "the area is made anew";
  EXPECT_FALSE(area.m_webDlg.IsWindowVisible()) << "the earlier replay's page still covers the area";
  ASSERT_FALSE(player_standin::Calls("SetVideoWindow").empty());
  // The video window must be the new area, given as its handle's decimal integer value.
  EXPECT_EQ(player_standin::Calls("SetVideoWindow").back().args[0],
            std::to_string(reinterpret_cast<uintptr_t>(area.m_hWnd)));
  ASSERT_TRUE(vqtest::PumpUntil([] { return player_standin::VodCardText().find("vodR2") != std::string::npos; }))
      << player_standin::VodCardText();
  EXPECT_EQ(window.m_strTitle, "课程R2");
  EXPECT_TRUE(window.m_dlgBar.IsWindowVisible()) << "with its replay bar";
  vqtest::PumpUntilIdle(200);
  Save(wintest::Grab(*view), "replay-after-replay-page.png");

  // The view is destroyed first, while the finder and players still exist. The finder, the players
  // and the scenario are then cleared so that later tests start clean.
  view.reset();
  SetLiveViewFinder(nullptr);
  DestroyPlayers();
  player_standin::ResetScenario();
}

}  // namespace
