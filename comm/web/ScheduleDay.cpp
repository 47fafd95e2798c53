#include "comm/web/ScheduleDay.h"

#include "comm/util/ShanghaiClock.h"

namespace web {

int ScheduleDay(int64_t seconds) {
  // Years of four digits only: the server's far-future times would overflow yyyymmdd (and the
  // shift into Shanghai's day would overflow the seconds themselves).
  constexpr int64_t kYearOne = -62135596800LL, kYearTenThousand = 253402300800LL;  // midnights UTC
  if (seconds < kYearOne - kShanghaiUtcOffset || seconds >= kYearTenThousand - kShanghaiUtcOffset) return 0;
  return ShanghaiDate(seconds);
}

std::string ScheduleDayText(int64_t seconds) {
  const int day = ScheduleDay(seconds);
  return day > 0 ? std::to_string(day) : std::string();
}

}  // namespace web
