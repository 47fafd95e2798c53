// One course cell of the grid: the record a click hands to the video page and the cell's
// picture rectangle (grid client coordinates, scroll offset applied).
#pragma once

#include "platform/win/geometry.h"
#include "session/VideoPageRecord.h"

struct CourseCell {
  VideoPageRecord record;
  CRect rect;
};
