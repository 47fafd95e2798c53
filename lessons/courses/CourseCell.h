// One course cell of the grid: the record a click hands to the video page and the cell's
// picture rectangle (grid client coordinates, scroll offset applied).
#pragma once

#include "session/VideoPageRecord.h"
#include "platform/win/geometry.h"

struct CourseCell {
  VideoPageRecord record;
  CRect rect;
};
