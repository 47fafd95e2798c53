#include "comm/util/ShanghaiClock.h"

namespace {

// 0001-01-01 00:00:00 and 9999-12-31 23:59:59 UTC: the years of four digits the client shows.
// Past them a server's time would overflow the shift or the year's field.
constexpr std::int64_t kFirstWall = -62135596800;
constexpr std::int64_t kLastWall = 253402300799;

}  // namespace

bool ShanghaiTime(std::int64_t t, std::tm& out) {
  out = std::tm{};
  if (t < kFirstWall - kShanghaiUtcOffset || t > kLastWall - kShanghaiUtcOffset) return false;
  const std::time_t shifted = static_cast<std::time_t>(t + kShanghaiUtcOffset);
  return gmtime_r(&shifted, &out) != nullptr;
}

int ShanghaiDate(std::int64_t t) {
  std::tm day{};
  if (!ShanghaiTime(t, day)) return 0;
  return (day.tm_year + 1900) * 10000 + (day.tm_mon + 1) * 100 + day.tm_mday;
}

std::int64_t FromShanghaiTime(const std::tm& wall) {
  std::tm copy = wall;
  copy.tm_isdst = 0;
  return static_cast<std::int64_t>(timegm(&copy)) - kShanghaiUtcOffset;
}

std::tm ShanghaiClock::Now() const {
  std::tm now{};
  ShanghaiTime(Seconds(), now);
  return now;
}
