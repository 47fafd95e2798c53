/*
 * Draws one-pixel anti-aliased lines, ellipses, arcs and rounded rectangles by computing the exact
 * coordinate along the step axis and blending the two pixels beside it, weighted by its fraction.
 * An ellipse takes two passes, one stepping in x for the flat parts and one stepping in y for the
 * steep parts near the sides. An arc is cut into quadrant pieces, and each piece runs both passes,
 * skipping steps whose other coordinate jumps by 2 or more. A rounded rectangle chains four lines
 * and four quarter arcs, or falls back to an ellipse.
 */
#include "ui/CTGraphics.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace {

constexpr float kPi = 3.1415f;  // the short value the arcs were tuned with

int Trunc(float v) { return static_cast<int>(std::trunc(v)); }
int Sign(int v) { return (v > 0) - (v < 0); }

// Example: old 200, colour 100, a 0.25 gives trunc(50) + trunc(75) = 125; the clamp keeps the sum
// within a byte.
BYTE Mix(BYTE old, BYTE color, float a) {
  const int v = Trunc(static_cast<float>(old) * a) + Trunc(static_cast<float>(color) * (1.0f - a));
  return static_cast<BYTE>(std::clamp(v, 0, 255));
}

// new = trunc(old x a) + trunc(colour x (1 - a)) per channel; a is the weight of what is there.
void Blend(HDC dc, int x, int y, COLORREF color, float a) {
  const COLORREF old = GetPixel(dc, x, y);
  if (old == CLR_INVALID) return;  // outside the surface or the clip: nothing to write either
  SetPixel(dc, x, y,
           RGB(Mix(GetRValue(old), GetRValue(color), a), Mix(GetGValue(old), GetGValue(color), a),
               Mix(GetBValue(old), GetBValue(color), a)));
}

// 1 - n^2 / r^2 under the root of an ellipse's outline; a zero semi-axis has only n = 0 on it, so
// the quotient counts as 0 there instead of dividing by zero.
float Root(int n, int r) {
  if (r == 0) return 1.0f;
  const float q = static_cast<float>(n) * static_cast<float>(n) / (static_cast<float>(r) * static_cast<float>(r));
  return std::sqrt(std::max(0.0f, 1.0f - q));
}

}  // namespace

void CTGraphics::DrawLine(HDC dc, int x1, int y1, int x2, int y2, COLORREF color) {
  // The end points are set solid; only the pixels strictly between them are blended.
  SetPixel(dc, x1, y1, color);
  // Mostly horizontal: stepping in x moves y by under one pixel per step. Example: y = 5.25 gives
  // row 5 a quarter of the old colour with three quarters of the line colour, and row 6 the
  // reverse.
  if (std::abs(x2 - x1) > std::abs(y2 - y1)) {
    // The ends are swapped so that the loop always runs toward increasing x.
    if (x2 < x1) {
      std::swap(x1, x2);
      std::swap(y1, y2);
    }
    const float g = static_cast<float>(y2 - y1) / static_cast<float>(x2 - x1);
    float y = static_cast<float>(y1) + g;
    for (int x = x1 + 1; x < x2; ++x) {
      const int iy = Trunc(y);
      const float f = y - static_cast<float>(iy);
      Blend(dc, x, iy, color, f);
      Blend(dc, x, iy + 1, color, 1.0f - f);
      y += g;
    }
  } else {
    // Mostly vertical, or a single point: the same blend with x and y exchanged.
    if (y2 < y1) {
      std::swap(x1, x2);
      std::swap(y1, y2);
    }
    // Coinciding end points have no gradient (and no pixels between them).
    const float g = y2 == y1 ? 0.0f : static_cast<float>(x2 - x1) / static_cast<float>(y2 - y1);
    float x = static_cast<float>(x1) + g;
    for (int y = y1 + 1; y < y2; ++y) {
      const int ix = Trunc(x);
      const float f = x - static_cast<float>(ix);
      Blend(dc, ix, y, color, f);
      Blend(dc, ix + 1, y, color, 1.0f - f);
      x += g;
    }
  }
  SetPixel(dc, x2, y2, color);
}

void CTGraphics::DrawEllipse(HDC dc, int left, int top, int right, int bottom, COLORREF color) {
  // Example: left 0, right 10 gives centre x 5 and semi-axis 5; an odd width loses its half pixel.
  const int cx = (left + right) / 2, cy = (top + bottom) / 2;
  const int rx = Trunc(static_cast<float>(std::abs(right - left)) * 0.5f);
  const int ry = Trunc(static_cast<float>(std::abs(bottom - top)) * 0.5f);
  // First pass, over every column: y comes from the outline equation, and each point is drawn
  // below the centre with its point reflection above.
  for (int i = -rx; i <= rx; ++i) {
    const float Y = static_cast<float>(ry) * Root(i, rx);
    const int yo = Trunc(Y);
    const float f = Y - static_cast<float>(yo);
    Blend(dc, cx + i, cy + yo, color, f);
    Blend(dc, cx + i, cy + yo + 1, color, 1.0f - f);
    Blend(dc, cx - i, cy - yo, color, f);
    Blend(dc, cx - i, cy - yo - 1, color, 1.0f - f);
  }
  // Rows near the horizontal axis, where the outline is steep; a flat ellipse has none.
  const float fry = static_cast<float>(ry);
  // k = ry² / sqrt(rx² + ry²) sets the rows the second pass covers. Example: rx = ry = 10 gives
  // 100 / 14.14, which truncates to 7, so rows -7 to 7.
  const int k =
      ry == 0 ? 0 : Trunc(fry / (std::sqrt(static_cast<float>(rx) * static_cast<float>(rx) + fry * fry) / fry));
  for (int j = -k; j <= k; ++j) {
    const float X = static_cast<float>(rx) * Root(j, ry);
    const int xo = Trunc(X);
    const float f = X - static_cast<float>(xo);
    Blend(dc, cx + xo, cy + j, color, f);
    Blend(dc, cx + xo + 1, cy + j, color, 1.0f - f);
    Blend(dc, cx - xo, cy - j, color, f);
    Blend(dc, cx - xo - 1, cy - j, color, 1.0f - f);
  }
}

namespace {

// One piece of an arc within a quadrant, from angle s to angle e (degrees).
void ArcPiece(HDC dc, int cx, int cy, int rx, int ry, float s, float e, COLORREF color) {
  // Degrees become radians with kPi; the start point is rounded and the end point truncated.
  const float sr = s * kPi / 180.0f, er = e * kPi / 180.0f;
  const int xs = static_cast<int>(std::round(static_cast<float>(rx) * std::cos(sr)));
  const int xe = Trunc(static_cast<float>(rx) * std::cos(er));
  const int dxs = Sign(xe - xs);
  const int ys = static_cast<int>(std::round(static_cast<float>(ry) * std::sin(sr)));
  const int ye = Trunc(static_cast<float>(ry) * std::sin(er));
  const int dys = Sign(ye - ys);
  // Angles grow clockwise with y pointing down, so x increases only in the quadrants from 180 to
  // 360, which lie above the centre.
  const bool upper = dxs >= 0;
  if (dxs != 0) {
    int q = ys;
    for (int p = xs; p != xe; p += dxs) {
      const float Y = static_cast<float>(ry) * Root(p, rx);
      const int r = Trunc(Y);
      // A step whose outline row jumps by 2 or more from the previous one is steep; it is left to
      // the y pass instead of leaving gaps.
      if (std::abs(q - r) < 2) {
        const float f = Y - static_cast<float>(r);
        const int side = upper ? -1 : 1;
        Blend(dc, cx + p, cy + side * r, color, f);
        Blend(dc, cx + p, cy + side * (r + 1), color, 1.0f - f);
      }
      q = r;
    }
  }
  if (dys != 0) {
    int w = xs;
    // The piece lies right of the centre for 270–360 (upper, y rising) and 0–90 (lower, y rising);
    // 90–270 lies left.
    const bool right = (upper && dys >= 0) || (!upper && dys > 0);
    for (int fy = ys; fy != ye; fy += dys) {
      const float X = static_cast<float>(rx) * Root(fy, ry);
      const int p = Trunc(X);
      if (std::abs(w - p) < 2) {
        const float f = X - static_cast<float>(p);
        const int x = right ? cx + p : cx - p;
        Blend(dc, x, cy + fy, color, f);
        Blend(dc, right ? x + 1 : x - 1, cy + fy, color, 1.0f - f);
      }
      w = p;
    }
  }
}

}  // namespace

void CTGraphics::DrawArc(HDC dc, int left, int top, int right, int bottom, float startAngle, float endAngle,
                         COLORREF color) {
  const int cx = (left + right) / 2, cy = (top + bottom) / 2;
  const int rx = std::abs(right - left) / 2, ry = std::abs(bottom - top) / 2;
  // Cut at the quadrant boundaries; the guard keeps absurd angles from looping for ever.
  float base = 0.0f;
  // base becomes the multiple of 90 whose quadrant holds the start angle, capped at 64 steps.
  // Example: start 200 gives 180.
  for (int guard = 0; startAngle > base + 90.0f && guard < 64; ++guard) base += 90.0f;
  if (endAngle <= base) return;
  float s = startAngle;
  int guard = 0;
  // Example: 45 to 200 draws 45–90, 90–180 and 180–200, then s = 270 ends the loop.
  do {
    ArcPiece(dc, cx, cy, rx, ry, s, std::min(endAngle, base + 90.0f), color);
    base += 90.0f;
    s = base;
  } while (s < endAngle && ++guard < 64);
}

void CTGraphics::DrawRoundRect(HDC dc, int left, int top, int right, int bottom, int width, int height,
                               COLORREF color) {
  // Corner sizes are rounded down to even numbers. Example: width 7 gives hw 3, so the corner is 6
  // wide.
  const int hw = width / 2, hh = height / 2, w2 = 2 * hw, h2 = 2 * hh;
  // Corners larger than the rectangle leave no straight edges, so the whole rectangle is drawn as
  // an ellipse.
  if (w2 > std::abs(right - left) || h2 > std::abs(bottom - top)) {
    DrawEllipse(dc, left, top, right, bottom, color);
    return;
  }
  // Drawn clockwise from the top edge; each corner is the quarter arc of its quadrant, with
  // 270–360 at the top right.
  DrawLine(dc, left + hw, top, right - hw, top, color);
  DrawArc(dc, right - w2, top, right, top + h2, 270.0f, 360.0f, color);
  DrawLine(dc, right, top + hh, right, bottom - hh, color);
  DrawArc(dc, right - w2, bottom - h2, right, bottom, 0.0f, 90.0f, color);
  DrawLine(dc, right - hw, bottom, left + hw, bottom, color);
  DrawArc(dc, left, bottom - h2, left + w2, bottom, 90.0f, 180.0f, color);
  DrawLine(dc, left, bottom - hh, left, top + hh, color);
  DrawArc(dc, left, top, left + w2, top + h2, 180.0f, 270.0f, color);
}
