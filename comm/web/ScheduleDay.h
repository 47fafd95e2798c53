// The school's calendar days: the schedule's days, its start day and the short videos' days are
// Shanghai's (UTC+8, the exchanges' and the school's clock), whatever the machine's zone, as every
// date and time the client shows of the school and the exchanges (docs/live.md, Zones).
#pragma once

#include <cstdint>
#include <string>

namespace web {

// yyyymmdd of the Shanghai date of a time in seconds since 1970; 0 when it cannot be converted.
int ScheduleDay(int64_t seconds);
// The same as text ("%Y%m%d"); empty when it cannot be converted.
std::string ScheduleDayText(int64_t seconds);

}  // namespace web
