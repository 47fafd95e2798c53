// The web API client against the stand-in web API over loopback: requests and their signatures,
// the stores, the posted messages, the listeners, the refresh timers, bad replies, reminders and
// the end of the client while workers still run.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <thread>
#include <utility>

#include "comm/broker/NoticeRecord.h"
#include "comm/web/CThreadRequest.h"
#include "comm/web/FixedText.h"
#include "comm/web/InstalledPrograms.h"
#include "comm/web/WebPicture.h"
#include "tests/platform/inet/http_test_util.h"
#include "tests/support/download_gate.h"
#include "tests/support/pump.h"
#include "tests/support/recorder_window.h"
#include "tests/support/standin.h"
#include "tests/support/temp_dir.h"

namespace {

using vqtest::PumpUntil;
using web::TextOf;

// Each test gets its own test server and its own temporary folder, which is made the working
// folder. It also gets two recording windows: `window` receives the replies of requests, and
// `mainWindow` is the window the mainWindow hook hands the client, where course, series and
// reminder messages go.
class WebApiClient : public ::testing::Test {
 protected:
  // log.txt goes to the working folder: each test works in its own.
  void SetUp() override {
    // Fixing the time zone makes times taken from epoch values, such as the reminder text, come
    // out the same on any machine.
    setenv("TZ", "Asia/Shanghai", 1);
    tzset();
    ASSERT_TRUE(server.ok());
    // The previous working folder is restored in TearDown, so no later test runs inside a removed
    // temporary folder.
    saved_ = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
  }
  void TearDown() override { std::filesystem::current_path(saved_); }

  std::string LogText() const {
    std::ifstream in(dir.File("log.txt"));
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // Every host points at the one loopback server. The short time-out and hot-course step keep
  // waits in these tests to a few seconds at most.
  WebApiSettings Settings() const {
    WebApiSettings s;
    const std::string host = "127.0.0.1:" + std::to_string(server.port());
    s.webHost = s.courseHost = s.communityHost = s.openApiHost = s.messageHost = s.pictureHost = host;
    s.timeoutMs = 1500;
    s.hotCourseStepMs = 300;
    return s;
  }

  // The nick name and user id are fixed, so they can be looked for in the request paths
  // (userId=U20260001) and in play addresses (&nickName=vq10086).
  WebApiHooks Hooks() {
    WebApiHooks h;
    h.nickName = [] { return std::string("vq10086"); };
    h.userId = [] { return std::string("U20260001"); };
    h.mainWindow = [this] { return mainWindow.hwnd(); };
    h.currentFolder = [this] { return dir.path(); };
    // Course pictures are fetched only where a test asks for them (PictureDownloads).
    h.download = [](const std::string&, const std::string& folder, std::string& path) {
      path = folder + path;
      return 404;
    };
    return h;
  }

  std::unique_ptr<CThreadRequest> Client(WebApiSettings s) {
    return std::make_unique<CThreadRequest>(std::move(s), Hooks());
  }
  std::unique_ptr<CThreadRequest> Client() { return Client(Settings()); }

  // Waits until `window` got `count` messages `msg` with wParam `code` (any code when -1).
  static bool WaitFor(const vqtest::RecorderWindow& window, UINT msg, int code, size_t count, int ms = 5000) {
    // Returns false when `ms` passes before the count is reached. Posted messages are only counted
    // once PumpUntil has run the loop that delivers them.
    return PumpUntil([&] { return Count(window, msg, code) >= count; }, ms);
  }
  // A code of -1 counts every wParam. Any other code counts only messages carrying that wParam.
  static size_t Count(const vqtest::RecorderWindow& window, UINT msg, int code = -1) {
    size_t n = 0;
    for (const auto& m : window.Of(msg))
      if (code < 0 || m.wParam == static_cast<WPARAM>(code)) ++n;
    return n;
  }
  // Counts the server's recorded requests whose path contains pathPart anywhere, query included.
  size_t Requests(const std::string& pathPart) const {
    size_t n = 0;
    for (const auto& r : server.Records("request"))
      if (r["path"].asString().find(pathPart) != std::string::npos) ++n;
    return n;
  }

  vqtest::StandIn server{"webapi_server.py"};
  vqtest::TempDir dir;
  vqtest::RecorderWindow window, mainWindow;
  std::filesystem::path saved_;
};

// Returns the literal unchanged. Comparisons against the client's texts are therefore byte
// comparisons of GBK text.
std::string Gbk(const char* s) { return s; }  // literals of this file are GBK already

}  // namespace

TEST_F(WebApiClient, EveryRequestIsSentAsTheServerExpectsIt) {
  auto client = Client();
  // Each case holds an action, the expected path prefix (cut after "sign=" where there is one),
  // and the message and wParam that show the reply was handled.
  struct {
    std::function<void()> start;
    const char* path;
    UINT msg;
    int code;
  } cases[] = {
      {[&] { client->RequestGuestNumber(window.hwnd()); }, "/v1/user/ykno.shtml?SecretId=10001&sign=", WM_WEBDATA_READY,
       10},
      {[&] { client->RequestTeachers(window.hwnd()); },
       "/publicVod/listShortTeachers?teacherType=1&clientType=4&appId=140000&sign=", WM_WEBDATA_READY, 3},
      {[&] { client->RequestHotCourses(window.hwnd()); },
       "/publicVod/hotLatest?latestMills=0&clientType=4&appId=140000&sign=", WM_WEBDATA_READY, 4},
      {[&] { client->RequestUserClazzes(); },
       "/stock/clazz/getUserClazzes?userId=U20260001&clientType=4&appId=140000&sign=", WM_WEBDATA_READY, 5},
      {[&] { client->RequestClazzStockAccounts("C2026W01", window.hwnd()); },
       "/stock/clazz/getClazzAllStockAccounts?clazzId=C2026W01&clientType=4&appId=140000&sign=", WM_WEBDATA_READY, 6},
      {[&] {
         // The reply to this request is told with WM_PAINT and code 0, not with WM_WEBDATA_READY.
         client->RequestStockAccounts(window.hwnd(), {7, 9});
       },
       "/v2/stock/clazz/getStockAccountsByStkAccounts?clientType=4&appId=140000&stkAccounts=7,9", WM_PAINT, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    // Taking the count before each action lets the case check that exactly one new request reached
    // the server.
    const size_t before = server.Records("request").size();
    c.start();
    ASSERT_TRUE(WaitFor(window, c.msg, c.code, 1));
    const auto records = server.Records("request");
    ASSERT_EQ(records.size(), before + 1);
    const Json::Value& r = records.back();
    // Only the path prefix is compared. Whether the sign value is right is left to the server's
    // sign_ok field.
    EXPECT_EQ(r["path"].asString().rfind(c.path, 0), 0u) << r["path"].asString();
    EXPECT_EQ(r["method"].asString(), "GET");
    EXPECT_EQ(r["agent"].asString(), "Microsoft Internet Explorer");
    // The server sets sign_ok only for requests that carry a sign, and leaves it null otherwise.
    if (std::string(c.path).find("sign=") != std::string::npos)
      EXPECT_TRUE(r["sign_ok"].asBool()) << "the server checks the sign";
    else EXPECT_TRUE(r["sign_ok"].isNull()) << "unsigned";
  }
  int status = -1;
  // The guest reply is handed back as the raw body text, and the status written for a successful
  // request is 0.
  EXPECT_NE(client->GetGuestReply(&status).find("\"status\": 1"), std::string::npos) << "the raw reply for the dialog";
  EXPECT_EQ(status, 0);
}

TEST_F(WebApiClient, ABadSignIsRefusedByTheServer) {
  // Giving the 140000 group a secret the server does not use makes the sign wrong. The reply is
  // still told, but the server records sign_ok as false.
  WebApiSettings s = Settings();
  s.secret140000 = "00000000000000000000000000000000";
  auto client = Client(s);
  client->RequestTeachers(window.hwnd());
  ASSERT_TRUE(WaitFor(window, WM_WEBDATA_READY, REQ_TEACHERS, 1));
  EXPECT_FALSE(server.Records("request").back()["sign_ok"].asBool());
}

TEST_F(WebApiClient, TheWeeklyScheduleReachesEveryListenerAfterEachReply) {
  auto client = Client();
  vqtest::RecorderWindow second;
  // Adding the same window twice keeps a single entry. A null window is accepted without effect on
  // the other listeners.
  client->AddRequestListener(window.hwnd(), 0);
  client->AddRequestListener(window.hwnd(), 0);
  client->AddRequestListener(second.hwnd(), 0);
  client->AddRequestListener(nullptr, 0);
  client->RequestLiveData();
  // Waiting on `second`, then pumping 50 ms more, gives any duplicate message to `window` time to
  // arrive before it is counted.
  ASSERT_TRUE(WaitFor(second, WM_WEBDATA_READY, REQ_LIVE_SCHEDULE, 1));
  vqtest::PumpFor(50);
  ASSERT_EQ(Count(window, WM_WEBDATA_READY), 1u) << "one entry per window";
  // lParam is 0 after a schedule that arrived, and -1 after one that failed (see the next test).
  EXPECT_EQ(window.Of(WM_WEBDATA_READY)[0].lParam, 0);

  const LessonMap week = client->GetLiveSchedule();
  // The schedule is keyed by day. The server's week fills seven days.
  ASSERT_EQ(week.size(), 7u);
  const LiveInfo& first = week.begin()->second.front();
  EXPECT_EQ(TextOf(first.teacherId), "T1001");
  EXPECT_NE(TextOf(first.liveTitle).find(Gbk("盘前早参")), std::string::npos);
  // The play address gets the nick name from the hook.
  EXPECT_NE(TextOf(first.url).find("&nickName=vq10086"), std::string::npos);
  const auto teachers = client->GetLiveTeachers();
  ASSERT_EQ(teachers.size(), 6u);
  EXPECT_EQ(TextOf(teachers[0].teacherName), Gbk("王牧之"));
  // The two-character escapes "\r\n" are not left in the teacher's short description.
  EXPECT_EQ(TextOf(teachers[0].descShort).find("\\r\\n"), std::string::npos);

  // A listener that comes later with the notify flag hears at once; removing one stops it.
  vqtest::RecorderWindow late;
  // With flag 1, the new listener is told at once from the stored schedule, without a request.
  // That is why only two schedule requests are counted below.
  client->AddRequestListener(late.hwnd(), 1);
  ASSERT_TRUE(WaitFor(late, WM_WEBDATA_READY, REQ_LIVE_SCHEDULE, 1));
  client->RemoveRequestListener(second.hwnd());
  client->RequestLiveData();
  ASSERT_TRUE(WaitFor(window, WM_WEBDATA_READY, REQ_LIVE_SCHEDULE, 2));
  ASSERT_TRUE(WaitFor(late, WM_WEBDATA_READY, REQ_LIVE_SCHEDULE, 2));
  vqtest::PumpFor(50);
  EXPECT_EQ(Count(second, WM_WEBDATA_READY), 1u);
  // Each RequestLiveData call also asks for the short-video list, so both paths are requested
  // twice.
  EXPECT_EQ(Requests("/live/currentWeekLives"), 2u);
  EXPECT_EQ(Requests("/video/qVideo/findByVideoByPageNo"), 2u);
}

TEST_F(WebApiClient, FailedRequestsEndInAStatusAndAnEmptyText) {
  WebApiSettings s = Settings();
  // The time-out is set below the 800 ms delay of the last case, so that case fails with the
  // time-out status 12002.
  s.timeoutMs = 300;
  auto client = Client(s);
  client->AddRequestListener(window.hwnd(), 0);
  struct {
    const char* fault;
    const char* value;
    int status;  // 0: any non-zero
  } cases[] = {{"http_404", "1", 404}, {"http_500", "1", 500}, {"cut_body", "1", 0}, {"delay_ms", "800", 12002}};
  size_t failures = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fault);
    ASSERT_TRUE(server.Set(c.fault, c.value));
    client->RequestLiveData();
    // Each round adds one failed schedule, so the expected count of schedule notices grows by one
    // per case.
    ASSERT_TRUE(WaitFor(window, WM_WEBDATA_READY, REQ_LIVE_SCHEDULE, ++failures));
    // A failed schedule is told with lParam -1.
    EXPECT_EQ(window.Of(WM_WEBDATA_READY).back().lParam, -1);
    int status = 0;
    // The login goes to the same server under the same fault. Its reply text must be empty, and
    // its status must be the HTTP code or the client's error code.
    client->RequestLogin("http://127.0.0.1:" + std::to_string(server.port()) + "/acct/dl?mya=x", window.hwnd());
    ASSERT_TRUE(WaitFor(window, WM_WEBDATA_READY, REQ_LOGIN, failures));
    EXPECT_EQ(client->GetLoginReply(&status), "");
    if (c.status) EXPECT_EQ(status, c.status);
    else EXPECT_NE(status, 0);
    // The fault is cleared so the next case sees only its own.
    ASSERT_TRUE(server.Clear(c.fault));
  }
  const std::string log = LogText();
  // The log records a failed schedule as two spaces, the status and a line break.
  EXPECT_NE(log.find("  404\n"), std::string::npos) << "a failed schedule logs its status: " << log;
  EXPECT_NE(log.find("  12002\n"), std::string::npos) << log;
  // A host nobody listens on: the connect error, an empty text.
  const int closedPort = vqtest::UnusedLoopbackPort();
  // Nothing listens on this port, so the connection itself fails with status 12029.
  client->RequestLogin("http://127.0.0.1:" + std::to_string(closedPort) + "/acct/dl", window.hwnd());
  ASSERT_TRUE(WaitFor(window, WM_WEBDATA_READY, REQ_LOGIN, failures + 1));
  int status = 0;
  EXPECT_EQ(client->GetLoginReply(&status), "");
  EXPECT_EQ(status, 12029);
}

TEST_F(WebApiClient, RepliesPastTheCapOrTheDeadlineFailAndFreeTheirGroup) {
  WebApiSettings s = Settings();
  // deadlineMs bounds the whole reply. A 200 ms drip never leaves a 1500 ms gap, so only the
  // deadline can end it.
  s.deadlineMs = 1500;
  auto client = Client(s);
  client->AddRequestListener(window.hwnd(), 0);
  // The week's schedule sent 16 bytes each 200 ms: never a pause near the time-out, minutes in all.
  ASSERT_TRUE(server.Set("drip_ms", "200@currentWeekLives"));
  client->RequestLiveData();
  ASSERT_TRUE(WaitFor(window, WM_WEBDATA_READY, REQ_LIVE_SCHEDULE, 1, 4000)) << "the deadline ends it";
  EXPECT_EQ(window.Of(WM_WEBDATA_READY).back().lParam, -1);
  // Its group is free again: a login (same group) goes through at once.
  client->RequestLogin("http://127.0.0.1:" + std::to_string(server.port()) + "/acct/dl?mya=x", window.hwnd());
  ASSERT_TRUE(WaitFor(window, WM_WEBDATA_READY, REQ_LOGIN, 1, 3000));
  int status = -1;
  // A login after the stalled schedule gets a full reply with status 0, so the stalled request no
  // longer holds its group.
  EXPECT_NE(client->GetLoginReply(&status), "");
  EXPECT_EQ(status, 0);
  ASSERT_TRUE(server.Clear("drip_ms"));

  // A schedule longer than the cap is no schedule.
  WebApiSettings small = Settings();
  // 2000 bytes is less than the week's schedule reply. Reading it fails with status 12152 in the
  // log.
  small.maxReplyBytes = 2000;
  // A second client with its own settings, talking to the same server and writing the same log.
  auto capped = Client(small);
  vqtest::RecorderWindow other;
  capped->AddRequestListener(other.hwnd(), 0);
  capped->RequestLiveData();
  ASSERT_TRUE(WaitFor(other, WM_WEBDATA_READY, REQ_LIVE_SCHEDULE, 1));
  EXPECT_EQ(other.Of(WM_WEBDATA_READY).back().lParam, -1);
  EXPECT_NE(LogText().find("  12152\n"), std::string::npos) << LogText();
  // When the first reply fails, the store stays empty.
  EXPECT_TRUE(capped->GetLiveSchedule().empty());
}

TEST_F(WebApiClient, BadRepliesNeverStopTheWorkersAndLeaveOldDataAlone) {
  auto client = Client();
  client->AddRequestListener(window.hwnd(), 0);
  // Opinion notices go to the window set here, not to the listeners.
  client->SetOpinionsWindow(window.hwnd());
  client->RequestLiveData();
  client->RequestOpinions();
  ASSERT_TRUE(WaitFor(window, WM_WEBDATA_READY, REQ_LIVE_SCHEDULE, 1));
  ASSERT_TRUE(WaitFor(window, WM_OPINIONS_READY, -1, 1));
  const LessonMap good = client->GetLiveSchedule();
  ASSERT_EQ(good.size(), 7u);
  // The opinion count is kept so the faulted replies below can be shown to leave it unchanged.
  const size_t opinions = client->GetOpinions().size();

  // Each fault makes the reply unusable in a different way. "deep" takes a count as its value, the
  // others take 1.
  for (const char* fault : {"not_json", "wrong_root", "deep", "status_not_1"}) {
    SCOPED_TRACE(fault);
    ASSERT_TRUE(server.Set(fault, std::string(fault) == "deep" ? "200000" : "1"));
    const size_t told = Count(window, WM_WEBDATA_READY, REQ_LIVE_SCHEDULE);
    client->RequestLiveData();
    client->RequestOpinions();
    ASSERT_TRUE(WaitFor(window, WM_WEBDATA_READY, REQ_LIVE_SCHEDULE, told + 1));
    // A reply that arrives but cannot be used is still told to listeners with lParam 0, the same
    // as after a success. Only failed transfers give -1.
    EXPECT_EQ(window.Of(WM_WEBDATA_READY).back().lParam, 0) << "told as after a success";
    // The schedule from the good reply stays in place.
    EXPECT_EQ(client->GetLiveSchedule().size(), good.size()) << "the old schedule stays";
    ASSERT_TRUE(server.Clear(fault));
  }
  // Opinions refused or unreadable: nothing changed, nothing posted. The groups still work.
  EXPECT_EQ(client->GetOpinions().size(), opinions);
  // With the faults cleared, one more request must post once more, which shows the opinion worker
  // still runs.
  const size_t posted = Count(window, WM_OPINIONS_READY);
  client->RequestOpinions();
  ASSERT_TRUE(WaitFor(window, WM_OPINIONS_READY, -1, posted + 1));
  EXPECT_GE(posted, 1u);
}

// Every text field is a number (12345) and every number a text: texts take the number's digits,
// numbers read as 0.
TEST_F(WebApiClient, NumbersInTextFieldsReadAsTheirDigitsTextsInNumberFieldsAsZero) {
  ASSERT_TRUE(server.Set("wrong_types", "1"));
  auto client = Client();
  client->AddRequestListener(window.hwnd(), 0);
  client->RequestLiveData();
  client->RequestClazzStockAccounts("C2026W01", window.hwnd());
  ASSERT_TRUE(WaitFor(window, WM_WEBDATA_READY, REQ_LIVE_SCHEDULE, 1));
  ASSERT_TRUE(WaitFor(window, WM_WEBDATA_READY, REQ_CLAZZ_ACCOUNTS, 1));
  const LessonMap week = client->GetLiveSchedule();
  // Every beginTime reads as 0, so every lesson is keyed to the same day.
  ASSERT_EQ(week.size(), 1u) << "every lesson begins at 0, so all fall on one day";
  for (const LiveInfo& l : week.begin()->second) {
    EXPECT_EQ(TextOf(l.liveTitle), "12345");
    EXPECT_EQ(l.beginTime, 0);
  }
  const auto accounts = client->GetClazzStockAccounts();
  ASSERT_EQ(accounts.size(), 4u);
  // A number field sent as text reads as 0. A text field sent as a number keeps its digits.
  EXPECT_EQ(accounts[0].stkAccount, 0);
  EXPECT_EQ(TextOf(accounts[0].displayName), "12345");
}

TEST_F(WebApiClient, UnicodeEscapesGiveTheSameRecordsAsRawText) {
  auto client = Client();
  client->AddRequestListener(window.hwnd(), 0);
  client->RequestLiveData();
  ASSERT_TRUE(WaitFor(window, WM_WEBDATA_READY, REQ_LIVE_SCHEDULE, 1));
  const LessonMap raw = client->GetLiveSchedule();
  ASSERT_TRUE(server.Set("escape_unicode", "1"));
  client->RequestLiveData();
  ASSERT_TRUE(WaitFor(window, WM_WEBDATA_READY, REQ_LIVE_SCHEDULE, 2));
  const LessonMap escaped = client->GetLiveSchedule();
  ASSERT_EQ(raw.size(), escaped.size());
  const LiveInfo& a = raw.begin()->second.front();
  const LiveInfo& b = escaped.begin()->second.front();
  EXPECT_EQ(TextOf(a.liveTitle), TextOf(b.liveTitle));
  // The first 8 bytes are the four two-byte GBK characters of the title's start.
  EXPECT_EQ(TextOf(b.liveTitle).substr(0, 8), Gbk("盘前早参"));
}

TEST_F(WebApiClient, ClassesAndAccountNames) {
  auto client = Client();
  client->RequestTeachers(window.hwnd());  // sets the reply window of code 5
  ASSERT_TRUE(WaitFor(window, WM_WEBDATA_READY, REQ_TEACHERS, 1));
  // Takes no window. Its reply goes to the window the teachers request set, and the user id comes
  // from the hook.
  client->RequestUserClazzes();
  ASSERT_TRUE(WaitFor(window, WM_WEBDATA_READY, REQ_USER_CLAZZES, 1));
  const auto clazzes = client->GetUserClazzes();
  ASSERT_EQ(clazzes.size(), 2u);
  EXPECT_EQ(TextOf(clazzes[0].classId), "C2026W01");
  EXPECT_EQ(TextOf(clazzes[0].courseName), Gbk("短线擒龙"));

  client->RequestClazzStockAccounts("C2026W01", window.hwnd());
  ASSERT_TRUE(WaitFor(window, WM_WEBDATA_READY, REQ_CLAZZ_ACCOUNTS, 1));
  const auto accounts = client->GetClazzStockAccounts();
  ASSERT_EQ(accounts.size(), 4u);
  EXPECT_EQ(accounts[0].stkAccount, 500123);
  EXPECT_EQ(TextOf(accounts[0].displayName), Gbk("张伟"));

  std::string name;
  // Before the account has been looked up by number, the name is the account number's digits and
  // the result is 0.
  EXPECT_EQ(client->GetAccountDisplayName(500131, name), 0);
  EXPECT_EQ(name, "500131");
  // An empty list sends no request, so only the second call reaches the server.
  client->RequestStockAccounts(window.hwnd(), {});
  client->RequestStockAccounts(window.hwnd(), {500131, 7});
  // The reply to the account lookup is told with WM_PAINT.
  ASSERT_TRUE(WaitFor(window, WM_PAINT, -1, 1));
  EXPECT_EQ(Requests("getStockAccountsByStkAccounts"), 1u) << "an empty list sends nothing";
  EXPECT_EQ(client->GetAccountDisplayName(500131, name), 1);
  EXPECT_EQ(name, Gbk("李小梅") + "31") << "the name the server gives replaces the class list's";
  EXPECT_EQ(client->GetAccountDisplayName(7, name), 1);
  // An account that was never asked for still gives 0.
  EXPECT_EQ(client->GetAccountDisplayName(8, name), 0);
}

TEST_F(WebApiClient, OpinionsAndShortVideos) {
  // The server returns 150 opinions, and the client keeps 100 of them.
  ASSERT_TRUE(server.Set("opinions", "150"));
  auto client = Client();
  client->SetOpinionsWindow(window.hwnd());
  client->SetVideoListWindow(window.hwnd());
  client->RequestOpinions();
  // The short-video list comes with the live data request, and is posted as WM_VIDEOLIST_READY to
  // the window set above.
  client->RequestLiveData();
  ASSERT_TRUE(WaitFor(window, WM_OPINIONS_READY, -1, 1));
  ASSERT_TRUE(WaitFor(window, WM_VIDEOLIST_READY, -1, 1));
  const auto opinions = client->GetOpinions();
  ASSERT_EQ(opinions.size(), 100u);
  EXPECT_EQ(opinions[0].userNickname, Gbk("股海老船长"));
  ASSERT_EQ(opinions[0].images.size(), 2u);
  EXPECT_EQ(opinions[0].images[0].thumbnailUrl,
            "http://127.0.0.1:" + std::to_string(server.port()) + "/opinion/thumb_00_0.png");
  // thumbnailPath is the picture folder and file name only, without the current folder in front.
  EXPECT_EQ(opinions[0].images[0].thumbnailPath, "/latestCoursePic/thumb_00_0.png");

  const VideoMap videos = client->GetCoursePageMap();
  // The videos are keyed by day, and five days are filled. Where a day has two videos, the later
  // one is kept.
  ASSERT_EQ(videos.size(), 5u);
  const VideoInfo& friday = std::prev(videos.end())->second;
  EXPECT_NE(friday.playUrl.find("vu=sv04b&"), std::string::npos) << "the later video of a day stays";
  EXPECT_EQ(friday.title, Gbk("昨日晚间10分钟解盘"));
}

TEST_F(WebApiClient, RefreshTimersRunWithTheirSettings) {
  using Clock = std::chrono::steady_clock;
  // Milliseconds since `t` on the steady clock, which wall-clock changes do not move.
  auto msSince = [](Clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count();
  };
  WebApiSettings s = Settings();
  s.liveDataIntervalMs = 500;
  s.opinionsFirstMs = 100;
  s.opinionsIntervalMs = 1000;
  auto client = Client(s);
  const auto start = Clock::now();
  // Three calls send three requests at once. The bound checked below shows they share one 500 ms
  // timer rather than arming three.
  client->RequestLiveData();
  client->RequestLiveData();
  client->RequestLiveData();
  client->RequestOpinions();
  auto schedules = [&] { return Requests("/live/currentWeekLives"); };
  auto opinions = [&] { return Requests("findLatestOpinions"); };

  // Timers never fire early and load only delays them, so these bounds hold on a busy machine:
  // with three timers armed, each tick would bring three requests.
  ASSERT_TRUE(PumpUntil([&] { return schedules() >= 4; }, 5000));
  EXPECT_GE(msSince(start), 500);
  // The third opinions request comes at the earliest 100 + 1000 ms after the start.
  ASSERT_TRUE(PumpUntil([&] { return schedules() >= 5 && opinions() >= 3; }, 8000));
  vqtest::PumpFor(50);
  const auto elapsed = msSince(start);
  EXPECT_GE(elapsed, 1100) << "opinions: at once, after 100 ms, then after 1000 ms more";
  // At most three immediate requests plus one per 500 ms elapsed. For example, 1180 ms allows at
  // most 3 + 2 = 5.
  EXPECT_LE(schedules(), 3u + static_cast<size_t>(elapsed / 500));
  // Each tick asks for the video list too, so the two counts end up equal.
  EXPECT_TRUE(PumpUntil([&] { return Requests("findByVideoByPageNo") == schedules(); }, 2000))
      << "each tick asks for both";
  // One immediate request, one at 100 ms, and one per 1000 ms after that. For example, 1180 ms
  // allows at most 2 + 1 = 3.
  EXPECT_LE(opinions(), 2u + static_cast<size_t>((elapsed - 100) / 1000));

  // After Shutdown, 100 ms lets requests already under way reach the server. 700 ms more is longer
  // than one schedule interval, so a running timer would show up.
  client->Shutdown();
  vqtest::PumpFor(100);
  const size_t after = server.Records("request").size();
  vqtest::PumpFor(700);
  EXPECT_EQ(server.Records("request").size(), after) << "no timer runs after the end";
}

TEST_F(WebApiClient, HotCoursesCodeFourComesOnceAfterTheStep) {
  WebApiSettings s = Settings();
  s.hotCourseStepMs = 800;
  WebApiHooks hooks = Hooks();
  std::atomic<int> fetched{0};
  // The fetch hook takes the place of the HTTP request, counting calls and returning an empty
  // result list.
  hooks.fetch = [&fetched](const std::string&) {
    ++fetched;
    return WebFetchResult{0, R"({"result":[]})"};
  };
  CThreadRequest client(s, std::move(hooks));
  client.RequestHotCourses(window.hwnd());
  // The second request completes while the step timer of the first is still pending.
  client.RequestHotCourses(window.hwnd());
  ASSERT_TRUE(WaitFor(window, WM_WEBDATA_READY, REQ_HOT_COURSES, 1));
  // Both fetches are done, yet only one code 4 notice comes, and only after the step.
  EXPECT_EQ(fetched, 2) << "both completed while the step was pending";
  vqtest::PumpFor(300);
  EXPECT_EQ(Count(window, WM_WEBDATA_READY, REQ_HOT_COURSES), 1u) << "a completion while the timer waits arms none";
  client.RequestHotCourses(window.hwnd());
  // A completion after the timer has fired arms a new one, which brings a second notice.
  ASSERT_TRUE(WaitFor(window, WM_WEBDATA_READY, REQ_HOT_COURSES, 2)) << "the next completion arms a new one";
}

TEST_F(WebApiClient, CoursePicturesAndSeriesReachTheMainWindow) {
  // A second server writes the series files into the temporary folder. Courses and pictures are
  // fetched from it.
  vqtest::StandIn shop("webapi_server.py", {"--write-series", dir.path()});
  ASSERT_TRUE(shop.ok());
  WebApiSettings s = Settings();
  s.pictureHost = s.courseHost = "127.0.0.1:" + std::to_string(shop.port());
  WebApiHooks hooks = Hooks();
  hooks.download = nullptr;  // the real download into the current folder
  CThreadRequest client(s, std::move(hooks));
  // Teachers are requested first, and the first course is expected to carry a teacher's name.
  client.RequestTeachers(window.hwnd());
  ASSERT_TRUE(WaitFor(window, WM_WEBDATA_READY, REQ_TEACHERS, 1));
  client.RequestHotCourses(window.hwnd());
  // Twenty kept courses give 40 notices: one per course and one per picture.
  ASSERT_TRUE(WaitFor(mainWindow, WM_COURSES_READY, -1, 40, 10000)) << "once per course and once per picture";
  EXPECT_EQ(Count(mainWindow, WM_SERIES_READY), 4u) << "once per category, the empty one too";

  const CourseMap courses = client.GetCourseMap();
  ASSERT_EQ(courses.size(), 8u);
  // Category keys of the course map begin with "1-".
  EXPECT_EQ(courses.begin()->first.substr(0, 2), "1-");
  size_t total = 0;
  for (const auto& [category, list] : courses) total += list.size();
  // The eight categories hold 20 courses. The course with an unknown category is not kept.
  EXPECT_EQ(total, 20u) << "the course of an unknown category is dropped";
  const CourseInfo& first = courses.begin()->second.front();
  EXPECT_EQ(TextOf(first.name), Gbk("股票账户开户与交易规则"));
  EXPECT_EQ(TextOf(first.teacherName), Gbk("王牧之"));
  EXPECT_EQ(TextOf(first.picturePath), dir.path() + "/latestCoursePic/K0001.png");

  size_t withPicture = 0;
  for (const auto& [category, list] : client.GetCourseMap())
    for (const CourseInfo& c : list) {
      EXPECT_TRUE(std::filesystem::exists(TextOf(c.picturePath))) << TextOf(c.picturePath);
      // A held picture has more than 8 bytes, so it holds more than a PNG signature.
      if (c.picture && c.picture->bytes.size() > 8) ++withPicture;
    }
  EXPECT_EQ(withPicture, 20u);
  // The dropped course's picture is never downloaded.
  EXPECT_FALSE(std::filesystem::exists(dir.File("latestCoursePic/K9999.png"))) << "unknown category, no download";

  const auto categories = client.GetSeriesList();
  ASSERT_EQ(categories.size(), 4u);
  // Series ids continue from 1050, so the fourth category is 1053.
  EXPECT_EQ(categories[3].id, 1053);
  EXPECT_EQ(TextOf(categories[0].className), Gbk("中枢理论"));
  const SeriesMap series = client.GetSeriesMap();
  ASSERT_EQ(series.at(Gbk("中枢理论")).size(), 3u);
  EXPECT_TRUE(series.at(Gbk("中枢理论"))[0].bitmap);
  EXPECT_EQ(series.at(Gbk("中枢理论"))[0].recommends.size(), 2u);
  EXPECT_TRUE(series.at(Gbk("风控体系")).empty());
}

// A window that keeps its own copy of the course map reads only what changed since it last read:
// each changed course once, as it is now; a new reply (or another client's map) starts it over.
TEST_F(WebApiClient, CourseChangesSinceAMarkHoldEachChangedCourseOnceAsItIsNow) {
  vqtest::StandIn shop("webapi_server.py", {"--write-series", dir.path()});
  ASSERT_TRUE(shop.ok());
  WebApiSettings s = Settings();
  s.pictureHost = s.courseHost = "127.0.0.1:" + std::to_string(shop.port());
  // The gate holds each real download until the test allows it, which keeps pictures from arriving
  // until the test asks for them.
  auto gate = std::make_shared<vqtest::DownloadGate>();
  WebApiHooks hooks = Hooks();
  hooks.download = vqtest::DownloadGate::Gated(gate, web::MakeHttpDownloader());
  CThreadRequest client(s, std::move(hooks));
  // `opened` is declared after the client, so it is destroyed first. The gate is then open before
  // the client's destructor waits on its workers.
  struct Opened {
    std::shared_ptr<vqtest::DownloadGate> gate;
    ~Opened() { gate->Allow(1 << 20); }  // no worker is left waiting when the client goes
  } opened{gate};
  // Lists the course ids of a change set in the order they were returned.
  auto flat = [](const CourseChanges& c) {
    std::vector<std::string> ids;
    for (const CourseChange& one : c.changed) ids.push_back(TextOf(one.course.courseId));
    return ids;
  };

  // An empty mark always means reset. With no reply yet, nothing has changed.
  const CourseChanges none = client.GetCourseChanges({});
  EXPECT_TRUE(none.reset);
  EXPECT_TRUE(none.changed.empty());
  client.RequestHotCourses(window.hwnd());
  // All 20 course notices arrive while every picture download is still held at the gate.
  ASSERT_TRUE(WaitFor(mainWindow, WM_COURSES_READY, -1, 20)) << "one notice per course";
  ASSERT_TRUE(PumpUntil([&] {  // each notice goes out just before its course is appended
    size_t n = 0;
    for (const auto& [category, list] : client.GetCourseMap()) n += list.size();
    return n == 20;
  }));
  const CourseChanges all = client.GetCourseChanges(none.mark);
  // A mark taken before the reply gives reset, because the map was replaced after it.
  EXPECT_TRUE(all.reset) << "the map was replaced since";
  const CourseMap map = client.GetCourseMap();
  std::vector<std::string> inMap;
  for (const auto& entry : map) {
    const auto& [category, list] = entry;
    for (size_t i = 0; i < list.size(); ++i) {
      inMap.push_back(TextOf(list[i].courseId));
      const auto at = std::find_if(all.changed.begin(), all.changed.end(),
                                   [&](const CourseChange& c) { return c.category == entry.first && c.index == i; });
      ASSERT_NE(at, all.changed.end()) << category << " " << i;
      EXPECT_EQ(TextOf(at->course.courseId), TextOf(list[i].courseId));
    }
  }
  EXPECT_EQ(flat(all), inMap) << "the whole map, in map order";
  ASSERT_EQ(inMap.size(), 20u);
  // No download has been let through yet, so no course has a picture.
  for (const CourseChange& c : all.changed) EXPECT_FALSE(c.course.picture);
  // Reading again with the latest mark returns nothing new and the same mark.
  const CourseChanges quiet = client.GetCourseChanges(all.mark);
  EXPECT_FALSE(quiet.reset);
  EXPECT_TRUE(quiet.changed.empty());
  EXPECT_EQ(quiet.mark, all.mark);

  // Three downloads are let through, which adds three picture notices: 20 + 3.
  gate->Allow(3);
  ASSERT_TRUE(WaitFor(mainWindow, WM_COURSES_READY, -1, 23));
  const CourseChanges three = client.GetCourseChanges(all.mark);
  EXPECT_FALSE(three.reset);
  ASSERT_EQ(three.changed.size(), 3u);
  std::vector<std::string> got = flat(three);
  std::sort(got.begin(), got.end());
  // Downloads may finish in any order, so the ids are sorted before comparing.
  EXPECT_EQ(got, (std::vector<std::string>{"K0001", "K0002", "K0003"})) << "the first three of the reply";
  for (const CourseChange& c : three.changed) EXPECT_TRUE(c.course.picture) << TextOf(c.course.courseId);
  // Appended, then given a picture: read from the start, still once each, with the picture.
  const CourseChanges again = client.GetCourseChanges({});
  EXPECT_EQ(flat(again), inMap);
  EXPECT_EQ(std::count_if(again.changed.begin(), again.changed.end(),
                          [](const CourseChange& c) { return !!c.course.picture; }),
            3);

  // Another client's mark is no mark here.
  CThreadRequest other(s, Hooks());
  // A mark taken from another client is not recognised, so it gives reset.
  EXPECT_TRUE(client.GetCourseChanges(other.GetCourseChanges({}).mark).reset);

  // The next reply starts over: a reader of the old one gets the whole new map.
  gate->Allow(1 << 20);
  ASSERT_TRUE(WaitFor(mainWindow, WM_COURSES_READY, -1, 40, 10000));
  // The next reply carries 12 courses, so its notices bring the total to 40 + 24.
  shop.Set("courses", "12");
  client.RequestHotCourses(window.hwnd());
  ASSERT_TRUE(WaitFor(mainWindow, WM_COURSES_READY, -1, 40 + 2 * 12, 10000));
  // A mark from the old map gives reset and the 12 new courses, each with its picture.
  const CourseChanges next = client.GetCourseChanges(three.mark);
  EXPECT_TRUE(next.reset);
  EXPECT_EQ(next.changed.size(), 12u);
  for (const CourseChange& c : next.changed) EXPECT_TRUE(c.course.picture) << TextOf(c.course.courseId);
}

TEST_F(WebApiClient, ACoursePictureThatIsNoPictureIsNotKept) {
  // The server sends an HTML page in place of K0003's picture.
  vqtest::StandIn shop("webapi_server.py", {"--write-series", dir.path(), "--fault", "fake_picture=1@K0003"});
  ASSERT_TRUE(shop.ok());
  WebApiSettings s = Settings();
  s.pictureHost = s.courseHost = "127.0.0.1:" + std::to_string(shop.port());
  WebApiHooks hooks = Hooks();
  hooks.download = nullptr;
  CThreadRequest client(s, std::move(hooks));
  client.RequestTeachers(window.hwnd());
  ASSERT_TRUE(WaitFor(window, WM_WEBDATA_READY, REQ_TEACHERS, 1));
  client.RequestHotCourses(window.hwnd());
  ASSERT_TRUE(WaitFor(mainWindow, WM_COURSES_READY, -1, 40, 10000));
  EXPECT_TRUE(std::filesystem::exists(dir.File("latestCoursePic/K0002.png")));
  // The file that is no picture is not left on disk.
  EXPECT_FALSE(std::filesystem::exists(dir.File("latestCoursePic/K0003.png"))) << "an HTML page as K0003.png";
  size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.File("latestCoursePic"))) {
    (void)entry;
    ++files;
  }
  // Twenty courses, minus K0003, give 19 files.
  EXPECT_EQ(files, 19u) << "nothing else left behind";
  for (const auto& [category, list] : client.GetCourseMap())
    for (const CourseInfo& c : list) {
      if (TextOf(c.courseId) == "K0003") {
        // The course is still kept, but without a picture in memory.
        EXPECT_FALSE(c.picture);
      }
    }
}

TEST_F(WebApiClient, PictureNamesFromTheServerStayInTheirFolder) {
  WebApiHooks hooks = Hooks();
  std::vector<std::string> written;
  // Records the final path and reports success, so the path the client chose can be checked.
  hooks.download = [&written](const std::string&, const std::string& folder, std::string& path) {
    path = folder + path;
    written.push_back(path);
    return 0;
  };
  hooks.fetch = [](const std::string&) {
    // The first name climbs out of the folder with "../". The second name reduces to nothing.
    return WebFetchResult{
        0, R"({"result":[{"classifyTypeId":"AEF483BE58938D4C30EC15121795DA3C","photoUrl":"../../../x/evil.png"},)"
           R"({"classifyTypeId":"AEF483BE58938D4C30EC15121795DA3C","photoUrl":"a/.."}]})"};
  };
  CThreadRequest client(Settings(), std::move(hooks));
  client.RequestHotCourses(window.hwnd());
  ASSERT_TRUE(WaitFor(mainWindow, WM_COURSES_READY, -1, 4));
  ASSERT_TRUE(WaitFor(window, WM_WEBDATA_READY, REQ_HOT_COURSES, 1));
  ASSERT_EQ(written.size(), 1u) << "a name that is no name downloads nothing";
  // Only the file name is kept, placed in latestCoursePic under the current folder.
  EXPECT_EQ(written[0], dir.path() + "/latestCoursePic/evil.png");
}

// The start of a PNG file announcing width x height, `size` bytes long: its header, then the head
// of a picture data chunk that the rest fills. Enough for a reader of the header; nothing decodes.
std::string PngAnnouncing(std::uint32_t width, std::uint32_t height, std::size_t size) {
  // Writes `v` as four bytes, most significant first, as PNG lengths and sizes are stored.
  auto be32 = [](std::uint32_t v) {
    return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                       static_cast<char>(v)};
  };
  // The CRC-32 of PNG chunks, bit by bit. `0u - (c & 1u)` is all ones when the low bit is set and
  // zero otherwise.
  auto crc = [](const std::string& bytes) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : bytes) {
      c ^= b;
      for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return c ^ 0xFFFFFFFFu;
  };
  // The IHDR data: width, height, bit depth 8, colour type 2, and zero for compression, filter and
  // interlace.
  const std::string ihdr = "IHDR" + be32(width) + be32(height) + std::string("\x08\x02\x00\x00\x00", 5);
  // The signature, the IHDR length of 13, the chunk itself and its CRC.
  std::string png = "\x89PNG\r\n\x1a\n" + be32(13) + ihdr + be32(crc(ihdr));
  // The bytes left for IDAT data after its 8 bytes of length and type. This is zero when `size`
  // leaves no room.
  const std::size_t fill = size > png.size() + 8 ? size - png.size() - 8 : 0;
  png += be32(static_cast<std::uint32_t>(fill)) + "IDAT";
  // Pads with zero bytes up to `size`, or cuts the string down if the header alone is longer.
  png.resize(size, '\0');
  return png;
}

// A photo is held only when it is no larger than its place can show and within the byte limits:
// one course list cannot make the client hold hundreds of megabytes of pictures.
TEST_F(WebApiClient, CoursePhotosAreHeldOnlyWithinTheirLimits) {
  struct Photo {
    std::string name;
    std::string bytes;
    bool held;
  };
  // Each photo has a name, its bytes, and whether the client should keep it. The first four each
  // test one limit on their own: dimensions, width, and bytes per picture.
  std::vector<Photo> photos = {
      {"small.png", PngAnnouncing(600, 400, 10000), true},
      {"huge.png", PngAnnouncing(4000, 4000, 62000), false},  // tens of kilobytes, 61 MiB decoded
      {"wide.png", PngAnnouncing(231 * 8 + 1, 100, 10000), false},
      {"heavy.png", PngAnnouncing(600, 400, web::kMaxCoursePictureBytes + 1), false},
  };
  // Then photos of 3.9 MiB each, until the list's budget of 64 MiB is spent.
  const std::size_t each = 39 * (1u << 20) / 10;
  // small.png is held first, so its 10000 bytes count against the budget.
  std::size_t spent = 10000;
  for (int i = 0; i < 18; ++i) {
    // A photo is held while the running total stays within the budget. With a 64 MiB budget, 10000
    // + 16 × 4089446 = 65441136 fits, and a seventeenth photo would pass it.
    const bool fits = spent + each <= web::kCoursePictureBudget;
    if (fits) spent += each;
    photos.push_back({"b" + std::to_string(i) + ".png", PngAnnouncing(600, 400, each), fits});
  }
  // The last photo must fall past the budget, or the limit would go untested.
  ASSERT_FALSE(photos.back().held) << "the budget is reached";
  // Every photo sits under one category, at "p/" plus its name.
  std::string reply = R"({"result":[)";
  for (std::size_t i = 0; i < photos.size(); ++i)
    reply += std::string(i ? "," : "") + R"({"classifyTypeId":"AEF483BE58938D4C30EC15121795DA3C","photoUrl":"p/)" +
             photos[i].name + R"("})";
  reply += "]}";
  WebApiHooks hooks = Hooks();
  // Matches the address's ending to a photo name and writes that photo's bytes. Any other address
  // gets 404.
  hooks.download = [&photos](const std::string& url, const std::string& folder, std::string& path) {
    path = folder + path;
    for (const Photo& p : photos)
      if (url.size() >= p.name.size() && url.compare(url.size() - p.name.size(), p.name.size(), p.name) == 0) {
        std::filesystem::create_directories(folder);
        std::ofstream(path, std::ios::binary) << p.bytes;
        return 0;
      }
    return 404;
  };
  hooks.fetch = [&reply](const std::string&) { return WebFetchResult{0, reply}; };
  CThreadRequest client(Settings(), std::move(hooks));
  client.RequestHotCourses(window.hwnd());
  // Two notices per photo: one for the course and one for its picture.
  ASSERT_TRUE(WaitFor(mainWindow, WM_COURSES_READY, -1, 2 * photos.size(), 30000))
      << "once per course and once per picture";
  std::size_t checked = 0;
  for (const auto& [category, list] : client.GetCourseMap())
    for (const CourseInfo& c : list) {
      const std::string path = TextOf(c.picturePath);
      // Matching on "/" plus the name keeps "b1.png" from matching a path that ends in "/b11.png".
      // The size check leaves room for the slash.
      for (const Photo& p : photos)
        if (path.size() > p.name.size() &&
            path.compare(path.size() - p.name.size() - 1, std::string::npos, "/" + p.name) == 0) {
          EXPECT_EQ(static_cast<bool>(c.picture), p.held) << p.name;
          ++checked;
        }
    }
  // Every photo was found in exactly one course.
  EXPECT_EQ(checked, photos.size());
}

TEST_F(WebApiClient, InstalledProgramsAreScannedOnceAndFixed) {
  // Both folders sit under the temporary folder. Only the x86 folder's "there" program exists.
  const std::string x86 = dir.File("Program Files (x86)");
  const std::string plain = dir.File("Program Files");
  std::filesystem::create_directories(x86 + "/there");
  std::ofstream(x86 + "/there/TdxW") << "x";
  WebApiHooks hooks = Hooks();
  // The scan hook supplies two shortcuts: one whose target exists and one whose target does not.
  hooks.scanShortcuts = [&](std::vector<QuoteProgramEntry>& list) {
    QuoteProgramEntry a{}, b{};
    web::CopyText(a.name, "通达信");
    web::CopyText(a.target, x86 + "/there/TdxW");
    web::CopyText(b.name, "同花顺");
    web::CopyText(b.target, x86 + "/gone/hexin");
    list = {a, b};
  };
  CThreadRequest client(Settings(), std::move(hooks));
  // The scan runs on its own thread, which is joined before the results are read.
  std::thread(ShortcutScanThread, &client).join();
  const auto programs = client.GetInstalledPrograms();
  ASSERT_EQ(programs.size(), 2u);
  EXPECT_EQ(TextOf(programs[0].target), x86 + "/there/TdxW") << "an existing x86 path stays";
  // A target under "Program Files (x86)" that does not exist is moved to the same path under
  // "Program Files".
  EXPECT_EQ(TextOf(programs[1].target), plain + "/gone/hexin");
  EXPECT_EQ(TextOf(programs[1].name), Gbk("同花顺"));
}

TEST_F(WebApiClient, FailedTeachersAndHotCoursesAreToldToo) {
  ASSERT_TRUE(server.Set("http_500", "1"));
  auto client = Client();
  client->RequestTeachers(window.hwnd());
  // A failed teachers request is told with REQ_TEACHERS_FAILED instead of REQ_TEACHERS.
  ASSERT_TRUE(WaitFor(window, WM_WEBDATA_READY, REQ_TEACHERS_FAILED, 1));
  client->RequestHotCourses(window.hwnd());
  ASSERT_TRUE(WaitFor(window, WM_WEBDATA_READY, REQ_HOT_COURSES, 1)) << "code 4 follows a failure as well";
  EXPECT_EQ(Count(window, WM_WEBDATA_READY, REQ_TEACHERS), 0u);
  const std::string log = LogText();
  // Both failures are logged with status 500 and a message of their own.
  EXPECT_NE(log.find(Gbk("  错误ID: 500   返回的老师信息为空\n")), std::string::npos) << log;
  EXPECT_NE(log.find(Gbk("  错误ID: 500   返回的推荐课程信息为空\n")), std::string::npos) << log;
}

TEST_F(WebApiClient, LessonsOneToNineteenMinutesAheadAreAnnouncedOnceEach) {
  const int64_t now = 1772416800;  // 2026-03-02 10:00 in Shanghai
  std::string at;
  // Lessons begin 59, 60, 1199, 1200 and 3000 seconds ahead, written in milliseconds. Only 60 and
  // 1199 fall within one to nineteen minutes, so two reminders are expected.
  for (int64_t ahead : {59, 60, 1199, 1200, 3000}) at += (at.empty() ? "" : ",") + std::to_string((now + ahead) * 1000);
  ASSERT_TRUE(server.Set("lessons_at", at));
  WebApiHooks hooks = Hooks();
  // The client reads the fixed `now`, so which lessons are near and the start day do not depend on
  // the clock.
  hooks.now = [now] { return now; };
  CThreadRequest client(Settings(), hooks);
  EXPECT_EQ(client.StartDay(), 20260302);

  std::vector<NoticeRecord> notices;
  mainWindow.onMessage = [&](const vqtest::RecordedMessage& m) {
    // wParam points to the client's record, so the record is copied out while the message is
    // handled.
    if (m.msg == WM_PUSH_NOTICE) notices.push_back(*reinterpret_cast<const NoticeRecord*>(m.wParam));
    return LRESULT{0};
  };
  client.AddRequestListener(window.hwnd(), 0);
  client.RequestLiveData();
  ASSERT_TRUE(WaitFor(window, WM_WEBDATA_READY, REQ_LIVE_SCHEDULE, 1));
  ASSERT_TRUE(PumpUntil([&] { return notices.size() >= 2; }, 2000));
  vqtest::PumpFor(50);
  ASSERT_EQ(notices.size(), 2u);
  EXPECT_STREQ(notices[0].lessonId, "X1") << "each reminder is its own copy";
  EXPECT_STREQ(notices[1].lessonId, "X2");
  // The second lesson begins 1199 s after 10:00, so its start shows as 10:19.
  EXPECT_EQ(notices[1].runs[2].text, "10:19 ~ 11:04");
  LiveInfo found{};
  // A matching id gives a non-zero result and fills `found`.
  EXPECT_EQ(client.FindLiveInfo("X2", found), 2);
  EXPECT_STREQ(notices[1].actionText, found.url);
  EXPECT_NE(std::string(found.url).find("&nickName=vq10086"), std::string::npos);

  // Ids with the "room" or "vod" prefix find the lesson too.
  EXPECT_EQ(client.FindLiveInfo("roomX3", found), 3);
  EXPECT_STREQ(found.liveId, "X3");
  EXPECT_EQ(client.FindLiveInfo("vodX2", found), 2);
  LiveInfo untouched{};
  untouched.liveStatus = 77;
  // With no match the result is 0, and `found` is left as it was.
  EXPECT_EQ(client.FindLiveInfo("nothing", untouched), 0);
  EXPECT_EQ(untouched.liveStatus, 77);
}

TEST_F(WebApiClient, WorkersOutliveTheClientWithoutTouchingFreedStores) {
  struct Gate {
    std::mutex m;
    std::condition_variable cv;
    bool entered = false, open = false;
  };
  auto gate = std::make_shared<Gate>();
  // `watch` expires only when the fetch hook's copy of the gate is freed along with the client's
  // stores.
  std::weak_ptr<Gate> watch = gate;
  WebApiHooks hooks = Hooks();
  // Blocks the worker inside fetch until the test opens the gate, then returns a one-lesson
  // schedule.
  hooks.fetch = [gate](const std::string&) {
    std::unique_lock<std::mutex> lock(gate->m);
    gate->entered = true;
    gate->cv.notify_all();
    gate->cv.wait(lock, [&] { return gate->open; });
    return WebFetchResult{0, R"([{"value":[{"liveId":"A","beginTime":1772416800000}]}])"};
  };
  {
    CThreadRequest client(Settings(), std::move(hooks));
    client.AddRequestListener(window.hwnd(), 0);
    client.RequestLiveData();
    // The client is destroyed at the end of this block while its worker is still blocked in fetch.
    std::unique_lock<std::mutex> lock(gate->m);
    gate->cv.wait(lock, [&] { return gate->entered; });
  }
  {
    std::lock_guard<std::mutex> lock(gate->m);
    // The gate is opened only after the client is gone, so the worker finishes against freed
    // client state.
    gate->open = true;
  }
  gate->cv.notify_all();
  // The test's own reference is dropped, leaving only the hook's copy to keep the gate alive.
  gate.reset();
  ASSERT_TRUE(PumpUntil([&] { return watch.expired(); }, 3000)) << "the last worker frees the stores";
  vqtest::PumpFor(20);
  // The worker that finished after the end tells no listener.
  EXPECT_EQ(Count(window, WM_WEBDATA_READY), 0u) << "nothing is posted after the end";
}

namespace {

// A fetch that holds each request at the gate until the test opens it, counting the requests and
// how many were in flight at once.
struct FetchGate {
  std::mutex m;
  std::condition_variable cv;
  int entered = 0, inFlight = 0, maxInFlight = 0;
  bool open = false;

  // Captures its own shared pointer, so the gate outlives the client and any worker still waiting
  // in it.
  WebFetcher Fetcher(std::shared_ptr<FetchGate> self, std::string body) {
    return [self = std::move(self), body = std::move(body)](const std::string&) {
      std::unique_lock<std::mutex> lock(self->m);
      ++self->entered;
      // inFlight is counted on entry, and maxInFlight keeps the highest count seen.
      self->maxInFlight = std::max(self->maxInFlight, ++self->inFlight);
      self->cv.notify_all();
      self->cv.wait(lock, [&] { return self->open; });
      --self->inFlight;
      return WebFetchResult{0, body};
    };
  }
  // Blocks the test until at least `n` fetches have begun.
  void WaitEntered(int n) {
    std::unique_lock<std::mutex> lock(m);
    cv.wait(lock, [&] { return entered >= n; });
  }
  void Open() {
    {
      std::lock_guard<std::mutex> lock(m);
      open = true;
    }
    cv.notify_all();
  }
  int Entered() {
    std::lock_guard<std::mutex> lock(m);
    return entered;
  }
};

}  // namespace

TEST_F(WebApiClient, GettersAndListenersDoNotWaitForARequestInFlightOfTheirGroup) {
  auto gate = std::make_shared<FetchGate>();
  WebApiHooks hooks = Hooks();
  hooks.fetch = gate->Fetcher(gate, "reply");
  CThreadRequest client(Settings(), std::move(hooks));
  // The fetch hook takes the place of the network, so nothing is sent to port 1.
  client.RequestLogin("http://127.0.0.1:1/acct/dl", window.hwnd());
  client.RequestGuestNumber(window.hwnd());  // the same group: waits for the login
  // The login is now blocked in fetch, and the guest request is queued behind it.
  gate->WaitEntered(1);

  // The getters run on another thread. If any of them waited for the group's request, it would
  // block until Open and wait_for would time out.
  auto copies = std::async(std::launch::async, [&] {
    int status = -1;
    client.GetLoginReply(&status);
    client.GetLiveSchedule();
    client.GetClazzStockAccounts();
    client.AddRequestListener(mainWindow.hwnd(), 1);
    client.RemoveRequestListener(mainWindow.hwnd());
    LiveInfo found{};
    client.FindLiveInfo("x", found);
    return status;
  });
  const bool returned = copies.wait_for(std::chrono::seconds(3)) == std::future_status::ready;
  vqtest::PumpFor(100);  // time for the second request to reach its GET if nothing held it back
  // Read before Open, so it counts only the fetches that began while the login was still held.
  const int enteredWhileFirstInFlight = gate->Entered();
  gate->Open();
  EXPECT_TRUE(returned) << "a getter waited for the GET";
  // A request still in flight reports status 0.
  EXPECT_EQ(copies.get(), 0) << "the status of a request in flight";
  EXPECT_EQ(enteredWhileFirstInFlight, 1) << "requests of a group still run one after the other";

  ASSERT_TRUE(WaitFor(window, WM_WEBDATA_READY, REQ_LOGIN, 1));
  ASSERT_TRUE(WaitFor(window, WM_WEBDATA_READY, REQ_GUEST_NUMBER, 1));
  // The two requests of one group never ran at the same time.
  EXPECT_EQ(gate->maxInFlight, 1);
  EXPECT_EQ(client.GetLoginReply(), "reply");
  EXPECT_EQ(client.GetGuestReply(), "reply");
}

TEST_F(WebApiClient, WorkersQueuedForTheirGroupSendNothingAfterShutdown) {
  auto gate = std::make_shared<FetchGate>();
  // Captured by the userId hook, so it is freed only when the client's hooks are freed.
  auto stores = std::make_shared<int>(0);  // freed with the client's stores, after the last worker
  std::weak_ptr<int> watch = stores;
  WebApiHooks hooks = Hooks();
  hooks.fetch = gate->Fetcher(gate, "reply");
  hooks.userId = [stores] { return std::string("U20260001"); };
  // The test keeps only a weak reference to it.
  stores.reset();
  {
    CThreadRequest client(Settings(), std::move(hooks));
    client.RequestLogin("http://127.0.0.1:1/acct/dl", window.hwnd());
    // The first login is in fetch before the other two are queued behind it.
    gate->WaitEntered(1);
    client.RequestGuestNumber(window.hwnd());
    client.RequestLogin("http://127.0.0.1:1/acct/dl", window.hwnd());
    vqtest::PumpFor(50);  // the two wait for the first
    // Shutdown runs, then the destructor at the end of the block, while two workers are still
    // queued.
    client.Shutdown();
  }
  gate->Open();
  ASSERT_TRUE(PumpUntil([&] { return watch.expired(); }, 3000)) << "every worker ended";
  // Only the request that was already in fetch reached it. The queued ones sent nothing.
  EXPECT_EQ(gate->Entered(), 1) << "only the request already in flight was sent";
  vqtest::PumpFor(20);
  EXPECT_EQ(Count(window, WM_WEBDATA_READY), 0u);
}
