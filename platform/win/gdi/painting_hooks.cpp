// What the painting layer lends the window layer (window_bridge.h, PaintingHooks): contexts for
// WM_ERASEBKGND, WM_DRAWITEM and WM_CTLCOLOR*, brush colours, CDC objects and fonts.
#include "platform/win/detail/window_bridge.h"
#include "platform/win/gdi/detail/gdi_state.h"

namespace win::gdi {
namespace {

// A context on the window's paint in progress, clipped to its update rectangle.
HDC BeginPaintDc(HWND hwnd) {
  const auto target = win::detail::UnpreparedPaintTarget(hwnd);
  if (!target.image) return nullptr;
  auto dc = std::make_unique<Dc>();
  dc->kind = DcKind::Window;
  dc->hwnd = hwnd;
  dc->surface = target.image;
  dc->beneathPending = win::detail::PaintTargetPending(hwnd);
  if (!target.update.isNull()) dc->bounds = target.update.intersected(target.image->rect());
  dc->state.pen = FindObject(GetStockObject(BLACK_PEN));
  dc->state.brush = FindObject(GetStockObject(WHITE_BRUSH));
  dc->state.font = FindObject(GetStockObject(SYSTEM_FONT));
  return AddDc(std::move(dc));
}

void EndPaintDc(HWND, HDC dc) { DeleteDC(dc); }

// The colour request's context: the handler sets colours and mode on it, nothing is drawn.
HDC BeginColorDc(HWND) { return GetDC(nullptr); }

void EndColorDc(HDC hdc, COLORREF* text, COLORREF* back, bool* transparent) {
  if (Dc* dc = FindDc(hdc)) {
    if (text) *text = dc->state.textColor;
    if (back) *back = dc->state.bkColor;
    if (transparent) *transparent = dc->state.bkMode == TRANSPARENT;
  }
  DeleteDC(hdc);
}

bool BrushColor(HBRUSH brush, COLORREF* color) {
  auto obj = FindObject(brush);
  if (!obj || obj->kind != Kind::Brush || obj->brush.hollow || obj->brush.dcBrush) return false;
  if (color) *color = obj->brush.color;
  return true;
}

bool FontOf(HFONT font, QFont* out) {
  auto obj = FindObject(font);
  if (!obj || obj->kind != Kind::Font || !out) return false;
  ResolveFont(obj->font);
  *out = obj->font.font;
  return true;
}

}  // namespace

void InstallPaintingHooks() {
  win::detail::PaintingHooks hooks;
  hooks.beginPaintDc = BeginPaintDc;
  hooks.endPaintDc = EndPaintDc;
  hooks.beginColorDc = BeginColorDc;
  hooks.endColorDc = EndColorDc;
  hooks.brushColor = BrushColor;
  hooks.dcFromHandle = CDC::FromHandle;
  hooks.fontOf = FontOf;
  win::detail::SetPaintingHooks(hooks);
}

}  // namespace win::gdi
