// The shared utilities the web API client uses, in one place.
#pragma once

#include <cstdint>
#include <string>

namespace web {

// Appends "&sign=" and the MD5 of the sign string (32 upper-case hex digits).
void AppendRequestSign(const std::string& signString, std::string& address);
// "hh:mm ~ hh:mm" of two local times in milliseconds.
std::string LessonTimeRange(int64_t beginMs, int64_t endMs);
// One line of log.txt (GBK).
void WriteWebLog(const std::string& text);

}  // namespace web
