// The memory surface: its size, resizing on a later call, drawing into it and freeing it.
#include <gtest/gtest.h>

#include "comm/util/PaintUtil.h"

namespace {

CSize SizeOf(const MemDC& s) { return s.dc->GetCurrentBitmap()->GetBitmapDimension(); }

TEST(MemDC, IsMadeResizedAndFreed) {
  MemDC surface;
  CreateMemDC(surface, nullptr, 10, 20, 110, 70);
  ASSERT_TRUE(surface);
  EXPECT_EQ(SizeOf(surface), CSize(100, 50));
  EXPECT_NE(surface.previous, nullptr);

  surface->FillSolidRect(0, 0, 100, 50, RGB(10, 20, 30));
  EXPECT_EQ(surface->GetPixel(99, 49), RGB(10, 20, 30));
  CBitmap* const previous = surface.previous;

  CreateMemDC(surface, nullptr, 0, 0, 300, 40);
  EXPECT_EQ(SizeOf(surface), CSize(300, 40));
  EXPECT_EQ(surface.previous, previous) << "the context's own object is kept for the end";
  EXPECT_EQ(surface->GetCurrentBitmap(), surface.bitmap.get());

  CreateMemDC(surface, nullptr, 5, 5, 5, 5);
  EXPECT_EQ(SizeOf(surface), CSize(1, 1));

  FreeMemDC(surface);
  EXPECT_FALSE(surface);
  EXPECT_EQ(surface.bitmap, nullptr);
  EXPECT_EQ(surface.previous, nullptr);
  FreeMemDC(surface);  // a second free does nothing
}

}  // namespace
