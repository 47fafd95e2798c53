#include "comm/util/DateText.h"

#include <cstdio>
#include <ctime>

#include "comm/util/ShanghaiClock.h"

std::string FormatTwoDigits(int n) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d", n % 100);
  return text;
}

std::string WeekdayName(int date) {
  static const char* const kNames[] = {"星期日", "星期一", "星期二", "星期三", "星期四", "星期五", "星期六"};
  const int year = date / 10000, month = (date % 10000) / 100, day = date % 100;
  if (year < 1900 || month < 1 || month > 12 || day < 1 || day > 31) return "星期几";
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  // A calendar date, taken apart again: 31 February rolls on to 3 March, so a date that changed
  // did not exist. Shanghai's calendar, which has no daylight saving to skip a midnight.
  std::tm back{};
  if (!ShanghaiTime(FromShanghaiTime(t), back) || back.tm_mday != day || back.tm_mon != month - 1 ||
      back.tm_year != year - 1900)
    return "星期几";
  return kNames[back.tm_wday];
}

std::string MonthName(int date) {
  static const char* const kNames[] = {"一月", "二月", "三月", "四月", "五月",   "六月",
                                       "七月", "八月", "九月", "十月", "十一月", "十二月"};
  const int month = (date % 10000) / 100;
  return month >= 1 && month <= 12 ? kNames[month - 1] : "几月";
}

namespace {

void HourMinute(std::int64_t ms, int& hour, int& minute) {
  hour = minute = -1;
  std::tm t{};
  // The school's clock, as the schedule's days.
  if (ShanghaiTime(ms / 1000, t)) {
    hour = t.tm_hour;
    minute = t.tm_min;
  }
}

}  // namespace

std::string FormatTimeRange(std::int64_t startMs, std::int64_t endMs) {
  int h1, m1, h2, m2;
  HourMinute(startMs, h1, m1);
  HourMinute(endMs, h2, m2);
  char text[64];
  std::snprintf(text, sizeof text, "%02d:%02d ~ %02d:%02d", h1, m1, h2, m2);
  return text;
}
