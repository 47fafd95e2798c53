// Dates of the trading session: (year * 100 + month) * 100 + day of the local time.
#pragma once

#include <ctime>

inline int ToYyyymmdd(std::time_t t) {
  std::tm local{};
  if (localtime_r(&t, &local) == nullptr) return 0;
  return ((local.tm_year + 1900) * 100 + local.tm_mon + 1) * 100 + local.tm_mday;
}

inline int TodayYyyymmdd() { return ToYyyymmdd(std::time(nullptr)); }
