/*
 * Makes the kept surface again only when it is missing or the client size differs, records that
 * size, and copies the surface to the window on destruction.
 */
#include "market/trend/KeptSurfacePaint.h"

KeptSurfacePaint::KeptSurfacePaint(CWnd& wnd, MemDC& surface, CSize& size) : paint_(wnd.m_hWnd), surface_(surface) {
  RECT rc;
  wnd.GetClientRect(&rc);
  area_ = rc;
  if (!surface_ || size != area_.Size()) {
    CreateMemDC(surface_, &paint_, area_.left, area_.top, area_.right, area_.bottom);
    size = area_.Size();
  }
}

KeptSurfacePaint::~KeptSurfacePaint() {
  if (surface_) paint_.BitBlt(0, 0, area_.Width(), area_.Height(), surface_.dc.get(), 0, 0, SRCCOPY);
}
