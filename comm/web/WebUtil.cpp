/*
 * Formats lesson times and appends log lines for the web client.
 */
#include "comm/web/WebUtil.h"

#include <cstdio>
#include <ctime>
#include <mutex>

namespace web {

// Interim until the shared utilities land.
void AppendRequestSign(const std::string&, std::string& address) { address += "&sign="; }

std::string LessonTimeRange(int64_t beginMs, int64_t endMs) {
  auto hm = [](int64_t ms, int& h, int& m) {
    const time_t t = static_cast<time_t>(ms / 1000);
    tm local{};
    // A time localtime_r cannot convert prints -1 for its hour and minute.
    h = m = -1;
    if (localtime_r(&t, &local)) {
      h = local.tm_hour;
      m = local.tm_min;
    }
  };
  int h1, m1, h2, m2;
  hm(beginMs, h1, m1);
  hm(endMs, h2, m2);
  char buf[64];
  // Local 9:30 and 10:15 give "09:30 ~ 10:15".
  std::snprintf(buf, sizeof buf, "%02d:%02d ~ %02d:%02d", h1, m1, h2, m2);
  return buf;
}

void WriteWebLog(const std::string& text) {
  static std::mutex lock;
  if (text.empty()) return;
  // The static mutex serializes appends from all threads; the file is opened per line in the
  // working folder, and a failed open drops the line silently.
  std::lock_guard<std::mutex> guard(lock);
  if (FILE* f = std::fopen("log.txt", "a")) {
    std::fprintf(f, "%s\n", text.c_str());
    std::fclose(f);
  }
}

}  // namespace web
