// Anti-aliased drawing: alpha over the pixels beneath, smoothing, the half-pixel geometry,
// gradients, paths, arcs and images.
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

TEST(PaintGdiplus, AlphaFillBlendsWithThePixelsBeneathTheWindow) {
  vqtest::RecorderWindow window;
  QWidget widget;
  widget.resize(60, 40);
  win::detail::BindWidget(window.hwnd(), &widget);
  QImage surface(60, 40, QImage::Format_ARGB32_Premultiplied);
  surface.fill(qRgb(255, 255, 255));  // the parent's background
  win::detail::SetPaintTarget(window.hwnd(), {&surface, QRect(0, 0, 60, 40)});
  {
    CPaintDC dc(window.hwnd());
    Graphics g(dc.GetSafeHdc());
    g.SetSmoothingMode(SmoothingModeAntiAlias);
    SolidBrush fill(Color(150, 33, 132, 223));
    const Point quad[] = {{10, 0}, {50, 0}, {50, 40}, {0, 40}};
    EXPECT_EQ(g.FillPolygon(&fill, quad, 4), Ok);
    ExpectNear(dc.GetPixel(30, 20), 33 * 150 / 255 + 105, 132 * 150 / 255 + 105, 223 * 150 / 255 + 105);
    EXPECT_EQ(dc.GetPixel(55, 20), kWhite);
  }
  win::detail::ClearPaintTarget(window.hwnd());
  win::detail::UnbindWidget(window.hwnd());
}

TEST(PaintGdiplus, SmoothingDecidesWhetherEdgesBlend) {
  for (const auto mode : {SmoothingModeNone, SmoothingModeAntiAlias}) {
    vqtest::MemSurface s(40, 40);
    Graphics g(s.dc.GetSafeHdc());
    g.SetSmoothingMode(mode);
    Pen pen(Color(255, 0, 0, 0), 1.0f);
    g.DrawLine(&pen, 2, 3, 37, 30);
    int partial = 0;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 40; ++x) {
        const int v = GetRValue(s.At(x, y));
        partial += v > 10 && v < 245;
      }
    if (mode == SmoothingModeNone) EXPECT_EQ(partial, 0);
    else EXPECT_GT(partial, 20);
  }
}

TEST(PaintGdiplus, PixelCentresLieOnIntegerCoordinates) {
  struct Case {
    PixelOffsetMode offset;
    int leftEdge;   // expected red value at x = 0 (255 untouched, 0 fully covered)
    int rightEdge;  // at x = 10
  };
  for (const Case c : {Case{PixelOffsetModeDefault, 127, 127}, Case{PixelOffsetModeHalf, 0, 255}}) {
    vqtest::MemSurface s(14, 14);
    Graphics g(s.dc.GetSafeHdc());
    g.SetSmoothingMode(SmoothingModeAntiAlias);
    g.SetPixelOffsetMode(c.offset);
    SolidBrush black(Color(255, 0, 0, 0));
    g.FillRectangle(&black, 0, 0, 10, 10);
    EXPECT_EQ(GetRValue(s.At(5, 5)), 0);
    EXPECT_NEAR(GetRValue(s.At(0, 5)), c.leftEdge, 3);
    EXPECT_NEAR(GetRValue(s.At(10, 5)), c.rightEdge, 3);
    EXPECT_EQ(s.At(12, 5), kWhite);
  }
}

TEST(PaintGdiplus, VerticalGradientColumns) {
  vqtest::MemSurface s(20, 100);
  Graphics g(s.dc.GetSafeHdc());
  LinearGradientBrush brush(Rect(0, 0, 20, 100), Color(255, 0, 0, 0), Color(255, 0, 0, 250), LinearGradientModeVertical);
  g.FillRectangle(&brush, Rect(0, 0, 20, 100));
  int previous = -1;
  for (int y = 1; y < 99; ++y) {
    const int b = GetBValue(s.At(10, y));
    EXPECT_GE(b, previous) << "row " << y;
    previous = b;
    for (int x : {1, 18}) EXPECT_EQ(s.At(x, y), s.At(10, y)) << x << "," << y;  // one colour per row
  }
  EXPECT_LT(GetBValue(s.At(10, 1)), 12);
  EXPECT_GT(GetBValue(s.At(10, 98)), 235);
}

TEST(PaintGdiplus, ArcsRunClockwiseFromTheXAxis) {
  vqtest::MemSurface s(100, 100);
  Graphics g(s.dc.GetSafeHdc());
  Pen pen(Color(255, 0, 0, 0), 3.0f);
  g.DrawArc(&pen, 0.0f, 0.0f, 99.0f, 99.0f, 0.0f, 90.0f);
  auto inkNear = [&](int cx, int cy) {
    for (int y = cy - 3; y <= cy + 3; ++y)
      for (int x = cx - 3; x <= cx + 3; ++x)
        if (s.At(x, y) != kWhite) return true;
    return false;
  };
  EXPECT_TRUE(inkNear(84, 84));   // lower right quarter
  EXPECT_FALSE(inkNear(84, 14));  // upper right quarter stays empty
}

TEST(PaintGdiplus, PathsJoinFiguresAndFill) {
  GraphicsPath path;
  path.AddLine(10, 10, 50, 10);
  path.AddArc(30, 10, 40, 40, 270.0f, 180.0f);
  path.AddLine(50, 50, 10, 50);
  path.CloseFigure();
  EXPECT_TRUE(path.IsVisible(30, 30));
  EXPECT_TRUE(path.IsVisible(65, 30));
  EXPECT_FALSE(path.IsVisible(75, 30));
  vqtest::MemSurface s(80, 60);
  Graphics g(s.dc.GetSafeHdc());
  SolidBrush red(Color(255, 255, 0, 0));
  g.FillPath(&red, &path);
  EXPECT_EQ(s.At(30, 30), RGB(255, 0, 0));
  EXPECT_EQ(s.At(75, 30), kWhite);
}

TEST(PaintGdiplus, ImagesDrawWithTheirAlpha) {
  Bitmap picture(4, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) picture.SetPixel(x, y, Color(x < 2 ? 255 : 128, 0, 0, 255));
  vqtest::MemSurface s(20, 20);
  Graphics g(s.dc.GetSafeHdc());
  EXPECT_EQ(g.DrawImage(&picture, 2, 2), Ok);
  EXPECT_EQ(s.At(2, 2), RGB(0, 0, 255));
  ExpectNear(s.At(5, 2), 127, 127, 255);
  EXPECT_EQ(s.At(6, 2), kWhite);
  g.SetInterpolationMode(InterpolationModeNearestNeighbor);
  g.DrawImage(&picture, 10, 10, 8, 8);
  EXPECT_EQ(s.At(11, 11), RGB(0, 0, 255));
  EXPECT_EQ(s.At(18, 18), kWhite);

  Image missing(L"/no/such/picture.png");
  EXPECT_EQ(missing.GetLastStatus(), FileNotFound);
  EXPECT_EQ(g.DrawImage(&missing, 0, 0), InvalidParameter);
}

TEST(PaintGdiplus, GraphicsOnAnImageDrawsIntoIt) {
  Bitmap canvas(10, 10);
  {
    Graphics g(&canvas);
    SolidBrush green(Color(255, 0, 255, 0));
    g.SetPixelOffsetMode(PixelOffsetModeHalf);
    g.FillRectangle(&green, 0, 0, 5, 5);
  }
  Color c;
  canvas.GetPixel(2, 2, &c);
  EXPECT_EQ(c.GetValue(), Color(255, 0, 255, 0).GetValue());
  canvas.GetPixel(7, 7, &c);
  EXPECT_EQ(c.GetA(), 0);
}

}  // namespace
