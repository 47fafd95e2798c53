// Where the course grid puts its cells: pure functions of the grid's width and the lists' sizes.
#pragma once

#include <vector>

#include "lessons/courses/CoursesStyle.h"
#include "platform/win/gdi/CDC.h"

struct GridColumns {
  int columns = 3;
  int margin = 0;
};

// The column count (3, 4 or 5) and left margin for a grid client width (the scroll bar's 19
// pixels are taken off first).
GridColumns LayOutGridColumns(int clientWidth, const CoursesStyle& style = CoursesLook());

struct GridPlacement {
  std::vector<CPoint> banners;               // latest mode: one per category row
  std::vector<std::vector<CPoint>> courses;  // latest mode: per category, the cells shown
  std::vector<CPoint> cells;                 // series mode: every cell
  int contentHeight = 0;
};

// Latest mode: row r is category r, its banner in column 0 and at most columns - 1 of its courses.
GridPlacement LayOutLatest(const std::vector<int>& coursesPerCategory, GridColumns cols, int scroll,
                           const CoursesStyle& style = CoursesLook());
// Series mode: the cells left to right, `columns` per row; at least one row of content.
GridPlacement LayOutSeries(int count, GridColumns cols, int scroll, const CoursesStyle& style = CoursesLook());

// A scroll offset moved by `delta`, kept in [clientHeight - contentHeight, 0].
int ClampScroll(int offset, int delta, int contentHeight, int clientHeight);
// The scroll bar's wheel step: (content / client) x 30, 30 when the client has no height.
int ScrollStep(int contentHeight, int clientHeight, const CoursesStyle& style = CoursesLook());
