// The stand-in web API's other paths, which the login, trading and feedback code reach with the
// shared HTTP helpers: account binding, device unbind and the feedback form's HTTP/1.0 POST.
#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "comm/util/HttpUtil.h"
#include "comm/util/Md5.h"
#include "comm/util/TextUtil.h"
#include "comm/web/LessonReminder.h"
#include "comm/web/ScheduleDay.h"
#include "comm/web/ScheduleReply.h"
#include "comm/web/WebApiSettings.h"
#include "comm/web/WebRequestUrl.h"
#include "tests/support/standin.h"

TEST(WebApiStandIn, BindUnbindAndFeedbackAreAnsweredAndRecorded) {
  vqtest::StandIn server("webapi_server.py");
  ASSERT_TRUE(server.ok());
  const std::string host = "127.0.0.1:" + std::to_string(server.port());
  int status = 0;
  std::string text;
  ASSERT_TRUE(
      HttpGetText(status, "http://" + host + "/stock/account/bind?userId=U1&&stkAccount=7&&stkAccountGroup=3", text));
  EXPECT_NE(text.find("\"status\": 1"), std::string::npos);
  text.clear();
  ASSERT_TRUE(HttpGetText(status,
                          "http://" + host +
                              "/vq/api/device/unbind?clientIdentity=0A0B0C0D0E0F&clientType=4"
                              "&deviceIp=10.0.0.2&assignedChannel=5",
                          text));
  EXPECT_NE(text.find("\"status\": 1"), std::string::npos);

  // The content is encoded once here. The sign covers this once-encoded text, while the body
  // encodes it a second time.
  const std::string once = UrlEncode("老师讲得好 a+b");
  // Keys and values are joined with no separators, keys in alphabetical order, with the secret
  // appended at the end.
  const std::string signText = "appId180666clientType4content" + once + "userIdU1" + WebApiSettings().secret180666;
  unsigned char digest[16];
  Md5Digest(signText.data(), signText.size(), digest);
  const std::string body =
      "appId=180666&clientType=4&content=" + UrlEncode(once.c_str()) + "&userId=U1&sign=" + Md5ToHex(digest);
  char reply[1024] = {};
  ASSERT_EQ(HttpPostForm(host, "/feedback/addOneFeedback", body, reply), 1);
  EXPECT_NE(std::string(reply).find("\"status\": 1"), std::string::npos) << reply;

  // Indexes 0 and 2 assume records arrive in send order: binding, unbind, feedback.
  const auto records = server.WaitForRecords("request", 3);
  ASSERT_EQ(records.size(), 3u);
  EXPECT_TRUE(records[0]["sign_ok"].isNull()) << "the binding is unsigned";
  EXPECT_EQ(records[2]["method"].asString(), "POST");
  EXPECT_EQ(records[2]["version"].asString(), "HTTP/1.0");
  EXPECT_EQ(records[2]["body"].asString(), body);
  EXPECT_TRUE(records[2]["sign_ok"].asBool()) << "signed over the once-encoded content";
}

// The walk answers a lesson's reminder with its replay: whatever the hour, the replay's must be the
// one reminder the client raises. The school's clock is set to the minutes around each regular
// lesson's start (08:50, 11:35, 15:10, 19:30) and around midnight.
TEST(WebApiStandIn, TheRemindedReplayIsTheOneReminderAtAnyHour) {
  vqtest::StandIn server("webapi_server.py", {"--fault", "reminded_replay=1"});
  ASSERT_TRUE(server.ok());
  WebApiSettings settings;
  settings.webHost = "http://127.0.0.1:" + std::to_string(server.port());
  // Clocks near midnight come first. Then each start gets clocks at start minus before minutes;
  // for example 530 minus 21 gives 509, which is "08:29", and minus -1 gives "08:51".
  std::vector<std::string> clocks = {"23:57", "23:59", "00:01", "03:00"};
  for (int start : {8 * 60 + 50, 11 * 60 + 35, 15 * 60 + 10, 19 * 60 + 30}) {
    for (int before : {21, 20, 19, 10, 6, 5, 4, 1, 0, -1}) {
      char clock[16];
      std::snprintf(clock, sizeof clock, "%02d:%02d", (start - before) / 60, (start - before) % 60);
      clocks.push_back(clock);
    }
  }
  for (const std::string& clock : clocks) {
    SCOPED_TRACE(clock);
    ASSERT_TRUE(server.Set("clock", clock));
    int status = 0;
    std::string text;
    // The schedule is fetched again for every clock, because the server's reply depends on the
    // clock just set.
    ASSERT_TRUE(HttpGetText(status, web::RequestAddress(settings, REQ_LIVE_SCHEDULE), text));
    LessonMap lessons;
    std::vector<LiveTeacherInfo> teachers;
    ASSERT_TRUE(web::ParseLiveSchedule(text, "", lessons, teachers));
    const std::time_t now = std::time(nullptr);
    const auto due = web::LessonsToRemind(lessons[web::ScheduleDay(now)], now);
    // On failure, the second due lesson's id is printed to show the extra reminder.
    ASSERT_EQ(due.size(), 1u) << (due.size() > 1 ? due[1].liveId : "");
    // rfind('R', 0) returns 0 only when the id starts with 'R'.
    EXPECT_EQ(std::string(due[0].liveId).rfind('R', 0), 0u) << due[0].liveId;
  }
}
