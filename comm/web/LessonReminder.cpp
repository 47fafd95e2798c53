/*
 * Picks the lessons that begin a reminder's distance from now and builds the notice for one of
 * them. LessonsToRemind filters a list with NeedsReminder, and BuildLessonReminder fills a
 * NoticeRecord from one picked LiveInfo and the settings' colours.
 */
#include "comm/web/LessonReminder.h"

#include "comm/util/DateText.h"
#include "comm/web/FixedText.h"

namespace web {

bool NeedsReminder(int64_t beginTimeMs, int64_t nowSeconds) {
  // Division truncates: d = 300 gives h = 0 and m = 5, so the lesson is due. d = 90000 gives h =
  // 25 against 24 * 1, so it is not due. d = 86700 (a day and five minutes) also passes, with h =
  // 24 and m = 5.
  const int64_t d = beginTimeMs / 1000 - nowSeconds;
  const int64_t h = d / 3600;
  const int64_t m = d / 60 - 60 * h;
  return m > 0 && m < 20 && h == 24 * (d / 86400);
}

std::vector<LiveInfo> LessonsToRemind(const std::vector<LiveInfo>& lessons, int64_t nowSeconds) {
  std::vector<LiveInfo> due;
  for (const auto& lesson : lessons)
    if (NeedsReminder(lesson.beginTime, nowSeconds)) due.push_back(lesson);
  return due;
}

NoticeRecord BuildLessonReminder(const LiveInfo& lesson, const WebApiSettings& settings) {
  NoticeRecord notice;
  notice.runs = {
      {"霁岚直播即将开始", 3, 0x0000FF},
      {TextOf(lesson.liveTitle), 1, settings.reminderTitleColour},
      {FormatTimeRange(lesson.beginTime, lesson.endTime), 1, settings.reminderTimeColour},
  };
  notice.actionCode = 1;
  // Each text goes through TextOf, so it stops at the source's NUL and is then cut to the notice
  // field's size.
  CopyText(notice.lessonId, TextOf(lesson.liveId));
  CopyText(notice.buttonText, "进入直播");
  CopyText(notice.caption, "霁岚炒股消息");
  CopyText(notice.actionText, TextOf(lesson.url));
  return notice;
}

}  // namespace web
