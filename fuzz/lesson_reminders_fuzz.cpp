// libFuzzer target for the lesson reminders of a schedule update: the schedule reply (the rest of
// the input) parsed as the web API client parses it, then each day's lessons due for a reminder
// at a moment some seconds (the first byte, times 6) before the day's first lesson, and the notice
// of each. A lesson is due only 1 to 19 whole minutes ahead (on its own day or whole days later),
// and every notice's fixed texts end within their fields.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "comm/web/LessonReminder.h"
#include "comm/web/ScheduleReply.h"
#include "fuzz/FuzzSupport.h"

namespace {

template <std::size_t N>
bool Ends(const char (&field)[N]) {
  return std::memchr(field, 0, N) != nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || size > (1u << 20)) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  LessonMap lessons;
  std::vector<LiveTeacherInfo> teachers;
  if (!web::ParseLiveSchedule(text, "vq1", lessons, teachers)) return 0;
  const WebApiSettings settings;
  for (const auto& [day, list] : lessons) {
    if (list.empty()) continue;
    const std::int64_t now = list.front().beginTime / 1000 - data[0] * 6;
    for (const LiveInfo& lesson : web::LessonsToRemind(list, now)) {
      const std::int64_t d = lesson.beginTime / 1000 - now;
      fuzz::Check(d >= 60 && d % 86400 >= 60 && d % 86400 < 1200, "due 1 to 19 whole minutes ahead");
      const NoticeRecord notice = web::BuildLessonReminder(lesson, settings);
      fuzz::Check(notice.runs.size() == 3 && notice.actionCode == 1, "a reminder");
      fuzz::Check(Ends(notice.lessonId) && Ends(notice.buttonText) && Ends(notice.caption) && Ends(notice.actionText),
                  "the fields end");
    }
  }
  return 0;
}
