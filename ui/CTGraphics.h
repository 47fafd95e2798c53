// Anti-aliased outlines drawn pixel by pixel on a device context: each touched pixel is blended
// with what the context already holds. Used for the rounded outline of small buttons.
#pragma once

#include "platform/win/gdi/gdi.h"

class CTGraphics {
 public:
  void DrawLine(HDC dc, int x1, int y1, int x2, int y2, COLORREF color);
  void DrawEllipse(HDC dc, int left, int top, int right, int bottom, COLORREF color);
  // Degrees: 0 points right, 90 down; angles grow clockwise on the screen.
  void DrawArc(HDC dc, int left, int top, int right, int bottom, float startAngle, float endAngle, COLORREF color);
  void DrawRoundRect(HDC dc, int left, int top, int right, int bottom, int width, int height, COLORREF color);
};
