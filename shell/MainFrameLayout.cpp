/*
 * Divides the main frame's client area into four stacked bands and classifies points near its
 * border into resize zones. Each zone number is then turned into a system command by
 * SystemCommandOfZone and into a cursor by CursorOfZone.
 */
#include "shell/MainFrameLayout.h"

#include "platform/win/wnd_types.h"

MainFrameLayout LayOutMainFrame(int W, int H) {
  MainFrameLayout l;
  l.title = CRect(0, 0, W, 102);
  // The module band's bottom is 102 + H - 162 = H - 60. With H = 720: the title covers 0-102, the
  // module 102-660, the tabs 660-690 and the strip 690-720.
  l.module = CRect(0, 102, W, 102 + H - 162);
  l.tabs = CRect(0, H - 60, W, H - 30);
  l.indexStrip = CRect(0, H - 30, W, H);
  return l;
}

// Edge tests run before corner tests, so a point within the edge strips takes the edge zone. For
// example, (left+2, top+2) gives 10, not 13. The corners only catch points 4-10 pixels in from
// both sides, such as (left+7, top+7), which gives 13.
int ResizeZoneAt(const CRect& c, CPoint p) {
  if (p.x <= c.left + 5) return 10;
  if (p.x >= c.right - 3) return 11;
  if (p.y <= c.top + 3) return 12;
  if (p.y >= c.bottom - 3) return 15;
  if (p.x <= c.left + 10 && p.y <= c.top + 10) return 13;
  if (p.x >= c.right - 10 && p.y <= c.top + 10) return 14;
  if (p.x <= c.left + 10 && p.y >= c.bottom - 10) return 16;
  if (p.x >= c.right - 10 && p.y >= c.bottom - 10) return 17;
  return 0;
}

UINT SystemCommandOfZone(int zone) {
  switch (zone) {
    // Zones 10-17 map in order to the consecutive values 0xF001-0xF008. Every other zone,
    // including 0, maps to 0xF012.
    case 10: return 0xF001;
    case 11: return 0xF002;
    case 12: return 0xF003;
    case 13: return 0xF004;
    case 14: return 0xF005;
    case 15: return 0xF006;
    case 16: return 0xF007;
    case 17: return 0xF008;
    default: return 0xF012;
  }
}

const char* CursorOfZone(int zone) {
  switch (zone) {
    case 10:
    // Opposite edges share a cursor, and so do opposite corners (13 with 17, 14 with 16).
    case 11: return IDC_SIZEWE;
    case 12:
    case 15: return IDC_SIZENS;
    case 13:
    case 17: return IDC_SIZENWSE;
    case 14:
    case 16: return IDC_SIZENESW;
    default: return IDC_ARROW;
  }
}
