// CTGraphics: pixel checks of the blend rule and of each shape, degenerate shapes included.
#include <gtest/gtest.h>

#include "tests/ui/ui_test_support.h"
#include "ui/CTGraphics.h"

namespace {

using uitest::Surface;

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

TEST(Graphics, LineBlendsTheTwoPixelsAroundItsTrack) {
  Surface s(8, 6, kWhite);
  CTGraphics g;
  g.DrawLine(s.hdc(), 0, 0, 4, 2, kBlack);
  // Gradient 0.5: x = 1 and 3 fall between two rows (both half), x = 2 on a row.
  const struct {
    int x, y;
    COLORREF c;
  } expect[] = {{0, 0, kBlack}, {1, 0, RGB(127, 127, 127)}, {1, 1, RGB(127, 127, 127)}, {2, 1, kBlack},
                {2, 2, kWhite}, {3, 1, RGB(127, 127, 127)}, {3, 2, RGB(127, 127, 127)}, {4, 2, kBlack},
                {2, 0, kWhite}};
  for (const auto& e : expect) EXPECT_EQ(s.At(e.x, e.y), e.c) << e.x << "," << e.y;
}

TEST(Graphics, BlendTruncatesEachProductOnItsOwn) {
  Surface s(6, 6, RGB(11, 21, 31));
  CTGraphics g;
  g.DrawLine(s.hdc(), 0, 0, 4, 2, RGB(201, 101, 51));
  // a = 0.5: trunc(11 x .5) + trunc(201 x .5) = 5 + 100, ...
  EXPECT_EQ(s.At(1, 0), RGB(105, 60, 40));
}

TEST(Graphics, SteepLinesAndReversedEndsUseTheOtherAxis) {
  Surface a(8, 8, kWhite), b(8, 8, kWhite);
  CTGraphics g;
  g.DrawLine(a.hdc(), 0, 0, 2, 4, kBlack);
  g.DrawLine(b.hdc(), 2, 4, 0, 0, kBlack);
  // The start pixel is set before the ends are put in order, so drawn backwards the first end
  // is set twice and the other only blended.
  EXPECT_EQ(a.At(0, 0), kBlack);
  EXPECT_EQ(b.At(0, 0), kWhite);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      if (x || y) {
        EXPECT_EQ(a.At(x, y), b.At(x, y)) << x << "," << y;
      }
  EXPECT_EQ(a.At(1, 2), kBlack);
  EXPECT_EQ(a.At(0, 1), RGB(127, 127, 127));
  EXPECT_EQ(a.At(1, 1), RGB(127, 127, 127));
}

TEST(Graphics, LineWithCoincidingEndsSetsOnePixel) {
  Surface s(5, 5, kWhite);
  CTGraphics g;
  g.DrawLine(s.hdc(), 2, 2, 2, 2, RGB(10, 20, 30));
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(s.At(x, y), x == 2 && y == 2 ? RGB(10, 20, 30) : kWhite);
}

int CountNot(const Surface& s, COLORREF background) {
  int n = 0;
  for (int y = 0; y < s.height(); ++y)
    for (int x = 0; x < s.width(); ++x) n += s.At(x, y) != background;
  return n;
}

TEST(Graphics, CircleIsSymmetricAndTouchesItsBox) {
  Surface s(24, 24, kWhite);
  CTGraphics g;
  g.DrawEllipse(s.hdc(), 2, 2, 22, 22, kBlack);
  EXPECT_EQ(s.At(12, 2), kBlack);  // top, bottom, left and right of the outline
  EXPECT_EQ(s.At(12, 22), kBlack);
  EXPECT_EQ(s.At(2, 12), kBlack);
  EXPECT_EQ(s.At(22, 12), kBlack);
  EXPECT_EQ(s.At(12, 12), kWhite);  // the inside is not filled
  EXPECT_EQ(s.At(3, 3), kWhite);
  for (int y = 1; y < 24; ++y)
    for (int x = 1; x < 24; ++x) EXPECT_EQ(s.At(x, y), s.At(24 - x, 24 - y)) << x << "," << y;
}

// Zero semi-axes: the outline collapses to a line or a point instead of dividing by zero.
struct Degenerate {
  int l, t, r, b;
  int count;  // pixels drawn
  POINT first, last;
};

TEST(Graphics, EllipseOfNoWidthOrHeightIsALine) {
  const Degenerate cases[] = {
      {10, 10, 10, 30, 21, {10, 10}, {10, 30}},  // no width: a vertical line
      {10, 20, 30, 20, 21, {10, 20}, {30, 20}},  // no height: a horizontal line
      {15, 15, 15, 15, 1, {15, 15}, {15, 15}},   // a point
  };
  for (const Degenerate& c : cases) {
    Surface s(40, 40, kWhite);
    CTGraphics g;
    g.DrawEllipse(s.hdc(), c.l, c.t, c.r, c.b, kBlack);
    EXPECT_EQ(CountNot(s, kWhite), c.count) << c.l << "," << c.t << "," << c.r << "," << c.b;
    EXPECT_EQ(s.At(c.first.x, c.first.y), kBlack);
    EXPECT_EQ(s.At(c.last.x, c.last.y), kBlack);
  }
}

TEST(Graphics, RoundRectWithTooLargeCornersIsTheInscribedEllipse) {
  Surface a(30, 30, kWhite), b(30, 30, kWhite);
  CTGraphics g;
  g.DrawRoundRect(a.hdc(), 2, 4, 26, 20, 30, 8, kBlack);
  g.DrawEllipse(b.hdc(), 2, 4, 26, 20, kBlack);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 30; ++x) ASSERT_EQ(a.At(x, y), b.At(x, y)) << x << "," << y;
  EXPECT_GT(CountNot(a, kWhite), 30);
}

TEST(Graphics, RoundRectHasStraightSidesAndRoundCorners) {
  Surface s(60, 40, kWhite);
  CTGraphics g;
  g.DrawRoundRect(s.hdc(), 5, 5, 55, 35, 10, 10, kBlack);
  for (int x = 11; x < 50; ++x) {
    EXPECT_EQ(s.At(x, 5), kBlack) << x;
    EXPECT_EQ(s.At(x, 35), kBlack) << x;
  }
  for (int y = 11; y < 30; ++y) {
    EXPECT_EQ(s.At(5, y), kBlack) << y;
    EXPECT_EQ(s.At(55, y), kBlack) << y;
  }
  EXPECT_EQ(s.At(5, 5), kWhite);  // the corners are cut
  EXPECT_EQ(s.At(55, 35), kWhite);
  EXPECT_EQ(s.At(30, 20), kWhite);
  // Each corner's arc leaves ink between the sides.
  int corner = 0;
  for (int y = 5; y < 10; ++y)
    for (int x = 5; x < 10; ++x) corner += s.At(x, y) != kWhite;
  EXPECT_GT(corner, 2);
}

TEST(Graphics, ArcDrawsOnlyItsQuadrants) {
  Surface s(40, 40, kWhite);
  CTGraphics g;
  g.DrawArc(s.hdc(), 0, 0, 40, 40, 0.0f, 90.0f, kBlack);  // 0 right, 90 down: the lower right quarter
  int lowerRight = 0, elsewhere = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x)
      if (s.At(x, y) != kWhite) (x >= 20 && y >= 20 ? lowerRight : elsewhere)++;
  EXPECT_GT(lowerRight, 20);
  EXPECT_EQ(elsewhere, 0);
  Surface none(40, 40, kWhite);
  g.DrawArc(none.hdc(), 0, 0, 40, 40, 200.0f, 0.0f, kBlack);  // ends before its quadrant
  EXPECT_EQ(CountNot(none, kWhite), 0);
  Surface flat(40, 40, kWhite);
  g.DrawArc(flat.hdc(), 10, 10, 10, 10, 0.0f, 360.0f, kBlack);  // no radius: nothing to divide
  EXPECT_EQ(CountNot(flat, kWhite), 0);
}

TEST(Graphics, PixelsOutsideTheSurfaceAreLeftAlone) {
  Surface s(10, 10, kWhite);
  CTGraphics g;
  g.DrawEllipse(s.hdc(), -20, -20, 25, 25, kBlack);
  g.DrawLine(s.hdc(), -5, 3, 30, 3, kBlack);
  EXPECT_EQ(s.At(4, 3), kBlack);
}

}  // namespace
