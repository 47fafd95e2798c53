// The exchange clock: Shanghai wall-clock times and days whatever the machine's zone.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "comm/trading/TradeDate.h"
#include "comm/util/ShanghaiClock.h"
#include "tests/support/machine_zone.h"

namespace {

TEST(ShanghaiClock, DaysAndTimesDoNotFollowTheMachinesZone) {
  struct Case {
    std::int64_t t;
    int date;
    int hour, minute;
  } cases[] = {
      {1700000000, 20231115, 6, 13},  // 22:13 UTC the day before
      {vqtest::ShanghaiSeconds(2026, 12, 17), 20261217, 0, 0},
      {vqtest::ShanghaiSeconds(2026, 12, 17) - 1, 20261216, 23, 59},
      {vqtest::ShanghaiSeconds(2026, 7, 1, 9, 30), 20260701, 9, 30},  // New York on daylight saving
      {vqtest::ShanghaiSeconds(2024, 2, 29, 16), 20240229, 16, 0},
  };
  for (const char* zone : vqtest::kMachineZones) {
    const vqtest::MachineZone machine(zone);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(zone) + " " + std::to_string(c.t));
      std::tm wall{};
      ASSERT_TRUE(ShanghaiTime(c.t, wall));
      EXPECT_EQ(wall.tm_hour, c.hour);
      EXPECT_EQ(wall.tm_min, c.minute);
      EXPECT_EQ(ShanghaiDate(c.t), c.date);
      EXPECT_EQ(ToYyyymmdd(static_cast<std::time_t>(c.t)), c.date);  // the trading session's days
      EXPECT_EQ(FromShanghaiTime(wall), c.t);
      ShanghaiClock clock;
      clock.source = [&c] { return static_cast<std::time_t>(c.t); };
      EXPECT_EQ(clock.Now().tm_hour, c.hour);
      EXPECT_EQ(clock.Now().tm_mday, c.date % 100);
    }
  }
}

// A server's time is any 64-bit number: past the years 1 to 9999 there is no day to show, and the
// shift to Shanghai time must not overflow.
TEST(ShanghaiClock, TimesOutsideFourDigitYearsHaveNoDay) {
  constexpr std::int64_t kFirst = -62135596800 - 8 * 3600;  // 0001-01-01 00:00:00 Shanghai
  constexpr std::int64_t kLast = 253402300799 - 8 * 3600;   // 9999-12-31 23:59:59 Shanghai
  struct Case {
    std::int64_t t;
    int date;  // 0: none
  } cases[] = {
      {kFirst, 10101},
      {kLast, 99991231},
      {kFirst - 1, 0},
      {kLast + 1, 0},
      {std::numeric_limits<std::int64_t>::max(), 0},
      {std::numeric_limits<std::int64_t>::max() - 8 * 3600 + 1, 0},
      {std::numeric_limits<std::int64_t>::min(), 0},
      {67767976233532799, 0},  // a time of the year 2147485547
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.t);
    std::tm wall{};
    wall.tm_year = 1;
    EXPECT_EQ(ShanghaiTime(c.t, wall), c.date != 0);
    EXPECT_EQ(ShanghaiDate(c.t), c.date);
    if (c.date == 0) {
      EXPECT_EQ(wall.tm_year, 0);  // zeroed, as the clock's Now leaves it
    } else {
      EXPECT_EQ(FromShanghaiTime(wall), c.t);
    }
  }
}

}  // namespace
