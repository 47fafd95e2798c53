// The weekly live schedule reply (REQ_LIVE_SCHEDULE): a root array of {"key", "value": [lessons]}.
#pragma once

#include <map>
#include <string_view>
#include <vector>

#include "comm/web/LiveInfo.h"

// Day (yyyymmdd, ascending) -> lessons in reply order.
using LessonMap = std::map<int, std::vector<LiveInfo>>;

namespace web {

// Parses a schedule reply into a fresh lesson map. Each group that gives at least one lesson
// replaces the entry for the day of its last lesson. Teachers not yet in `teachers` are appended.
// `nickname` (GBK) ends every lesson's url. False when the text is not JSON or its root is not an
// array; `lessons` is then untouched.
bool ParseLiveSchedule(std::string_view utf8, std::string_view nickname, LessonMap& lessons,
                       std::vector<LiveTeacherInfo>& teachers);

}  // namespace web
