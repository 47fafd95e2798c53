#include "lessons/community/FeedText.h"

#include <cstdio>
#include <ctime>

// An age of 5400 s gives 1 in the hours form, and exactly 43200 s (12 hours) still gives 12 hours.
// 46800 s gives the publish day's month and day. Under a minute gives 0 in the minutes form.
std::string FormatOpinionAge(int64_t publishMs, int64_t nowSeconds) {
  const int64_t published = publishMs / 1000;
  const int64_t age = nowSeconds - published;
  if (age < 0) return "刚刚";
  const int64_t hours = age / 3600;
  char text[32];
  if (hours > 12) {
    const std::time_t t = static_cast<std::time_t>(published);
    std::tm local{};
    localtime_r(&t, &local);
    std::strftime(text, sizeof text, "%m-%d", &local);
  } else if (hours >= 1) {
    std::snprintf(text, sizeof text, "%d小时前", static_cast<int>(hours));
  } else {
    std::snprintf(text, sizeof text, "%d分钟前", static_cast<int>(age / 60));
  }
  return text;
}

std::string FormatOpinionAge(int64_t publishMs) {
  return FormatOpinionAge(publishMs, static_cast<int64_t>(std::time(nullptr)));
}

std::string_view FirstLine(std::string_view text) {
  // "ab\r\ncd" gives "ab".
  const size_t end = text.find_first_of("\r\n");
  return end == std::string_view::npos ? text : text.substr(0, end);
}
