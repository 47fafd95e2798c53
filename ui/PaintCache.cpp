#include "ui/PaintCache.h"

#include <memory>
#include <utility>

CDC* PaintCache::Redraw(CDC& like, const CRect& area, std::uint64_t key) {
  if (valid_ && surface_ && area == area_ && key == key_) return nullptr;
  if (surface_ && area.right == area_.right && area.bottom == area_.bottom) {
    // The same size: the bitmap is kept (a new one costs its allocation and page faults at
    // every data change) and given a fresh context, as a new surface is; cleared to black
    // unless the picture covers it.
    auto dc = std::make_unique<CDC>();
    if (dc->CreateCompatibleDC(nullptr)) {
      surface_.dc->SelectObject(surface_.previous);
      surface_.previous = dc->SelectObject(surface_.bitmap.get());
      surface_.dc = std::move(dc);
      if (start_ == Start::kBlack) surface_.dc->PatBlt(0, 0, area.right, area.bottom, BLACKNESS);
      area_ = area;
      key_ = key;
      valid_ = true;
      return surface_.dc.get();
    }
  }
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
