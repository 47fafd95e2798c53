/*
 * Creates, resizes and frees the off-screen surface. The bitmap is made first, so a failure leaves
 * the surface as it was.
 */
#include "comm/util/PaintUtil.h"

#include <algorithm>

MemDC::~MemDC() { FreeMemDC(*this); }

void CreateMemDC(MemDC& surface, CDC* windowDC, int left, int top, int right, int bottom) {
  auto bitmap = std::make_unique<CBitmap>();
  if (!bitmap->CreateCompatibleBitmap(windowDC, std::max(1, right - left), std::max(1, bottom - top))) return;
  // previous is taken only when the context is created, so FreeMemDC selects back the context's
  // own first object and never a bitmap of ours.
  if (!surface.dc) {
    auto dc = std::make_unique<CDC>();
    if (!dc->CreateCompatibleDC(nullptr)) return;
    surface.dc = std::move(dc);
    surface.previous = surface.dc->SelectObject(bitmap.get());
  } else {
    surface.dc->SelectObject(bitmap.get());  // the old bitmap is out of the context before it goes
  }
  surface.bitmap = std::move(bitmap);
}

void FreeMemDC(MemDC& surface) {
  if (surface.dc && surface.previous) surface.dc->SelectObject(surface.previous);
  surface.dc.reset();
  surface.bitmap.reset();
  surface.previous = nullptr;
}
