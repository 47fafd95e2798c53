// The live-lesson module's pure parts: replay-bar times and seeking (64-bit), the volume steps,
// chat rows, question ids, the history file, safe file names, the lesson list's extra row and
// announcement, the day strip and the layouts.
#include <gtest/gtest.h>

#include <cstring>
#include <ctime>

#include "lessons/live/CChatContentDlg.h"
#include "lessons/live/CCourseDlg.h"
#include "lessons/live/CLiveChatContentDlg.h"
#include "lessons/live/CLiveView.h"
#include "lessons/live/CLiveWidowDlg.h"
#include "lessons/live/CZbFrameDlg.h"
#include "lessons/live/ChatLine.h"
#include "lessons/live/LiveFiles.h"
#include "lessons/live/ReplayMath.h"
#include "platform/sys/codepage.h"
#include "tests/support/machine_zone.h"

namespace {

LiveInfo Lesson(int status, const char* id = "L1") {
  LiveInfo l;
  // Zeroing the whole struct first leaves every text field an empty string, with the status and id
  // then set on top.
  std::memset(&l, 0, sizeof l);
  l.liveStatus = status;
  std::strcpy(l.liveId, id);
  return l;
}

// Milliseconds of an hour of the school's (Shanghai's) day: the lesson list's days are the school's.
int64_t SchoolMs(int y, int m, int d, int hh) { return vqtest::ShanghaiSeconds(y, m, d, hh) * 1000; }

TEST(ReplayTimes, PositionAndDurationTexts) {
  struct Case {
    int64_t ms;
    const char* position;
  };
  // Times are truncated and never rounded, so 9,999 ms is "00:09"; minutes do not roll over into
  // hours, so 7,200,000 ms is "120:00".
  const Case cases[] = {{0, "00:00"},     {9999, "00:09"},   {10000, "00:10"},  {59999, "00:59"},
                        {60000, "01:00"}, {600000, "10:00"}, {609000, "10:09"}, {7200000, "120:00"}};
  for (const Case& c : cases) EXPECT_EQ(PositionText(c.ms), c.position) << c.ms;
  EXPECT_EQ(DurationText(7200000), "120:00");
  EXPECT_EQ(DurationText(65000), "01:05");
}

TEST(ReplaySeek, SixtyFourBitArithmeticAndNoDivisionByAnEmptyBar) {
  const int64_t twoHours = 7200000;
  // 90% along a 600-pixel bar of a 2-hour replay: 6,480,000 ms. In 32 bits the product
  // 540 * 7,200,000 overflows and the seek lands before the start.
  EXPECT_EQ(SeekPosition(100 + 540, 100, 600, twoHours), 6480000);
  // 599 of 600 pixels along a 2-hour replay gives 599 × 7,200,000 / 600 = 7,188,000 ms.
  EXPECT_EQ(SeekPosition(100 + 599, 100, 600, twoHours), 7188000);
  EXPECT_EQ(SeekPosition(105, 100, 600, twoHours), 0) << "the first 10 pixels seek to the start";
  EXPECT_EQ(SeekPosition(110, 100, 600, twoHours), 0);
  // A bar of zero or negative width seeks to 0 rather than dividing by it.
  EXPECT_EQ(SeekPosition(200, 100, 0, twoHours), 0);
  EXPECT_EQ(SeekPosition(200, 100, -5, twoHours), 0);
  // The thumb moves over the bar's width less 10, so 90% of the way is 0.9 × 590 = 531 px from the
  // left; with a zero duration the thumb stays at the left edge.
  EXPECT_EQ(ThumbLeft(100, 600, 6480000, twoHours), 100 + 531);
  EXPECT_EQ(ThumbLeft(100, 600, 5, 0), 100);
}

TEST(ReplaySeek, TheThumbStaysOnItsBar) {
  const int64_t hour = 3600000;
  struct Case {
    int64_t position;
    int left;
  } cases[] = {{hour, 100 + 590}, {hour + 60000, 100 + 590}, {3 * hour, 100 + 590}, {-5000, 100}};
  // A position past the end pins the thumb at left + 590, and a negative one pins it at the left
  // edge.
  for (const Case& c : cases) EXPECT_EQ(ThumbLeft(100, 600, c.position, hour), c.left) << c.position;
  EXPECT_EQ(ThumbLeft(100, 4, hour / 2, hour), 100) << "a bar narrower than the thumb";
  // A drag past either end of the bar.
  EXPECT_EQ(ClampThumb(100 + 900, 100, 600), 100 + 590);
  EXPECT_EQ(ClampThumb(40, 100, 600), 100);
  EXPECT_EQ(ClampThumb(300, 100, 600), 300);
}

TEST(VolumePane, KnobPlacesAndStepsStayInRange) {
  // Step 5 puts the knob 70 px above the bottom, and step 0 puts it 8 px above; for step 2 the
  // result is 80 − 16 − 8 − 8.8 = 47.2, truncated to 47.
  EXPECT_EQ(KnobTop(80, 5), 80 - 70);
  EXPECT_EQ(KnobTop(80, 0), 80 - 8);
  EXPECT_EQ(KnobTop(80, 2), static_cast<int>(80 - 16 - 8 - 8.8));
  struct Case {
    int y, step;
  };
  // y values at or below the bottom, down to 400, give step 0, and values far above the track give
  // step 5, so the step always stays within 0..5.
  const Case cases[] = {{80, 0}, {76, 0}, {72, 1}, {55, 2}, {42, 3}, {30, 4}, {18, 5}, {0, 5}, {-500, 5}, {400, 0}};
  for (const Case& c : cases) EXPECT_EQ(StepAt(80, c.y), c.step) << c.y;
}

TEST(ChatRows, OneLineTextsAndTextsWithLineFeeds) {
  const int S = 200;
  EXPECT_EQ(ChatTextRows({190}, S), 1);
  EXPECT_EQ(ChatTextRows({191}, S), 2) << "wider than S - 10, less than S: 0 + 2";
  EXPECT_EQ(ChatTextRows({400}, S), 2) << "an exact multiple takes the quotient";
  EXPECT_EQ(ChatTextRows({401}, S), 4) << "otherwise two more than the quotient";
  // Pieces 50 and 450: 1 + 3, plus the last piece's 3, plus 1.
  EXPECT_EQ(ChatTextRows({50, 450}, S), 8);
  // A zero row width yields one row instead of a division by zero.
  EXPECT_EQ(ChatTextRows({10}, 0), 1);
}

TEST(QuestionIds, BraceGroupsLowerCaseThirdAndOneTrailingBlank) {
  const uint8_t d4[8] = {0xAB, 0xCD, 0x01, 0x23, 0x45, 0x67, 0x89, 0xEF};
  // The layout is 8, 4, 4 hex digits, then d4 split as 4 and 12, with only the third group lower
  // case, in braces plus a blank: 1+8+1+4+1+4+1+4+1+12+1 = 38 characters, plus the blank makes 39.
  EXPECT_EQ(FormatQuestionId(0xDEADBEEF, 0xCAFE, 0xBEEF, d4), "{DEADBEEF-CAFE-beef-ABCD-0123456789EF} ");
  const std::string id = MakeQuestionId();
  ASSERT_EQ(id.size(), 39u);
  EXPECT_EQ(id.back(), ' ');
  EXPECT_EQ(id[37], '}');
  // Indices 15 to 18 hold the third group, after "{", 8 digits, "-", 4 digits and "-".
  for (size_t i = 15; i < 19; ++i) EXPECT_FALSE(std::isupper(static_cast<unsigned char>(id[i]))) << id;
  EXPECT_NE(MakeQuestionId(), id);
}

TEST(OwnQuestions, MatchIsByExactBytes) {
  OwnQuestionIds ids;
  // Ids are compared byte for byte, so both case and the trailing blank count.
  ids.Add("{A} ");
  EXPECT_TRUE(ids.Contains("{A} "));
  EXPECT_FALSE(ids.Contains("{A}")) << "the trailing blank belongs to the id";
  EXPECT_FALSE(ids.Contains("{a} "));
}

TEST(SafeFileNames, OnlyPlainNames) {
  struct Case {
    const char* name;
    bool safe;
  };
  // As the cases show, letters, digits, "_" and "-" pass, along with one dot that has text on both
  // sides; empty names, separators, blanks, "%" and leading, trailing or repeated dots fail.
  const Case cases[] = {{"codeL202612161", true},
                        {"T1001.bmp", true},
                        {"a_b-c", true},
                        {"", false},
                        {"..", false},
                        {"../x", false},
                        {"a/b", false},
                        {"a\\b", false},
                        {"a.b.c", false},
                        {".hidden", false},
                        {"x.", false},
                        {"a b", false},
                        {"%2e%2e", false}};
  for (const Case& c : cases) EXPECT_EQ(IsSafeFileName(c.name), c.safe) << c.name;
}

TEST(QuestionHistory, PublishedEntriesOfCodeZeroOnly) {
  // The file is UTF-8; this source's literals are GBK.
  const std::string json = sys::GbkToUtf8(R"({"code":"0","qaList":[
      {"name":"小王","question":"能讲讲仓位吗","published":"true","submitTime":"1765843200000"},
      {"name":"隐藏","question":"不显示","published":"false","submitTime":"1765843200000"},
      {"name":5,"question":"数字名","published":"true","submitTime":"1765843260000"}]})");
  std::vector<ChatLine> lines;
  // Only entries published as "true" are kept, while a non-string name is still taken; an
  // unparsable, truncated or 5000-deep input returns false.
  ASSERT_TRUE(ReadQuestionHistory(json, lines));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].name, "小王");
  EXPECT_EQ(lines[0].text, "能讲讲仓位吗");
  EXPECT_EQ(lines[0].time.size(), 19u) << lines[0].time;
  EXPECT_EQ(lines[1].name, "") << "a member that is not a string counts as empty";
  // A code other than "0" still parses and returns true, but the vector comes back emptied.
  ASSERT_TRUE(ReadQuestionHistory(R"({"code":"1","qaList":[{"published":"true"}]})", lines));
  EXPECT_TRUE(lines.empty());
  EXPECT_FALSE(ReadQuestionHistory(R"({"code":"0","qaList":[{"pub)", lines)) << "a file cut short";
  EXPECT_FALSE(ReadQuestionHistory("<html></html>", lines));
  const std::string deep = R"({"code":"0","qaList":)" + std::string(5000, '[') + std::string(5000, ']') + "}";
  EXPECT_FALSE(ReadQuestionHistory(deep, lines)) << "nested 5000 deep";
}

TEST(LessonList, ExtraRowByDayAndShortVideos) {
  const int64_t begin = SchoolMs(2026, 12, 16, 8);
  VideoMap pages;
  pages["20261215"] = {"http://vod/short/1215", "昨日晚间10分钟解盘", "王牧之"};
  // The page filed under the previous day's key, "20261215", makes the 16th's row both present and
  // enabled, with kind 5.
  ExtraRow row = ExtraRowFor(begin, 20261216, pages);
  EXPECT_TRUE(row.exists && row.enabled);
  EXPECT_EQ(row.record.pageUrl, "http://vod/short/1215");
  EXPECT_EQ(row.record.kind, 5);
  row = ExtraRowFor(begin, 20261215, pages);
  EXPECT_TRUE(row.exists);
  EXPECT_FALSE(row.enabled);
  EXPECT_TRUE(row.record.pageUrl.empty()) << "a waiting row has no page, so it is not drawn";
  EXPECT_FALSE(ExtraRowFor(SchoolMs(2026, 12, 17, 8), 20261217, pages).exists);
}

TEST(LessonList, AnnouncementByLessonStates) {
  struct Case {
    std::vector<int> states;
    bool autoOpen;
    int index;
    bool opens;
  };
  // An index of −1 means no lesson is announced.
  const Case cases[] = {
      {{4, 2, 1}, true, 1, true},    // ended, live, waiting: the live one opens
      {{4, 2, 1}, false, 1, false},  // without auto a live one is shown like a waiting one
      {{4, 1}, true, 1, false},      // ended, waiting: the waiting one is shown
      {{4, 5}, true, 1, false},      // only ended: the last one
      {{5, 4}, true, 1, false},     {{5, 6}, true, -1, false}, {{}, true, -1, false},
  };
  for (const Case& c : cases) {
    std::vector<LiveInfo> lessons;
    for (int s : c.states) lessons.push_back(Lesson(s));
    const Announcement a = AnnounceLessons(lessons, c.autoOpen);
    EXPECT_EQ(a.index, c.index) << c.states.size();
    EXPECT_EQ(a.opens, c.opens) << c.states.size();
  }
}

TEST(DayStrip, CellsAndMarginsAndTheShownWindow) {
  for (int k = 1; k <= 4; ++k) {
    // A width of 48 + 68k fits exactly k cells starting at x 26; one pixel more, as in 321, still
    // gives 4.
    const DayStrip s = LayOutDayStrip(48 + 68 * k);
    EXPECT_EQ(s.cells, k);
    EXPECT_EQ(s.x0, 26);
  }
  EXPECT_EQ(LayOutDayStrip(321).cells, 4);
  const std::vector<int> days = {20261214, 20261215, 20261216, 20261217, 20261218, 20261219, 20261220};
  // The shown window starts at today when n days fit after it, otherwise it is moved back to the
  // last n days; a window that already holds today is kept, and a list shorter than n shows all of
  // it.
  EXPECT_EQ(ShownDays(days, 20261216, 4, 0, 0), std::make_pair(20261216, 20261219));
  EXPECT_EQ(ShownDays(days, 20261219, 4, 0, 0), std::make_pair(20261217, 20261220)) << "the last n days";
  EXPECT_EQ(ShownDays(days, 20261218, 4, 20261216, 20261219), std::make_pair(20261216, 20261219));
  EXPECT_EQ(ShownDays({20261214, 20261215}, 20261215, 4, 0, 0), std::make_pair(20261214, 20261215));
}

TEST(ScheduleDay, LatestDayNotAfterToday) {
  std::map<int, std::vector<LiveInfo>> schedule;
  // An empty schedule gives 0; otherwise the result is the latest key not after today, even when
  // every day is past.
  EXPECT_EQ(LatestDayNotAfter(schedule, 20261216), 0);
  schedule[20261210] = {};
  schedule[20261212] = {};
  EXPECT_EQ(LatestDayNotAfter(schedule, 20261216), 20261212) << "a schedule that ended before today";
  schedule[20261216] = {};
  schedule[20261218] = {};
  EXPECT_EQ(LatestDayNotAfter(schedule, 20261216), 20261216);
}

TEST(Layouts, ViewWindowAndChatPane) {
  const LiveViewLayout v = LayOutLiveView(1600, 900);
  // 1600 px is split into 321 px of schedule, 951 px of window and 328 px of chat.
  EXPECT_EQ(v.schedule, CRect(0, 0, 321, 900));
  EXPECT_EQ(v.window, CRect(321, 0, 1272, 900));
  EXPECT_EQ(v.chat, CRect(1272, 0, 1600, 900));
  const LiveWindowLayout w = LayOutLiveWindow(951, 900, true);
  // At 900 px high the area is 716 px, followed by a 25 px bar and a 120 px feed; without the bar
  // flag the area grows to 741 px, and a tiny size never gives a negative height.
  EXPECT_EQ(w.area, CRect(0, 39, 951, 39 + 716));
  EXPECT_EQ(w.bar, CRect(0, 755, 951, 780));
  EXPECT_EQ(w.feed, CRect(0, 780, 951, 900));
  EXPECT_EQ(LayOutLiveWindow(951, 900, false).area.Height(), 741);
  EXPECT_GE(LayOutLiveWindow(100, 50, true).area.Height(), 0);
  const ChatPaneLayout live = LayOutChatPane(328, 900, false), replay = LayOutChatPane(328, 900, true);
  EXPECT_EQ(live.list, CRect(0, 40, 328, 638));
  // The replay list runs down to 860, over the space the live layout keeps for questions and
  // sending.
  EXPECT_EQ(replay.list, CRect(0, 40, 328, 860));
  EXPECT_EQ(live.questions, CRect(0, 670, 328, 820));
  EXPECT_EQ(live.send, CRect(265, 850, 323, 890));
  EXPECT_EQ(live.buttons[3], CRect(248, 824, 318, 848));
  EXPECT_EQ(replay.buttons[0].top, 864);
}

}  // namespace
