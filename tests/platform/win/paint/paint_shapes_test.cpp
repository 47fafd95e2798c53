// Shapes, fills, pens, clipping and pixels on memory contexts, checked pixel by pixel.
#include <gtest/gtest.h>

#include "platform/win/gdi/CDC.h"
#include "tests/platform/win/paint/paint_fixture.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGreen = RGB(0, 255, 0);
// A key colour that no shape here draws, used as the transparent colour in the huge-coordinates
// test.
constexpr COLORREF kMagenta = RGB(255, 0, 255);

struct PixelCase {
  int x, y;
  COLORREF expected;
};

// Reports the coordinates of each failing case and carries on to the rest.
void ExpectPixels(const vqtest::MemSurface& s, std::initializer_list<PixelCase> cases) {
  for (const auto& c : cases) EXPECT_EQ(s.At(c.x, c.y), c.expected) << "at (" << c.x << ", " << c.y << ")";
}

TEST(PaintShapes, FillsCoverLeftTopButNotRightBottom) {
  vqtest::MemSurface s(10, 10);
  CBrush red(kRed);
  const CRect r(2, 3, 6, 7);
  s.dc.FillRect(&r, &red);
  // (2, 3, 6, 7) fills columns 2 to 5 and rows 3 to 6: the left and top edges are included, the
  // right and bottom edges left out.
  ExpectPixels(s, {{2, 3, kRed}, {5, 6, kRed}, {6, 6, kWhite}, {5, 7, kWhite}, {1, 3, kWhite}, {2, 2, kWhite}});
  // FillSolidRect also sets the background colour, as MFC's does.
  s.dc.FillSolidRect(0, 0, 1, 1, kBlue);
  EXPECT_EQ(s.dc.GetBkColor(), kBlue);
  EXPECT_EQ(s.At(0, 0), kBlue);
  // COLORREF keeps red in the low byte.
  EXPECT_EQ(s.At(2, 3), 0x000000FFu);
}

TEST(PaintShapes, LinesLeaveOutTheirEndPixel) {
  struct Case {
    CPoint from, to;
    std::vector<CPoint> drawn;
    CPoint notDrawn;
  };
  // Covers left to right, right to left, vertical and diagonal lines. In each case only the end
  // point is left out, even when it lies left of the start.
  const Case cases[] = {
      {{1, 1}, {5, 1}, {{1, 1}, {2, 1}, {4, 1}}, {5, 1}},
      {{5, 8}, {1, 8}, {{5, 8}, {2, 8}}, {1, 8}},
      {{3, 1}, {3, 6}, {{3, 1}, {3, 5}}, {3, 6}},
      {{0, 0}, {4, 4}, {{0, 0}, {1, 1}, {3, 3}}, {4, 4}},
  };
  for (const auto& c : cases) {
    vqtest::MemSurface s(10, 10);
    s.dc.MoveTo(c.from);
    s.dc.LineTo(c.to);
    for (const auto& p : c.drawn) EXPECT_EQ(s.At(p.x, p.y), kBlack) << p.x << "," << p.y;
    EXPECT_EQ(s.At(c.notDrawn.x, c.notDrawn.y), kWhite);
    // LineTo moves the current position onto the end point even though it leaves that pixel
    // undrawn.
    EXPECT_EQ(s.dc.GetCurrentPosition(), c.to);
  }
}

TEST(PaintShapes, PolylineJoinsSegmentsWithoutTheLastPoint) {
  vqtest::MemSurface s(10, 10);
  const POINT pts[] = {{0, 0}, {5, 0}, {5, 5}};
  s.dc.Polyline(pts, 3);
  // Each segment leaves out its end, but the next segment starts there, so (5, 0) is drawn. Only
  // the final point (5, 5) stays white.
  ExpectPixels(s, {{0, 0, kBlack}, {5, 0, kBlack}, {5, 4, kBlack}, {5, 5, kWhite}});
}

TEST(PaintShapes, RectangleOutlineAndFill) {
  vqtest::MemSurface s(10, 10);
  CPen pen(PS_SOLID, 1, kRed);
  CBrush brush(kBlue);
  s.dc.SelectObject(&pen);
  s.dc.SelectObject(&brush);
  s.dc.Rectangle(1, 1, 6, 5);
  // The outline covers columns 1 to 5 and rows 1 to 4, with the fill inside it. Column 6 and row 5
  // are untouched.
  ExpectPixels(s, {{1, 1, kRed},
                   {5, 1, kRed},
                   {1, 4, kRed},
                   {5, 4, kRed},
                   {3, 1, kRed},
                   {3, 4, kRed},
                   {2, 2, kBlue},
                   {4, 3, kBlue},
                   {6, 2, kWhite},
                   {3, 5, kWhite},
                   {0, 0, kWhite}});
}

TEST(PaintShapes, NullPenShapesAreOnePixelSmaller) {
  vqtest::MemSurface s(10, 10);
  CBrush brush(kBlue);
  s.dc.SelectStockObject(NULL_PEN);
  s.dc.SelectObject(&brush);
  s.dc.Rectangle(1, 1, 6, 5);
  // With no pen only the fill is drawn, over columns 1 to 4 and rows 1 to 3, one short on the
  // right and bottom.
  ExpectPixels(s, {{1, 1, kBlue}, {4, 3, kBlue}, {5, 1, kWhite}, {1, 4, kWhite}});
}

TEST(PaintShapes, RoundRectHasRoundCornersAndStraightSides) {
  vqtest::MemSurface s(24, 24);
  CPen pen(PS_SOLID, 1, kRed);
  CBrush brush(kBlue);
  s.dc.SelectObject(&pen);
  s.dc.SelectObject(&brush);
  s.dc.RoundRect(0, 0, 20, 20, 8, 8);
  ExpectPixels(s, {{0, 0, kWhite},
                   {1, 1, kRed},
                   {10, 0, kRed},
                   {0, 10, kRed},
                   {19, 10, kRed},
                   {10, 19, kRed},
                   {10, 10, kBlue},
                   {20, 10, kWhite},
                   {10, 20, kWhite},
                   {19, 19, kWhite}});
  // Symmetric, and every row's outermost pixels are outline: no gap between outline and fill.
  for (int y = 0; y < 20; ++y) {
    int first = -1;
    for (int x = 0; x < 20; ++x) {
      EXPECT_EQ(s.At(x, y), s.At(19 - x, y)) << x << "," << y;
      EXPECT_EQ(s.At(x, y), s.At(x, 19 - y)) << x << "," << y;
      if (first < 0 && s.At(x, y) != kWhite) first = x;
    }
    // A row with no ink at all stops the test, since the checks below would read from column -1.
    ASSERT_GE(first, 0) << "row " << y;
    EXPECT_EQ(s.At(first, y), kRed) << "row " << y;
  }
}

TEST(PaintShapes, CornerLargerThanTheBoxGivesTheEllipse) {
  vqtest::MemSurface a(16, 16), b(16, 16);
  // A 40 x 40 corner is larger than the 13 x 11 box, and the test expects the result to match the
  // ellipse pixel for pixel.
  a.dc.RoundRect(0, 0, 13, 11, 40, 40);
  b.dc.Ellipse(0, 0, 13, 11);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) ASSERT_EQ(a.At(x, y), b.At(x, y)) << x << "," << y;
  // Column 13 is the box's excluded right edge.
  ExpectPixels(b, {{6, 0, kBlack}, {0, 5, kBlack}, {12, 5, kBlack}, {6, 10, kBlack}, {0, 0, kWhite}, {13, 5, kWhite}});
}

TEST(PaintShapes, DottedPenFollowsThePatternAndFillsGapsWhenOpaque) {
  CPen dot(PS_DOT, 1, kRed);
  for (const int mode : {TRANSPARENT, OPAQUE}) {
    vqtest::MemSurface s(16, 2);
    s.dc.SelectObject(&dot);
    s.dc.SetBkMode(mode);
    s.dc.SetBkColor(kGreen);
    s.dc.MoveTo(0, 0);
    s.dc.LineTo(12, 0);
    const COLORREF gap = mode == OPAQUE ? kGreen : kWhite;
    // The pattern runs three pixels on, three off. Gaps take the background colour only in OPAQUE
    // mode, and the end pixel 12 stays undrawn.
    ExpectPixels(s, {{0, 0, kRed},
                     {2, 0, kRed},
                     {3, 0, gap},
                     {5, 0, gap},
                     {6, 0, kRed},
                     {8, 0, kRed},
                     {9, 0, gap},
                     {12, 0, kWhite}});
  }
}

TEST(PaintShapes, WidePenIsCentredOnTheLine) {
  vqtest::MemSurface s(30, 20);
  CPen wide(PS_SOLID, 3, kRed);
  s.dc.SelectObject(&wide);
  s.dc.MoveTo(5, 10);
  s.dc.LineTo(20, 10);
  // A width of 3 on row 10 covers rows 9 to 11 and no further.
  ExpectPixels(s, {{12, 9, kRed}, {12, 10, kRed}, {12, 11, kRed}, {12, 8, kWhite}, {12, 12, kWhite}});
}

TEST(PaintShapes, PolygonFillsInsideAndOutlinesItsVertices) {
  vqtest::MemSurface s(20, 20);
  CBrush brush(kBlue);
  s.dc.SelectObject(&brush);
  const POINT tri[] = {{2, 2}, {17, 2}, {2, 17}};
  s.dc.Polygon(tri, 3);
  // The default black pen outlines the triangle. (15, 15) lies past the edge where x + y = 19.
  ExpectPixels(s, {{2, 2, kBlack}, {17, 2, kBlack}, {2, 17, kBlack}, {5, 5, kBlue}, {15, 15, kWhite}});
}

TEST(PaintShapes, ViewportOriginAndClipMoveAndLimitDrawing) {
  vqtest::MemSurface s(20, 20);
  // Shifts logical (0, 0) to device (10, 10). The origin is reset before reading, since At reads
  // through the same context.
  s.dc.SetViewportOrg(10, 10);
  s.dc.FillSolidRect(0, 0, 2, 2, kRed);
  s.dc.SetViewportOrg(0, 0);
  ExpectPixels(s, {{10, 10, kRed}, {11, 11, kRed}, {0, 0, kWhite}, {12, 12, kWhite}});

  s.dc.IntersectClipRect(0, 0, 5, 5);
  s.dc.FillSolidRect(0, 0, 20, 20, kBlue);
  EXPECT_EQ(s.At(4, 4), kBlue);
  EXPECT_EQ(s.At(5, 5), CLR_INVALID);  // outside the clip, as GetPixel reports it
  CRect box;
  EXPECT_EQ(s.dc.GetClipBox(&box), SIMPLEREGION);
  EXPECT_EQ(box, CRect(0, 0, 5, 5));
  // Removing the clip shows that the blue fill never reached (5, 5).
  s.dc.SelectClipRgn(nullptr);
  EXPECT_EQ(s.At(5, 5), kWhite);
  EXPECT_EQ(s.At(12, 12), kWhite);
}

TEST(PaintShapes, SelectObjectReturnsThePreviousObject) {
  vqtest::MemSurface s(4, 4);
  CPen a(PS_SOLID, 1, kRed), b(PS_SOLID, 1, kBlue);
  CPen* stock = s.dc.SelectObject(&a);
  ASSERT_NE(stock, nullptr);
  // The first selection returns a wrapper for the stock black pen. After that, each call returns
  // the very CPen that was selected before.
  EXPECT_EQ(stock->m_hObject, GetStockObject(BLACK_PEN));
  EXPECT_EQ(s.dc.SelectObject(&b), &a);
  EXPECT_EQ(s.dc.SelectObject(stock), &b);
  CFont font;
  font.CreateFont(19, 0, 0, 0, 300, 0, 0, 0, 0, 0, 0, 0, 0x20, "Arial");
  CFont* previous = s.dc.SelectObject(&font);
  EXPECT_EQ(s.dc.GetCurrentFont(), &font);
  s.dc.SelectObject(previous);
  EXPECT_NE(s.dc.GetCurrentFont(), &font);
}

TEST(PaintShapes, DeletingASelectedPenKeepsTheContextUsable) {
  vqtest::MemSurface s(8, 8);
  HPEN pen = CreatePen(PS_SOLID, 1, kRed);
  // Deleting a pen while it is selected leaves the context drawing in red.
  SelectObject(s.dc, pen);
  EXPECT_TRUE(DeleteObject(pen));
  EXPECT_EQ(GetObjectType(pen), 0u);
  s.dc.MoveTo(0, 0);
  s.dc.LineTo(4, 0);
  EXPECT_EQ(s.At(1, 0), kRed);
  EXPECT_EQ(SelectObject(s.dc, GetStockObject(BLACK_PEN)), nullptr);  // the old handle is gone
  // The handle no longer exists, so a second delete fails.
  EXPECT_FALSE(DeleteObject(pen));
}

TEST(PaintShapes, SaveAndRestoreTheContextState) {
  vqtest::MemSurface s(4, 4);
  s.dc.SetTextColor(kRed);
  const int saved = s.dc.SaveDC();
  s.dc.SetTextColor(kBlue);
  s.dc.SetBkMode(TRANSPARENT);
  s.dc.SetViewportOrg(2, 2);
  EXPECT_TRUE(s.dc.RestoreDC(saved));
  EXPECT_EQ(s.dc.GetTextColor(), kRed);
  // Restoring brings back OPAQUE, the mode that was set before the save.
  EXPECT_EQ(s.dc.GetBkMode(), OPAQUE);
  EXPECT_EQ(s.dc.GetViewportOrg(), CPoint(0, 0));
  // The saved level was used up by the first restore, so restoring to it again fails.
  EXPECT_FALSE(s.dc.RestoreDC(saved));
}

TEST(PaintShapes, PixelsReadBackWhatWasWritten) {
  vqtest::MemSurface s(4, 4);
  EXPECT_EQ(s.dc.SetPixel(1, 2, RGB(12, 34, 56)), RGB(12, 34, 56));
  EXPECT_EQ(s.At(1, 2), RGB(12, 34, 56));
  EXPECT_EQ(s.At(4, 0), CLR_INVALID);
  EXPECT_EQ(s.At(-1, 0), CLR_INVALID);
  // Out-of-range reads and writes both report CLR_INVALID.
  EXPECT_EQ(s.dc.SetPixel(9, 9, kRed), CLR_INVALID);
}

TEST(PaintShapes, FlatCheckBox) {
  for (const bool checked : {false, true}) {
    // The grey background tells the frame's black and the interior's white apart from untouched
    // pixels.
    vqtest::MemSurface s(15, 15, RGB(200, 200, 200));
    CRect r(0, 0, 15, 15);
    s.dc.DrawFrameControl(&r, DFC_BUTTON,
                          DFCS_BUTTONCHECK | DFCS_ADJUSTRECT | DFCS_MONO | (checked ? DFCS_CHECKED : 0));
    // DFCS_ADJUSTRECT shrinks the rectangle by one pixel on each side, to the interior.
    EXPECT_EQ(r, CRect(1, 1, 14, 14));
    ExpectPixels(s, {{0, 0, kBlack},
                     {14, 0, kBlack},
                     {0, 14, kBlack},
                     {14, 14, kBlack},
                     {7, 0, kBlack},
                     {1, 1, kWhite},
                     {13, 13, kWhite}});
    int ink = 0;
    for (int y = 1; y < 14; ++y)
      for (int x = 1; x < 14; ++x) ink += s.At(x, y) == kBlack;
    if (checked) {
      EXPECT_EQ(ink, 21);             // seven columns of three pixels
      EXPECT_EQ(s.At(6, 7), kBlack);  // the low point of the tick, left of centre
    } else {
      EXPECT_EQ(ink, 0);
    }
  }
}

TEST(PaintShapes, RegionsMatchTheShapesTheyNameAndCombine) {
  vqtest::MemSurface s(24, 24);
  s.dc.SelectStockObject(BLACK_BRUSH);
  // Drawn with the black brush and the default black pen, so every covered pixel is black.
  s.dc.RoundRect(0, 0, 20, 16, 10, 10);
  CRgn round;
  round.CreateRoundRectRgn(0, 0, 20, 16, 10, 10);
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 24; ++x) ASSERT_EQ(round.PtInRegion(x, y) != 0, s.At(x, y) == kBlack) << x << "," << y;

  CRgn hole, ring;
  hole.CreateRectRgn(5, 5, 15, 11);
  // An empty rectangle serves only as the destination of the combine.
  ring.CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(ring.CombineRgn(&round, &hole, RGN_DIFF), COMPLEXREGION);
  CRect box;
  ring.GetRgnBox(&box);
  // The hole lies inside the rounded shape, so the bounding box stays the full shape.
  EXPECT_EQ(box, CRect(0, 0, 20, 16));
  vqtest::MemSurface t(24, 24);
  CBrush red(kRed);
  t.dc.FillRgn(&ring, &red);
  // (10, 8) falls in the hole, (10, 1) and (2, 8) in the ring, and (0, 0) is cut off by the
  // rounded corner.
  ExpectPixels(t, {{10, 1, kRed}, {10, 8, kWhite}, {2, 8, kRed}, {0, 0, kWhite}});
  // RGN_COPY ignores the second region, and a copy of a rectangle is a simple region.
  EXPECT_EQ(ring.CombineRgn(&hole, nullptr, RGN_COPY), SIMPLEREGION);
}

// Coordinates from outside (a corrupted layout, a huge record) must not hang or exhaust memory.
TEST(PaintShapes, HugeCoordinatesAreCutNotStepped) {
  vqtest::MemSurface s(20, 20), key(4, 4, kMagenta);
  CBrush red(kRed);
  s.dc.SelectObject(&red);
  // Each of these calls must return true, and the visible part must still be drawn: the surface's
  // centre is covered.
  EXPECT_TRUE(s.dc.Ellipse(-2000000000, -2000000000, 2000000000, 2000000000));
  EXPECT_EQ(s.At(10, 10), kRed);
  EXPECT_TRUE(s.dc.RoundRect(-1000000000, 5, 1000000000, 1000000000, 900000000, 900000000));
  s.dc.MoveTo(-2000000000, 3);
  EXPECT_TRUE(s.dc.LineTo(2000000000, 3));
  EXPECT_EQ(s.At(10, 3), kBlack);
  CRgn huge;
  EXPECT_TRUE(huge.CreateEllipticRgn(-2000000000, -2000000000, 2000000000, 2000000000));
  EXPECT_TRUE(huge.PtInRegion(0, 0));
  // Every source pixel has the key colour, so only the call's success is checked.
  EXPECT_TRUE(s.dc.TransparentBlt(0, 0, 1000000000, 1000000000, &key.dc, 0, 0, 4, 4, kMagenta));
  // The right edge lies left of the left edge and the text must wrap. The call only has to return.
  CRect r(0, 0, -1000000000, 1000000000);
  s.dc.DrawText("some words to wrap", &r, DT_WORDBREAK);
}

}  // namespace
