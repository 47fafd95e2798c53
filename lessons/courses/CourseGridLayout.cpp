/*
 * Computes the course grid's geometry from style sizes alone: the column count and margin, the
 * cell positions for both modes, and the scroll limits and steps.
 */
#include "lessons/courses/CourseGridLayout.h"

#include <algorithm>

GridColumns LayOutGridColumns(int clientWidth, const CoursesStyle& s) {
  const int w = clientWidth - s.scrollBarWidth - s.scrollBarInset;
  for (int columns = 5; columns >= 3; --columns) {
    const int needed = columns * s.cellWidth + (columns - 1) * s.columnGap;
    // Widest layout first: a 1300-pixel client leaves 1281, where 5 columns need 1251 and the
    // margin is 15; at 1200 pixels, 4 columns fit with a margin of 92.
    if (w >= needed) return {columns, (w - needed) / 2};
  }
  // A client too narrow even for 3 columns still gets 3, with no margin.
  return {3, 0};
}

GridPlacement LayOutLatest(const std::vector<int>& coursesPerCategory, GridColumns cols, int scroll,
                           const CoursesStyle& s) {
  GridPlacement p;
  const int shown = std::max(cols.columns - 1, 0);
  for (size_t r = 0; r < coursesPerCategory.size(); ++r) {
    const int y = s.RowPitch() * static_cast<int>(r) + scroll;
    p.banners.emplace_back(cols.margin, y);
    auto& row = p.courses.emplace_back();
    const int n = std::min(coursesPerCategory[r], shown);
    for (int c = 0; c < n; ++c) row.emplace_back(cols.margin + s.ColumnPitch() * (c + 1), y);
  }
  p.contentHeight = s.RowPitch() * static_cast<int>(coursesPerCategory.size());
  return p;
}

GridPlacement LayOutSeries(int count, GridColumns cols, int scroll, const CoursesStyle& s) {
  GridPlacement p;
  const int columns = std::max(cols.columns, 1);
  for (int k = 0; k < count; ++k)
    p.cells.emplace_back(cols.margin + s.ColumnPitch() * (k % columns), s.RowPitch() * (k / columns) + scroll);
  // The row count rounds up: 7 cells in 5 columns take 2 rows, and no cells still give 1.
  const int rows = std::max((count + columns - 1) / columns, 1);
  p.contentHeight = s.RowPitch() * rows;
  return p;
}

int ClampScroll(int offset, int delta, int contentHeight, int clientHeight) {
  // Content 1000 high in a 600-pixel client allows offsets from -400 to 0; shorter content pins
  // the offset at 0.
  const int lowest = std::min(clientHeight - contentHeight, 0);
  return std::clamp(offset + delta, lowest, 0);
}

int ScrollStep(int contentHeight, int clientHeight, const CoursesStyle& s) {
  // A grid with no height yet (minimised, or a view under the band's 80 pixels) keeps one step.
  if (clientHeight <= 0) return s.wheelStep;
  // The ratio is an integer: 2000 over 600 gives 3 steps of 30, which is 90.
  return std::max(contentHeight / clientHeight, 1) * s.wheelStep;
}
