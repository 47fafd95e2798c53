// Dates of the trading session: (year * 100 + month) * 100 + day of the exchange's (Shanghai) day.
#pragma once

#include <ctime>

#include "comm/util/ShanghaiClock.h"

inline int ToYyyymmdd(std::time_t t) { return ShanghaiDate(t); }

inline int TodayYyyymmdd() { return ToYyyymmdd(std::time(nullptr)); }
