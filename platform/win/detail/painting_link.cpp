// Lends the painting layer's objects to window messages: the DC of WM_ERASEBKGND and of
// DRAWITEMSTRUCT.hDC on the paint surface, the DC a WM_CTLCOLOR* handler sets its colours in,
// the colour of the brush it returns, CDC objects for the handlers that take them, and the QFont
// of a WM_SETFONT font.
#include "platform/win/detail/window_bridge.h"
#include "platform/win/detail/window_core.h"
#include "platform/win/gdi/CDC.h"
#include "platform/win/gdi/detail/gdi_state.h"
#include "platform/win/gdi/gdi.h"

namespace win::detail {
namespace {

HDC BeginPaintDc(HWND hwnd) { return ::GetDC(hwnd); }  // on the current paint surface
void EndPaintDc(HWND hwnd, HDC dc) { ::ReleaseDC(hwnd, dc); }

// A scratch context with the defaults a WM_CTLCOLOR* handler starts from.
HDC BeginColorDc(HWND) {
  HDC dc = ::CreateCompatibleDC(nullptr);
  ::SetTextColor(dc, RGB(0, 0, 0));
  ::SetBkColor(dc, RGB(255, 255, 255));
  ::SetBkMode(dc, OPAQUE);
  return dc;
}

void EndColorDc(HDC dc, COLORREF* text, COLORREF* back, bool* transparent) {
  if (text) *text = ::GetTextColor(dc);
  if (back) *back = ::GetBkColor(dc);
  if (transparent) *transparent = ::GetBkMode(dc) == TRANSPARENT;
  ::DeleteDC(dc);
}

bool BrushColor(HBRUSH brush, COLORREF* color) {
  auto obj = win::gdi::FindObject(brush);
  if (!obj || obj->kind != win::gdi::Kind::Brush || obj->brush.hollow || obj->brush.dcBrush) return false;
  *color = obj->brush.color;
  return true;
}

CDC* DcFromHandle(HDC dc) { return CDC::FromHandle(dc); }

bool FontOf(HFONT font, QFont* out) {
  auto obj = win::gdi::FindObject(font);
  if (!obj || obj->kind != win::gdi::Kind::Font) return false;
  win::gdi::ResolveFont(obj->font);
  *out = obj->font.font;
  return true;
}

}  // namespace

void InstallPaintingLink() {
  PaintingHooks hooks;
  hooks.beginPaintDc = &BeginPaintDc;
  hooks.endPaintDc = &EndPaintDc;
  hooks.beginColorDc = &BeginColorDc;
  hooks.endColorDc = &EndColorDc;
  hooks.brushColor = &BrushColor;
  hooks.dcFromHandle = &DcFromHandle;
  hooks.fontOf = &FontOf;
  SetPaintingHooks(hooks);
}

}  // namespace win::detail
