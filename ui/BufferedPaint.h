// A WM_PAINT drawn into a memory image (CreateMemDC) and copied to the window in one step when
// the paint ends, as every owner-drawn window of the kit paints. Only the paint's update
// rectangle (rcPaint) is cleared, drawn (the memory context is clipped to it) and copied, so a
// small invalidation costs in proportion to its size.
#pragma once

#include "comm/util/PaintUtil.h"
#include "platform/win/gdi/CDC.h"
#include "platform/win/wnd.h"

class BufferedPaint {
 public:
  // The image covers `area` (by default the client area) and lands at the window's origin.
  BufferedPaint(CWnd& wnd, MemDC& surface);
  BufferedPaint(CWnd& wnd, MemDC& surface, const CRect& area);
  ~BufferedPaint();
  BufferedPaint(const BufferedPaint&) = delete;
  BufferedPaint& operator=(const BufferedPaint&) = delete;

  explicit operator bool() const { return static_cast<bool>(surface_); }
  CDC& dc() const { return *surface_.dc; }
  const CRect& area() const { return area_; }
  // What this paint draws, in the image's coordinates: the update within the image.
  const CRect& drawn() const { return drawn_; }

 private:
  void ClipToUpdate();
  CPaintDC paint_;
  MemDC& surface_;
  CRect area_;
  CRect drawn_;
};
