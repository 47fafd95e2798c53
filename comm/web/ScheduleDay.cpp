#include "comm/web/LocalDate.h"

#include <ctime>

namespace web {

int LocalDay(int64_t seconds) {
  const time_t t = static_cast<time_t>(seconds);
  tm local{};
  if (!localtime_r(&t, &local)) return 0;
  // Years of four digits only: the server's far-future times would overflow yyyymmdd.
  if (local.tm_year < 1 - 1900 || local.tm_year > 9999 - 1900) return 0;
  return (local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday;
}

std::string LocalDayText(int64_t seconds) {
  const int day = LocalDay(seconds);
  return day > 0 ? std::to_string(day) : std::string();
}

}  // namespace web
