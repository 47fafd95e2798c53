#include "ui/BufferedPaint.h"

#include <algorithm>

namespace {
CRect ClientOf(const CWnd& wnd) {
  RECT rc;
  wnd.GetClientRect(&rc);
  return rc;
}

bool HasSize(const CBitmap& bitmap, int width, int height) {
  BITMAP bm{};
  return bitmap.GetBitmap(&bm) != 0 && bm.bmWidth == width && bm.bmHeight == height;
}
}  // namespace

BufferedPaint::BufferedPaint(CWnd& wnd, MemDC& surface) : BufferedPaint(wnd, surface, ClientOf(wnd)) {}

BufferedPaint::BufferedPaint(CWnd& wnd, MemDC& surface, const CRect& area)
    : paint_(wnd.m_hWnd), surface_(surface), area_(area) {
  const int width = std::max(1, area.Width()), height = std::max(1, area.Height());
  // The image lands at the window's origin: its coordinates are the client's.
  drawn_.IntersectRect(CRect(paint_.m_ps.rcPaint), CRect(0, 0, width, height));
  // The bitmap of the last paint is used again while the size stays; the context is new every
  // paint, so no pen, font, clip or colour of the last paint carries over, and the part drawn
  // starts black as a new bitmap does.
  if (!surface_.dc && surface_.bitmap && HasSize(*surface_.bitmap, width, height)) {
    auto dc = std::make_unique<CDC>();
    if (dc->CreateCompatibleDC(nullptr)) {
      surface_.dc = std::move(dc);
      surface_.previous = surface_.dc->SelectObject(surface_.bitmap.get());
      surface_.dc->PatBlt(drawn_.left, drawn_.top, drawn_.Width(), drawn_.Height(), BLACKNESS);
      ClipToUpdate();
      return;
    }
  }
  CreateMemDC(surface_, &paint_, area.left, area.top, area.right, area.bottom);
  ClipToUpdate();
}

void BufferedPaint::ClipToUpdate() {
  if (surface_) surface_.dc->IntersectClipRect(&drawn_);
}

BufferedPaint::~BufferedPaint() {
  if (!surface_) return;
  paint_.BitBlt(drawn_.left, drawn_.top, drawn_.Width(), drawn_.Height(), surface_.dc.get(), drawn_.left, drawn_.top,
                SRCCOPY);
  // The context goes; the bitmap stays with the window for its next paint (freed with the
  // window's MemDC).
  if (surface_.previous) surface_.dc->SelectObject(surface_.previous);
  surface_.dc.reset();
  surface_.previous = nullptr;
}
