#include "comm/util/LogFile.h"

#include <tbb/spin_rw_mutex.h>

#include <cstdio>
#include <cstring>
#include <ctime>

#include "comm/util/TextUtil.h"
#include "platform/sys/own_file.h"

namespace {

tbb::spin_rw_mutex g_logLock;
constexpr std::size_t kMaxLine = 1022;

}  // namespace

void WriteLog(const char* text) {
  if (!text || !*text) return;
  int year = 0, month = 0, day = 0, hour = -1, minute = -1, second = -1;
  const std::time_t now = std::time(nullptr);
  std::tm t{};
  if (localtime_r(&now, &t)) {
    year = t.tm_year + 1900;
    month = t.tm_mon + 1;
    day = t.tm_mday;
    hour = t.tm_hour;
    minute = t.tm_min;
    second = t.tm_sec;
  }
  char line[kMaxLine + 1];
  int head = std::snprintf(line, sizeof line, "%04d%02d%02d-%02d:%02d:%02d  ", year, month, day, hour, minute, second);
  if (head < 0) return;
  // The text is cut, never the line feed, so that the next entry starts a line of its own.
  const std::size_t room = kMaxLine - static_cast<std::size_t>(head) - 1;
  const std::size_t n = GbkPrefixLength(text, std::strlen(text), room);
  std::memcpy(line + head, text, n);  // NOLINT(bugprone-not-null-terminated-result): written by length
  line[head + n] = '\n';
  const std::size_t length = static_cast<std::size_t>(head) + n + 1;

  tbb::spin_rw_mutex::scoped_lock lock(g_logLock, /*write=*/true);
  // Never through a link, nor into a file another user could have put there.
  if (std::FILE* file = sys::OpenOwnStream("log.txt", "ab")) {
    std::fwrite(line, 1, length, file);
    std::fclose(file);
  }
}
