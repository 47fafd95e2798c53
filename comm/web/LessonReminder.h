// Lesson reminders: after every schedule update each of the start day's lessons that begins in 1 to
// 19 whole minutes is announced by a notice whose button opens the lesson.
#pragma once

#include <cstdint>
#include <vector>

#include "comm/broker/NoticeRecord.h"
#include "comm/web/LiveInfo.h"
#include "comm/web/WebApiSettings.h"

namespace web {

// With d = begin - now in seconds: 0 < whole minutes of the hour < 20 and no whole hour over the
// whole days, i.e. 60 <= d < 1200 for a lesson of the same day.
bool NeedsReminder(int64_t beginTimeMs, int64_t nowSeconds);

// The lessons of a day's list that need a reminder now, in list order.
std::vector<LiveInfo> LessonsToRemind(const std::vector<LiveInfo>& lessons, int64_t nowSeconds);

// The notice announcing a lesson: title, lesson title and time range; action 1 opens the lesson.
NoticeRecord BuildLessonReminder(const LiveInfo& lesson, const WebApiSettings& settings);

}  // namespace web
