// What changed in the web API client's course map since a reader last looked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "comm/web/CourseInfo.h"

// Where a reader of the course map stands: the map's generation (each hot-course reply replaces the
// map and starts a new one, unique across every client of the process) and how many changes of
// that generation it has read. A default mark stands nowhere: its next read gets the whole map.
struct CourseMapMark {
  uint64_t generation = 0;
  size_t changes = 0;
  bool operator==(const CourseMapMark&) const = default;
};
// One course as it stands now: its category's list and its place in it.
struct CourseChange {
  std::string category;
  size_t index = 0;
  CourseInfo course;
};
struct CourseChanges {
  CourseMapMark mark;                 // where the reader stands after these
  bool reset = false;                 // the map was replaced since the reader's mark: drop what was read before
  std::vector<CourseChange> changed;  // each course changed since the mark once, in map order
};
