// Exchange time. The exchanges and the trading servers keep Shanghai time, UTC+8 all year (no
// daylight saving since 1991); every exchange time and date is read and shown in it, whatever the
// machine's zone.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>

constexpr std::int64_t kShanghaiUtcOffset = 8 * 3600;

// The Shanghai wall clock of t (seconds since 1970), fields as gmtime fills them (tm_isdst 0);
// false (and `out` zeroed) when its Shanghai year is not one of 1 to 9999.
bool ShanghaiTime(std::int64_t t, std::tm& out);
// yyyymmdd of t's Shanghai day; 0 outside the years 1 to 9999.
int ShanghaiDate(std::int64_t t);
// Seconds since 1970 of a Shanghai wall-clock time (out-of-range fields roll over as in mktime).
std::int64_t FromShanghaiTime(const std::tm& wall);

// The machine's clock (or a test's) read in Shanghai time.
struct ShanghaiClock {
  std::function<std::time_t()> source;  // the machine's time when empty

  std::time_t Seconds() const { return source ? source() : std::time(nullptr); }
  std::tm Now() const;
};
