// A memory context on a white bitmap, the surface most painting tests draw on.
#pragma once

#include "platform/win/gdi/CDC.h"

namespace vqtest {

class MemSurface {
 public:
  MemSurface(int width, int height, COLORREF background = RGB(255, 255, 255)) {
    dc.CreateCompatibleDC(nullptr);
    bitmap.CreateCompatibleBitmap(&dc, width, height);
    old = dc.SelectObject(&bitmap);
    dc.FillSolidRect(0, 0, width, height, background);
  }
  ~MemSurface() { dc.SelectObject(old); }
  COLORREF At(int x, int y) const { return dc.GetPixel(x, y); }
  // The smallest rectangle holding every pixel that differs from `background`.
  CRect InkBounds(COLORREF background, int width, int height) const {
    CRect r(width, height, 0, 0);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if (At(x, y) != background)
          r = CRect(std::min<int>(r.left, x), std::min<int>(r.top, y), std::max<int>(r.right, x + 1),
                    std::max<int>(r.bottom, y + 1));
    return r;
  }

  CDC dc;
  CBitmap bitmap;
  CBitmap* old = nullptr;
};

}  // namespace vqtest
