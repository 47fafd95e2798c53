// A lesson page the schedule panel hands the live window (the extra short-video row): its
// address, title, a third text the receiver does not use, and its kind (5 for a replay page).
#pragma once

#include <cstdint>
#include <string>

struct LessonPageRecord {
  std::string pageUrl;
  std::string title;
  std::string third;
  int32_t kind = 0;
};
