#include "ui/BufferedPaint.h"

namespace {
CRect ClientOf(const CWnd& wnd) {
  RECT rc;
  wnd.GetClientRect(&rc);
  return rc;
}
}  // namespace

BufferedPaint::BufferedPaint(CWnd& wnd, MemDC& surface) : BufferedPaint(wnd, surface, ClientOf(wnd)) {}

BufferedPaint::BufferedPaint(CWnd& wnd, MemDC& surface, const CRect& area)
    : paint_(wnd.m_hWnd), surface_(surface), area_(area) {
  CreateMemDC(surface_, &paint_, area.left, area.top, area.right, area.bottom);
}

BufferedPaint::~BufferedPaint() {
  if (surface_) paint_.BitBlt(0, 0, area_.Width(), area_.Height(), surface_.dc.get(), 0, 0, SRCCOPY);
  FreeMemDC(surface_);
}
