// A WM_PAINT drawn in one step onto a cleared area, as every owner-drawn window of the kit paints.
// The window's surface is already a double buffer (the window layer keeps it from paint to paint
// and shows it when the paint ends), so the paint draws straight into it: no second client-sized
// bitmap per window and no copy. Only the paint's update rectangle (rcPaint) is cleared to black
// and drawn (the context is clipped to it), so a small invalidation costs in proportion to its
// size.
#pragma once

#include <memory>

#include "comm/util/PaintUtil.h"
#include "platform/win/gdi/CDC.h"
#include "platform/win/wnd.h"

class BufferedPaint {
 public:
  // The paint covers `area` (by default the client area) from the window's origin; `surface.dc`
  // is the paint's context while it lasts.
  BufferedPaint(CWnd& wnd, MemDC& surface);
  BufferedPaint(CWnd& wnd, MemDC& surface, const CRect& area);
  ~BufferedPaint();
  BufferedPaint(const BufferedPaint&) = delete;
  BufferedPaint& operator=(const BufferedPaint&) = delete;

  explicit operator bool() const { return static_cast<bool>(surface_); }
  CDC& dc() const { return *surface_.dc; }
  const CRect& area() const { return area_; }
  // What this paint draws, in the client's coordinates: the update within the area's size.
  const CRect& drawn() const { return drawn_; }

 private:
  CPaintDC paint_;
  MemDC& surface_;
  std::unique_ptr<CDC> outer_;  // the context of a paint this one runs inside, given back at the end
  CRect area_;
  CRect drawn_;
};
