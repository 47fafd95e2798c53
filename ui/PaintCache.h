// The picture of the part of a paint that follows from a window's data alone (backgrounds, grid,
// labels, curves), kept between paints until the data or the area changes. The paints the pointer
// and the timers cause copy it and draw only what moves on top; drawing it again is the cost of a
// data change, not of every crosshair step. The part kept must come first in the paint's order, so
// that what is drawn on top lands as it did when everything was drawn in one go.
#pragma once

#include <cstdint>

#include "comm/util/PaintUtil.h"
#include "platform/win/gdi/CDC.h"

class PaintCache {
 public:
  // What a redraw starts on. A picture whose first drawing covers its whole area opaquely never
  // shows it, so its kept bitmap is not cleared first: the clear would cost as much as that cover.
  enum class Start { kBlack, kCoveredByThePicture };
  explicit PaintCache(Start start = Start::kBlack) : start_(start) {}

  // The context to draw the picture into when it must be drawn again (never drawn, dropped, or
  // drawn for another `area` or `key`), else nullptr. The picture covers (0, 0)-(right, bottom)
  // of `area` in the caller's coordinates; each redraw starts on a fresh context, as a new memory
  // surface does, and on black unless the picture covers its area.
  CDC* Redraw(CDC& like, const CRect& area, std::uint64_t key);
  // Copies `area` of the picture to `target` at the same place.
  void CopyTo(CDC& target, const CRect& area) const;
  // The next Redraw draws again (the data changed).
  void Drop() { valid_ = false; }
  bool Valid() const { return valid_; }

 private:
  Start start_;
  MemDC surface_;
  CRect area_;
  std::uint64_t key_ = 0;
  bool valid_ = false;
};
