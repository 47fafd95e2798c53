// Local calendar days of the web API client (the time zone of the machine).
#pragma once

#include <cstdint>
#include <string>

namespace web {

// yyyymmdd of the local date of a time in seconds since 1970; 0 when it cannot be converted.
int LocalDay(int64_t seconds);
// The same as text ("%Y%m%d"); empty when it cannot be converted.
std::string LocalDayText(int64_t seconds);

}  // namespace web
