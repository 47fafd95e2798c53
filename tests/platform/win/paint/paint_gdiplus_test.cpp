// Anti-aliased drawing: alpha over the pixels beneath, smoothing and the half-pixel geometry of a
// filled polygon.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/win/detail/window_bridge.h"
#include "platform/win/gdiplus/gdiplus.h"
#include "tests/platform/win/paint/paint_fixture.h"
#include "tests/support/recorder_window.h"

#include <QWidget>

namespace {

using namespace Gdiplus;

constexpr COLORREF kWhite = RGB(255, 255, 255);

void ExpectNear(COLORREF actual, int r, int g, int b, int tolerance = 2) {
  EXPECT_NEAR(GetRValue(actual), r, tolerance);
  EXPECT_NEAR(GetGValue(actual), g, tolerance);
  EXPECT_NEAR(GetBValue(actual), b, tolerance);
}

// Routes the recorder window's paint context into a white QImage through the bound widget, so the
// GDI+ fill has real pixels to blend over.
TEST(PaintGdiplus, AlphaFillBlendsWithThePixelsBeneathTheWindow) {
  vqtest::RecorderWindow window;
  QWidget widget;
  widget.resize(60, 40);
  win::detail::BindWidget(window.hwnd(), &widget);
  QImage surface(60, 40, QImage::Format_ARGB32_Premultiplied);
  surface.fill(qRgb(255, 255, 255));  // the parent's background
  win::detail::SetPaintTarget(window.hwnd(), {&surface, QRect(0, 0, 60, 40)});
  {
    // The context and the Graphics live in this inner block, so both are gone before the paint
    // target is cleared and the widget unbound, in the reverse of the order they were set up.
    CPaintDC dc(window.hwnd());
    Graphics g(dc.GetSafeHdc());
    g.SetSmoothingMode(SmoothingModeAntiAlias);
    // Alpha 150 of 255: the brush covers a little over half of what lies beneath.
    SolidBrush fill(Color(150, 33, 132, 223));
    const Point quad[] = {{10, 0}, {50, 0}, {50, 40}, {0, 40}};
    EXPECT_EQ(g.FillPolygon(&fill, quad, 4), Ok);
    // Each channel is c * 150 / 255 plus the white beneath's share, 255 * 105 / 255 = 105. Red: 33
    // * 150 / 255 = 19, then 124. Green: 77 + 105 = 182. Blue: 131 + 105 = 236.
    ExpectNear(dc.GetPixel(30, 20), 33 * 150 / 255 + 105, 132 * 150 / 255 + 105, 223 * 150 / 255 + 105);
    // x = 55 is right of the quad's right edge at 50, so the white shows through unchanged.
    EXPECT_EQ(dc.GetPixel(55, 20), kWhite);
  }
  win::detail::ClearPaintTarget(window.hwnd());
  win::detail::UnbindWidget(window.hwnd());
}

TEST(PaintGdiplus, SmoothingDecidesWhetherEdgesBlend) {
  // Each mode gets a fresh surface, so the count from one run never includes pixels from the
  // other.
  for (const auto mode : {SmoothingModeNone, SmoothingModeAntiAlias}) {
    vqtest::MemSurface s(40, 40);
    Graphics g(s.dc.GetSafeHdc());
    g.SetSmoothingMode(mode);
    SolidBrush black(Color(255, 0, 0, 0));
    // The long edge runs from (2, 3) to (37, 30), so it crosses many pixels only partly.
    const Point slope[] = {{2, 3}, {37, 30}, {2, 30}};
    EXPECT_EQ(g.FillPolygon(&black, slope, 3), Ok);
    int partial = 0;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 40; ++x) {
        // Black on white leaves grey, so the red channel alone tells coverage. Values strictly
        // between 10 and 245 count as partial.
        const int v = GetRValue(s.At(x, y));
        partial += v > 10 && v < 245;
      }
    // Without smoothing every pixel is either full black or untouched white. With smoothing the
    // slant must leave more than 20 partly covered pixels.
    if (mode == SmoothingModeNone) EXPECT_EQ(partial, 0);
    else EXPECT_GT(partial, 20);
  }
}

TEST(PaintGdiplus, PixelCentresLieOnIntegerCoordinates) {
  vqtest::MemSurface s(14, 14);
  Graphics g(s.dc.GetSafeHdc());
  g.SetSmoothingMode(SmoothingModeAntiAlias);
  SolidBrush black(Color(255, 0, 0, 0));
  const Point square[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  g.FillPolygon(&black, square, 4);
  // The edges at x = 0 and x = 10 run through pixel centres: both columns are half covered.
  EXPECT_EQ(GetRValue(s.At(5, 5)), 0);
  // A half covered column mixes black and white to about 255 / 2. The tolerance of 3 allows for
  // rounding.
  EXPECT_NEAR(GetRValue(s.At(0, 5)), 127, 3);
  EXPECT_NEAR(GetRValue(s.At(10, 5)), 127, 3);
  // Column 12 is two columns past the right edge, so nothing reaches it.
  EXPECT_EQ(s.At(12, 5), kWhite);
}

TEST(PaintGdiplus, APolygonOfFewerThanThreePointsOrWithoutABrushDrawsNothing) {
  vqtest::MemSurface s(10, 10);
  Graphics g(s.dc.GetSafeHdc());
  SolidBrush black(Color(255, 0, 0, 0));
  const Point line[] = {{0, 0}, {9, 9}};
  // Two points are too few for a polygon. A null brush is refused even before the point count
  // matters.
  EXPECT_EQ(g.FillPolygon(&black, line, 2), InvalidParameter);
  EXPECT_EQ(g.FillPolygon(nullptr, line, 2), InvalidParameter);
  // A Graphics built on a null context rejects the fill, even with a valid brush and triangle.
  Graphics nowhere(nullptr);
  const Point triangle[] = {{0, 0}, {9, 0}, {0, 9}};
  EXPECT_EQ(nowhere.FillPolygon(&black, triangle, 3), InvalidParameter);
  // A full scan confirms that none of the refused calls changed any pixel.
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) EXPECT_EQ(s.At(x, y), kWhite);
}

}  // namespace
