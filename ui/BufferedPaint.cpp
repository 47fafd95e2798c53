#include "ui/BufferedPaint.h"

#include <algorithm>

namespace {
CRect ClientOf(const CWnd& wnd) {
  RECT rc;
  wnd.GetClientRect(&rc);
  return rc;
}
}  // namespace

BufferedPaint::BufferedPaint(CWnd& wnd, MemDC& surface) : BufferedPaint(wnd, surface, ClientOf(wnd)) {}

BufferedPaint::BufferedPaint(CWnd& wnd, MemDC& surface, const CRect& area)
    : paint_(wnd.m_hWnd), surface_(surface), outer_(std::move(surface.dc)), area_(area) {
  const int width = std::max(1, area.Width()), height = std::max(1, area.Height());
  drawn_.IntersectRect(CRect(paint_.m_ps.rcPaint), CRect(0, 0, width, height));
  // A bitmap an older paint left is not needed any more.
  if (!outer_) FreeMemDC(surface_);
  auto dc = std::make_unique<CDC>();
  if (!paint_.m_hDC || !dc->Attach(paint_.m_hDC)) return;
  surface_.dc = std::move(dc);
  // The context is new every paint, so no pen, font, clip or colour of the last paint carries
  // over; the part drawn starts black, as a new bitmap would (and what lay beneath is not read).
  surface_.dc->PatBlt(drawn_.left, drawn_.top, drawn_.Width(), drawn_.Height(), BLACKNESS);
  surface_.dc->IntersectClipRect(&drawn_);
}

BufferedPaint::~BufferedPaint() {
  if (surface_.dc) surface_.dc->Detach();  // the paint's context is CPaintDC's to end
  surface_.dc = std::move(outer_);
}
