// The kept picture of a window's data: drawn again only for new data or a new area, and every
// redraw starts as a new surface does (black, with a context of the defaults) even when the
// bitmap of the same size is used again, unless the picture says it covers its area.
#include <gtest/gtest.h>

#include "tests/ui/ui_test_support.h"
#include "ui/PaintCache.h"

namespace {

constexpr COLORREF kGreen = RGB(0, 160, 0), kBlue = RGB(0, 0, 200);

TEST(PaintCache, ARedrawStartsBlackWithAFreshContextAndCopiesWhatItDrew) {
  uitest::Surface like(10, 10, RGB(255, 255, 255));
  PaintCache cache;
  const CRect area(0, 0, 80, 60);
  CDC* dc = cache.Redraw(like.dc(), area, 1);
  ASSERT_NE(dc, nullptr);
  dc->FillSolidRect(0, 0, 80, 60, kGreen);
  dc->SetTextColor(RGB(200, 0, 0));
  dc->SetBkMode(TRANSPARENT);
  EXPECT_EQ(cache.Redraw(like.dc(), area, 1), nullptr) << "the same data and area keep the picture";

  struct Case {
    CRect area;
    std::uint64_t key;
  };
  // New data at the same size (the bitmap used again), then a larger area (a new bitmap).
  for (const Case& c : {Case{area, 2}, Case{CRect(0, 0, 100, 70), 2}}) {
    SCOPED_TRACE(c.area.right);
    dc = cache.Redraw(like.dc(), c.area, c.key);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(dc->GetPixel(5, 5), RGB(0, 0, 0)) << "the last picture's green does not carry over";
    EXPECT_EQ(dc->GetPixel(c.area.right - 1, c.area.bottom - 1), RGB(0, 0, 0));
    EXPECT_EQ(dc->GetTextColor(), RGB(0, 0, 0));
    EXPECT_EQ(dc->GetBkMode(), OPAQUE);
    dc->FillSolidRect(10, 10, 5, 5, kBlue);
    dc->SetTextColor(RGB(200, 0, 0));
    uitest::Surface target(c.area.right, c.area.bottom, RGB(255, 255, 255));
    cache.CopyTo(target.dc(), c.area);
    EXPECT_EQ(target.At(12, 12), kBlue);
    EXPECT_EQ(target.At(5, 5), RGB(0, 0, 0));
  }
}

// A picture that covers its area first is drawn over the kept bitmap as it is: what it shows is
// all its own, and no clear comes before it.
TEST(PaintCache, APictureThatCoversItsAreaIsDrawnOverTheKeptBitmapAsItIs) {
  uitest::Surface like(10, 10, RGB(255, 255, 255));
  PaintCache cache(PaintCache::Start::kCoveredByThePicture);
  const CRect area(0, 0, 40, 30);
  CDC* dc = cache.Redraw(like.dc(), area, 1);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(dc->GetPixel(5, 5), RGB(0, 0, 0)) << "a new bitmap starts black";
  dc->FillSolidRect(0, 0, 40, 30, kGreen);
  dc->SetTextColor(RGB(200, 0, 0));
  dc = cache.Redraw(like.dc(), area, 2);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(dc->GetPixel(5, 5), kGreen) << "the kept bitmap is not cleared";
  EXPECT_EQ(dc->GetTextColor(), RGB(0, 0, 0)) << "a fresh context all the same";
  dc->FillSolidRect(0, 0, 40, 30, kBlue);
  uitest::Surface target(40, 30, RGB(255, 255, 255));
  cache.CopyTo(target.dc(), area);
  EXPECT_EQ(target.At(5, 5), kBlue);
  EXPECT_EQ(target.At(39, 29), kBlue);
}

}  // namespace
