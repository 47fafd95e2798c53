#include "ui/PaintCache.h"

CDC* PaintCache::Redraw(CDC& like, const CRect& area, std::uint64_t key) {
  if (valid_ && surface_ && area == area_ && key == key_) return nullptr;
  FreeMemDC(surface_);
  CreateMemDC(surface_, &like, 0, 0, area.right, area.bottom);
  if (!surface_) {
    valid_ = false;
    return nullptr;
  }
  area_ = area;
  key_ = key;
  valid_ = true;
  return surface_.dc.get();
}

void PaintCache::CopyTo(CDC& target, const CRect& area) const {
  if (!valid_ || !surface_) return;
  target.BitBlt(area.left, area.top, area.Width(), area.Height(), surface_.dc.get(), area.left, area.top, SRCCOPY);
}
