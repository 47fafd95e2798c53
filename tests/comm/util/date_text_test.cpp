// Dates and times of the lesson panels.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "comm/util/DateText.h"
#include "tests/support/machine_zone.h"

namespace {

// Dates are yyyymmdd integers. Month 13 or 00, day 0, February 29 in a non-leap year, April 31,
// and 18991231 all give the placeholder instead of a weekday.
TEST(DateText, WeekdayNames) {
  struct Case {
    int date;
    const char* name;
  } cases[] = {
      {20151230, "星期三"}, {20151227, "星期日"}, {20160102, "星期六"}, {20000229, "星期二"}, {20151332, "星期几"},
      {20150231, "星期几"}, {20150229, "星期几"}, {20150431, "星期几"}, {20150228, "星期六"}, {20151332, "星期几"},
      {18991231, "星期几"}, {20150001, "星期几"}, {20150100, "星期几"},
  };
  for (const auto& c : cases) EXPECT_EQ(WeekdayName(c.date), c.name) << c.date;
}

// The month comes from the middle two digits; 13 and 00 give the placeholder.
TEST(DateText, MonthNames) {
  struct Case {
    int date;
    const char* name;
  } cases[] = {
      {20151230, "十二月"}, {20150101, "一月"}, {20151101, "十一月"}, {20151301, "几月"}, {20150001, "几月"},
  };
  for (const auto& c : cases) EXPECT_EQ(MonthName(c.date), c.name) << c.date;
}

// Keeps only the last two decimal digits and pads them: 2015 gives "15", 100 gives "00" and 7
// gives "07".
TEST(DateText, TwoDigits) {
  EXPECT_EQ(FormatTwoDigits(2015), "15");
  EXPECT_EQ(FormatTwoDigits(7), "07");
  EXPECT_EQ(FormatTwoDigits(100), "00");
}

TEST(DateText, TimeRangeAndWeekdayInShanghaiTimeInEveryZone) {
  for (const char* zone : vqtest::kMachineZones) {
    SCOPED_TRACE(zone);
    // Each machine zone is set in turn, so passing shows that the output follows Shanghai time
    // (UTC+8) whatever the zone: 01:30 UTC prints as 09:30.
    const vqtest::MachineZone machine(zone);
    // 2015-12-30 01:30:00 and 03:05:59 UTC.
    EXPECT_EQ(FormatTimeRange(1451439000000LL, 1451444759999LL), "09:30 ~ 11:05");
    // A Thursday morning lesson in Shanghai is Wednesday evening in New York: still 08:50.
    const std::int64_t begin = vqtest::ShanghaiSeconds(2026, 12, 17, 8, 50) * 1000;
    // 40 minutes after 08:50 ends at 09:30.
    EXPECT_EQ(FormatTimeRange(begin, begin + 40 * 60 * 1000), "08:50 ~ 09:30");
    EXPECT_EQ(WeekdayName(20261217), "星期四");
    // A date on which one machine zone changes its clock must still give its Shanghai weekday.
    EXPECT_EQ(WeekdayName(20260308), "星期日") << "New York's daylight saving starts that night";
  }
}

}  // namespace
