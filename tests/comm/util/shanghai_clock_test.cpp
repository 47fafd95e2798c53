// The exchange clock: Shanghai wall-clock times and days whatever the machine's zone.
#include <gtest/gtest.h>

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

}  // namespace
