// A WM_PAINT drawn into a memory surface that the window keeps between paints (made again only when
// the client size changes), copied to the window in one step when the paint ends. The charts repaint
// several times a second; a fresh full-size surface per paint costs more than the drawing.
#pragma once

#include "comm/util/PaintUtil.h"
#include "platform/win/gdi/CDC.h"
#include "platform/win/wnd.h"

class KeptSurfacePaint {
 public:
  // `size` remembers the surface's size across paints.
  KeptSurfacePaint(CWnd& wnd, MemDC& surface, CSize& size);
  ~KeptSurfacePaint();
  KeptSurfacePaint(const KeptSurfacePaint&) = delete;
  KeptSurfacePaint& operator=(const KeptSurfacePaint&) = delete;

  explicit operator bool() const { return static_cast<bool>(surface_); }
  CDC& dc() const { return *surface_.dc; }
  const CRect& area() const { return area_; }

 private:
  CPaintDC paint_;
  MemDC& surface_;
  CRect area_;
};
