// Which lessons get a reminder, and what the reminder says.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "comm/web/FixedText.h"
#include "comm/web/LessonReminder.h"

namespace {

// In seconds; lesson times are built from it by multiplying by 1000.
constexpr int64_t kNow = 1772416800;  // 2026-03-02 10:00:00 in Shanghai

// Builds a 40-minute (2400 s) lesson beginning at the given second, with both times stored in
// milliseconds.
LiveInfo LessonAt(int64_t beginSeconds, const char* id) {
  LiveInfo l{};
  web::CopyText(l.liveId, id);
  web::CopyText(l.liveTitle, "午间复盘：量价关系实战");
  web::CopyText(l.url, "http://live/r?token=k&nickName=vq1");
  l.beginTime = beginSeconds * 1000;
  l.endTime = (beginSeconds + 2400) * 1000;
  return l;
}

}  // namespace

// A lesson is due when it begins at least 60 and fewer than 1200 seconds after now: 59 s and 1200
// s fall outside, 60 s and 1199 s inside. Past lessons, and ones an hour or a day away, are never
// due.
TEST(WebApiReminder, OneToNineteenWholeMinutesAhead) {
  struct {
    int64_t ahead;
    bool reminded;
  } cases[] = {{59, false}, {60, true},    {61, true},          {19 * 60 + 59, true}, {20 * 60, false},
               {0, false},  {-120, false}, {3600 + 120, false}, {-86400 + 120, false}};
  for (const auto& c : cases)
    EXPECT_EQ(web::NeedsReminder((kNow + c.ahead) * 1000, kNow), c.reminded) << c.ahead << " s ahead";
  // 60999 ms ahead counts as 60 s.
  EXPECT_TRUE(web::NeedsReminder((kNow + 60) * 1000 + 999, kNow)) << "milliseconds are cut, not rounded";
}

TEST(WebApiReminder, TheNoticeOpensTheLesson) {
  // With Shanghai as the zone, the lesson 300 s after 10:00 shows as 10:05, and its end 2700 s
  // after 10:00 shows as 10:45.
  setenv("TZ", "Asia/Shanghai", 1);
  tzset();
  WebApiSettings settings;
  const std::vector<LiveInfo> lessons = {LessonAt(kNow + 30, "a"), LessonAt(kNow + 300, "b"),
                                         LessonAt(kNow + 900, "c")};
  // Lesson a, 30 s ahead, is too close; b (300 s) and c (900 s) are due, in the order given.
  const auto due = web::LessonsToRemind(lessons, kNow);
  ASSERT_EQ(due.size(), 2u);
  EXPECT_EQ(web::TextOf(due[0].liveId), "b");

  const NoticeRecord n = web::BuildLessonReminder(due[0], settings);
  ASSERT_EQ(n.runs.size(), 3u);
  EXPECT_EQ(n.runs[0].text, "霁岚直播即将开始");
  EXPECT_EQ(n.runs[0].style, 3);
  EXPECT_EQ(n.runs[0].colour, 0x0000FFu);
  EXPECT_EQ(n.runs[1].text, "午间复盘：量价关系实战");
  EXPECT_EQ(n.runs[1].colour, settings.reminderTitleColour);
  EXPECT_EQ(n.runs[2].text, "10:05 ~ 10:45");
  EXPECT_EQ(n.runs[2].style, 1);
  // Action code 1 goes with the lesson's address as the action text.
  EXPECT_EQ(n.actionCode, 1);
  EXPECT_STREQ(n.lessonId, "b");
  EXPECT_STREQ(n.buttonText, "进入直播");
  EXPECT_STREQ(n.caption, "霁岚炒股消息");
  EXPECT_STREQ(n.actionText, "http://live/r?token=k&nickName=vq1");
}
