// Blits between memory contexts: copies, stretching, constant alpha, colour keys, patterns.
#include <gtest/gtest.h>

#include "platform/win/gdi/CDC.h"
#include "tests/platform/win/paint/paint_fixture.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kMagenta = RGB(255, 0, 255);

// Untouched pixels read white, as in a MemSurface made without a colour argument.
TEST(PaintBlit, BitBltCopiesARectangle) {
  vqtest::MemSurface src(10, 10), dst(10, 10);
  src.dc.FillSolidRect(2, 2, 3, 3, kRed);
  // Copies source (2,2)–(4,4) to (5,5)–(7,7). Pixels (8,8) and (4,4) lie just outside the copied
  // area.
  EXPECT_TRUE(dst.dc.BitBlt(5, 5, 3, 3, &src.dc, 2, 2, SRCCOPY));
  EXPECT_EQ(dst.At(5, 5), kRed);
  EXPECT_EQ(dst.At(7, 7), kRed);
  EXPECT_EQ(dst.At(8, 8), kWhite);
  EXPECT_EQ(dst.At(4, 4), kWhite);
}

TEST(PaintBlit, BitBltWithinOneSurfaceScrolls) {
  vqtest::MemSurface s(10, 4);
  for (int x = 0; x < 10; ++x) s.dc.SetPixel(x, 0, RGB(x * 20, 0, 0));
  // Source and destination overlap in 8 pixels. Each x ends up with the old value at x+1, so x=0
  // gets red 20.
  s.dc.BitBlt(0, 0, 9, 1, &s.dc, 1, 0, SRCCOPY);  // overlapping move to the left
  for (int x = 0; x < 9; ++x) EXPECT_EQ(s.At(x, 0), RGB((x + 1) * 20, 0, 0));
}

TEST(PaintBlit, StretchPicksNearestOrAveragesInHalftone) {
  vqtest::MemSurface src(2, 1), dst(4, 1), half(3, 1);
  src.dc.SetPixel(0, 0, kBlack);
  // Each of the 2 source pixels covers 2 columns, so columns 0–1 are black and 2–3 take the
  // untouched white pixel.
  dst.dc.StretchBlt(0, 0, 4, 1, &src.dc, 0, 0, 2, 1, SRCCOPY);
  EXPECT_EQ(dst.At(0, 0), kBlack);
  EXPECT_EQ(dst.At(1, 0), kBlack);
  EXPECT_EQ(dst.At(2, 0), kWhite);
  EXPECT_EQ(dst.At(3, 0), kWhite);

  vqtest::MemSurface wide(20, 1);
  for (int x = 0; x < 20; ++x) wide.dc.SetPixel(x, 0, x % 2 ? kWhite : kBlack);
  half.dc.SetStretchBltMode(HALFTONE);
  // About 6.7 alternating source columns fall into each output pixel. Averaged, the middle one is
  // near grey 127 rather than pure black or white.
  half.dc.StretchBlt(0, 0, 3, 1, &wide.dc, 0, 0, 20, 1, SRCCOPY);
  EXPECT_NEAR(GetRValue(half.At(1, 0)), 127, 20);  // black and white columns averaged
}

TEST(PaintBlit, OneColumnStretchedGivesAVerticalGradientAtAnyWidth) {
  vqtest::MemSurface column(1, 4), band(50, 40);
  for (int y = 0; y < 4; ++y) column.dc.SetPixel(0, y, RGB(0, 0, 60 * y));
  // Each 1-wide stretch maps 4 rows onto 40. Row 0 keeps blue 0, and row 39 gets the last source
  // value, 60*3=180.
  for (int x = 0; x < 50; ++x) band.dc.StretchBlt(x, 0, 1, 40, &column.dc, 0, 0, 1, 4, SRCCOPY);
  for (int x : {0, 25, 49}) {
    EXPECT_EQ(band.At(x, 0), RGB(0, 0, 0));
    EXPECT_EQ(band.At(x, 39), RGB(0, 0, 180));
  }
}

TEST(PaintBlit, ConstantAlphaBlendsAndBadSourcesAreRefused) {
  vqtest::MemSurface src(4, 4, kRed), dst(4, 4);
  // Constant alpha 128 with no per-pixel alpha: red over white keeps R at 255 and halves G and B
  // to about 127.
  BLENDFUNCTION bf{AC_SRC_OVER, 0, 128, 0};
  EXPECT_TRUE(dst.dc.AlphaBlend(0, 0, 2, 2, &src.dc, 0, 0, 2, 2, bf));
  const COLORREF c = dst.At(0, 0);
  EXPECT_EQ(GetRValue(c), 255);
  EXPECT_NEAR(GetGValue(c), 127, 2);
  EXPECT_EQ(dst.At(2, 2), kWhite);
  // Origin (3,3) with a 2x2 extent runs past the 4x4 source bitmap.
  EXPECT_FALSE(dst.dc.AlphaBlend(0, 0, 2, 2, &src.dc, 3, 3, 2, 2, bf));  // source off the bitmap
  EXPECT_FALSE(dst.dc.AlphaBlend(0, 0, -2, 2, &src.dc, 0, 0, 2, 2, bf));
}

TEST(PaintBlit, TransparentBltSkipsTheKeyColour) {
  vqtest::MemSurface src(6, 6, kMagenta), dst(12, 12);
  src.dc.FillSolidRect(2, 2, 2, 2, kBlue);
  // Doubles 6x6 to 12x12, so the blue 2x2 at (2,2) lands on (4,4)–(7,7). Magenta pixels leave the
  // white destination showing.
  EXPECT_TRUE(dst.dc.TransparentBlt(0, 0, 12, 12, &src.dc, 0, 0, 6, 6, kMagenta));
  EXPECT_EQ(dst.At(0, 0), kWhite);
  EXPECT_EQ(dst.At(4, 4), kBlue);
  EXPECT_EQ(dst.At(7, 7), kBlue);
  EXPECT_EQ(dst.At(8, 8), kWhite);
}

TEST(PaintBlit, PatternOperations) {
  vqtest::MemSurface s(6, 2);
  CBrush blue(kBlue);
  s.dc.SelectObject(&blue);
  s.dc.PatBlt(0, 0, 2, 1, PATCOPY);
  s.dc.PatBlt(2, 0, 2, 1, BLACKNESS);
  // DSTINVERT ignores the brush and turns white to black. Row 1 was never painted and stays white.
  s.dc.PatBlt(4, 0, 2, 1, DSTINVERT);
  EXPECT_EQ(s.At(1, 0), kBlue);
  EXPECT_EQ(s.At(3, 0), kBlack);
  EXPECT_EQ(s.At(5, 0), kBlack);
  EXPECT_EQ(s.At(5, 1), kWhite);
}

}  // namespace
