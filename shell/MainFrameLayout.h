// The main frame's geometry: where its four bands go and which edge zone a point falls in.
#pragma once

#include "platform/win/geometry.h"
#include "platform/win/types.h"

struct MainFrameLayout {
  CRect title, module, tabs, indexStrip;
};
// Title bar 102 high, the module between it and the tab bar, tab bar and index strip 30 each.
MainFrameLayout LayOutMainFrame(int width, int height);

constexpr int kMinFrameWidth = 1000;
constexpr int kMinFrameHeight = 720;

// 10 left, 11 right, 12 top, 15 bottom (5 pixels on the left, 3 elsewhere), 13 top-left,
// 14 top-right, 16 bottom-left, 17 bottom-right (10-pixel corners), 0 inside.
int ResizeZoneAt(const CRect& client, CPoint point);
// The system command of a zone: SC_SIZE with its edge, or the move with the caption code (zone 0).
UINT SystemCommandOfZone(int zone);
// The cursor of a zone (IDC_SIZEWE, IDC_SIZENS, IDC_SIZENWSE, IDC_SIZENESW or IDC_ARROW).
const char* CursorOfZone(int zone);
