// Dates and times as the lesson panels and reminders show them (GBK texts).
#pragma once

#include <cstdint>
#include <string>

// "%02d" of n modulo 100.
std::string FormatTwoDigits(int n);
// "星期日" to "星期六" for a yyyymmdd date; "星期几" for an invalid date.
std::string WeekdayName(int date);
// "一月" to "十二月" for month (date % 10000) / 100; "几月" for any other value.
std::string MonthName(int date);
// "HH:MM ~ HH:MM" of two times in milliseconds since 1970, in Shanghai time (the school's, as the
// schedule's days: comm/web/ScheduleDay.h); a part that cannot be converted shows -1.
std::string FormatTimeRange(std::int64_t startMs, std::int64_t endMs);
