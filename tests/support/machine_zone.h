// The machine zones exchange times are checked in: Shanghai's own, UTC (behind it), and New York
// (behind it by half a day, with daylight saving).
#pragma once

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace vqtest {

inline constexpr const char* kMachineZones[] = {"Asia/Shanghai", "Etc/UTC", "America/New_York"};

// The machine's zone (TZ) for the object's lifetime.
class MachineZone {
 public:
  explicit MachineZone(const char* zone) {
    if (const char* old = std::getenv("TZ")) m_saved = old;
    Set(zone);
  }
  ~MachineZone() { Set(m_saved ? m_saved->c_str() : nullptr); }
  MachineZone(const MachineZone&) = delete;
  MachineZone& operator=(const MachineZone&) = delete;

 private:
  static void Set(const char* zone) {
    if (zone) setenv("TZ", zone, 1);
    else unsetenv("TZ");
    tzset();
  }
  std::optional<std::string> m_saved;
};

// A wall-clock time taken apart, in no zone yet.
inline std::tm WallClock(int year, int month, int day, int hour, int minute, int second) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  return t;
}

// Seconds of a Shanghai wall-clock time, written out so tests do not lean on the code under test.
inline std::int64_t ShanghaiSeconds(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
  std::tm t = WallClock(year, month, day, hour, minute, second);
  return static_cast<std::int64_t>(timegm(&t)) - 8 * 3600;
}

// yyyymmdd of the Shanghai day of t, written out as ShanghaiSeconds is.
inline int ShanghaiDayOf(std::int64_t t) {
  const std::time_t shifted = static_cast<std::time_t>(t + 8 * 3600);
  std::tm u{};
  gmtime_r(&shifted, &u);
  return (u.tm_year + 1900) * 10000 + (u.tm_mon + 1) * 100 + u.tm_mday;
}

// Seconds of a wall-clock time in the machine's zone, whatever its daylight saving.
inline std::time_t LocalSeconds(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
  std::tm t = WallClock(year, month, day, hour, minute, second);
  t.tm_isdst = -1;
  return std::mktime(&t);
}

}  // namespace vqtest
