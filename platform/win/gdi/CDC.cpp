/*
 * Implements CDC as thin forwards to the GDI functions on m_hDC, turning each returned object
 * handle back into a wrapper through that class's FromHandle. Ownership rests on ownsDc_: only a
 * context made by CreateCompatibleDC is deleted by the destructor, while attached, FromHandle,
 * paint and client contexts are released elsewhere. FromHandle wrappers and the current position
 * live in the per-handle state found by FindDcUnprepared, and FillSolidRect draws straight through
 * that state's painter. CPaintDC and CClientDC pair BeginPaint with EndPaint and GetDC with
 * ReleaseDC over their lifetime.
 */
#include "platform/win/gdi/CDC.h"

#include "platform/win/gdi/detail/gdi_state.h"

using namespace win::gdi;

namespace {
// Lets a null CDC pointer stand for a null HDC in CreateCompatibleDC and as a blit source.
HDC SafeHdc(const CDC* dc) { return dc ? dc->GetSafeHdc() : nullptr; }
}  // namespace

CDC::~CDC() {
  if (ownsDc_ && m_hDC) ::DeleteDC(m_hDC);
}

BOOL CDC::Attach(HDC hdc) {
  // Refuses a null handle and will not replace one already held. The attached handle is not owned,
  // because ownsDc_ is false whenever m_hDC is null.
  if (!hdc || m_hDC) return FALSE;
  m_hDC = hdc;
  return TRUE;
}

HDC CDC::Detach() {
  HDC h = m_hDC;
  m_hDC = nullptr;
  // Ownership goes with the handle, so the destructor leaves the returned context to the caller.
  ownsDc_ = false;
  return h;
}

BOOL CDC::CreateCompatibleDC(CDC* dc) {
  if (m_hDC) return FALSE;
  // Fails when a handle is already held. Ownership follows success, so a failed create leaves
  // nothing for the destructor.
  m_hDC = ::CreateCompatibleDC(SafeHdc(dc));
  ownsDc_ = m_hDC != nullptr;
  return ownsDc_;
}

BOOL CDC::DeleteDC() {
  if (!m_hDC) return FALSE;
  // Deletes the context whether owned or not, then clears the handle so the destructor does
  // nothing more.
  const BOOL ok = ::DeleteDC(m_hDC);
  m_hDC = nullptr;
  ownsDc_ = false;
  return ok;
}

CDC* CDC::FromHandle(HDC hdc) {
  // A handle with no recorded state gives null. The wrapper is made once and kept in that state,
  // so repeated calls for one HDC return the same pointer. It does not own the handle and is freed
  // along with the state.
  Dc* dc = FindDcUnprepared(hdc);
  if (!dc) return nullptr;
  if (!dc->wrapper) {
    dc->wrapper = std::make_unique<CDC>();
    dc->wrapper->m_hDC = hdc;
  }
  return dc->wrapper.get();
}

CGdiObject* CDC::SelectStockObject(int which) {
  // Returns the wrapper of the object selected before, as every SelectObject overload does.
  return CGdiObject::FromHandle(::SelectObject(m_hDC, GetStockObject(which)));
}
HGDIOBJ CDC::SelectObject(HGDIOBJ object) { return ::SelectObject(m_hDC, object); }
// A null pointer still makes the call, selecting a null handle.
CPen* CDC::SelectObject(CPen* pen) { return CPen::FromHandle(::SelectObject(m_hDC, pen ? pen->m_hObject : nullptr)); }
CBrush* CDC::SelectObject(CBrush* brush) {
  return CBrush::FromHandle(::SelectObject(m_hDC, brush ? brush->m_hObject : nullptr));
}
CFont* CDC::SelectObject(CFont* font) {
  return CFont::FromHandle(::SelectObject(m_hDC, font ? font->m_hObject : nullptr));
}
CBitmap* CDC::SelectObject(CBitmap* bitmap) {
  return CBitmap::FromHandle(::SelectObject(m_hDC, bitmap ? bitmap->m_hObject : nullptr));
}
CGdiObject* CDC::SelectObject(CGdiObject* object) {
  return CGdiObject::FromHandle(::SelectObject(m_hDC, object ? object->m_hObject : nullptr));
}
// A region sets the clip rather than being selected as an object, so the result is the region
// type.
int CDC::SelectObject(CRgn* region) { return ::SelectClipRgn(m_hDC, region ? region->m_hObject : nullptr); }
CFont* CDC::GetCurrentFont() const { return CFont::FromHandle(GetCurrentObject(m_hDC, OBJ_FONT)); }
CBitmap* CDC::GetCurrentBitmap() const { return CBitmap::FromHandle(GetCurrentObject(m_hDC, OBJ_BITMAP)); }
int CDC::SaveDC() { return ::SaveDC(m_hDC); }
BOOL CDC::RestoreDC(int saved) { return ::RestoreDC(m_hDC, saved); }

COLORREF CDC::SetTextColor(COLORREF c) { return ::SetTextColor(m_hDC, c); }
COLORREF CDC::GetTextColor() const { return ::GetTextColor(m_hDC); }
COLORREF CDC::SetBkColor(COLORREF c) { return ::SetBkColor(m_hDC, c); }
COLORREF CDC::GetBkColor() const { return ::GetBkColor(m_hDC); }
int CDC::SetBkMode(int mode) { return ::SetBkMode(m_hDC, mode); }
int CDC::GetBkMode() const { return ::GetBkMode(m_hDC); }
UINT CDC::SetTextAlign(UINT align) { return ::SetTextAlign(m_hDC, align); }
int CDC::SetStretchBltMode(int mode) { return ::SetStretchBltMode(m_hDC, mode); }
CPoint CDC::SetViewportOrg(int x, int y) {
  // The old origin is returned; it stays (0, 0) when the call fails, since the point starts
  // zeroed.
  POINT old{};
  ::SetViewportOrgEx(m_hDC, x, y, &old);
  return old;
}
CPoint CDC::GetViewportOrg() const {
  POINT p{};
  ::GetViewportOrgEx(m_hDC, &p);
  return p;
}

int CDC::SelectClipRgn(CRgn* region) { return ::SelectClipRgn(m_hDC, region ? region->m_hObject : nullptr); }
int CDC::IntersectClipRect(int l, int t, int r, int b) { return ::IntersectClipRect(m_hDC, l, t, r, b); }
int CDC::IntersectClipRect(LPCRECT rc) {
  // A null rectangle gives ERROR and leaves the clip as it was.
  return rc ? IntersectClipRect(rc->left, rc->top, rc->right, rc->bottom) : ERROR;
}
int CDC::ExcludeClipRect(int l, int t, int r, int b) { return ::ExcludeClipRect(m_hDC, l, t, r, b); }
int CDC::ExcludeClipRect(LPCRECT rc) { return rc ? ExcludeClipRect(rc->left, rc->top, rc->right, rc->bottom) : ERROR; }
int CDC::GetClipBox(LPRECT rc) const { return ::GetClipBox(m_hDC, rc); }

CPoint CDC::MoveTo(int x, int y) {
  POINT old{};
  ::MoveToEx(m_hDC, x, y, &old);
  return old;
}
BOOL CDC::LineTo(int x, int y) { return ::LineTo(m_hDC, x, y); }
CPoint CDC::GetCurrentPosition() const {
  // Read from the recorded drawing state, not from a GDI call; a handle with no state gives (0,
  // 0).
  Dc* dc = FindDcUnprepared(m_hDC);
  return dc ? CPoint(dc->state.position.x(), dc->state.position.y()) : CPoint();
}
BOOL CDC::Rectangle(int l, int t, int r, int b) { return ::Rectangle(m_hDC, l, t, r, b); }
BOOL CDC::Rectangle(LPCRECT rc) { return rc ? Rectangle(rc->left, rc->top, rc->right, rc->bottom) : FALSE; }
BOOL CDC::RoundRect(int l, int t, int r, int b, int cw, int ch) { return ::RoundRect(m_hDC, l, t, r, b, cw, ch); }
BOOL CDC::RoundRect(LPCRECT rc, POINT c) {
  return rc ? RoundRect(rc->left, rc->top, rc->right, rc->bottom, c.x, c.y) : FALSE;
}
BOOL CDC::Ellipse(int l, int t, int r, int b) { return ::Ellipse(m_hDC, l, t, r, b); }
BOOL CDC::Ellipse(LPCRECT rc) { return rc ? Ellipse(rc->left, rc->top, rc->right, rc->bottom) : FALSE; }
BOOL CDC::Polygon(const POINT* pts, int count) { return ::Polygon(m_hDC, pts, count); }
BOOL CDC::Polyline(const POINT* pts, int count) { return ::Polyline(m_hDC, pts, count); }
void CDC::FillRect(LPCRECT rc, CBrush* brush) { ::FillRect(m_hDC, rc, brush ? brush->m_hObject : nullptr); }
void CDC::FillSolidRect(LPCRECT rc, COLORREF color) {
  // A null rectangle changes nothing, not even the background colour.
  if (!rc) return;
  ::SetBkColor(m_hDC, color);
  // The background colour is set by now, even when no state is found and nothing is drawn.
  Dc* dc = FindDcUnprepared(m_hDC);
  if (!dc) return;
  // Normalised, as the opaque ExtTextOut under MFC's version does.
  CRect r(Clamped(*rc));
  // Example: {10, 20, 4, 8} normalises to {4, 8, 10, 20}, a 6 by 12 fill; a zero-width one such as
  // {5, 5, 5, 9} is empty.
  r.NormalizeRect();
  if (r.IsRectEmpty()) {
    // An empty rectangle still prepares the surface, with no covered area, and draws nothing.
    dc->PrepareSurface();
    return;
  }
  dc->PrepareSurface(dc->Covered(ToQRect(r)));  // an opaque fill: what lay beneath there is not read
  // The colour goes straight to the painter, with no brush or background mode involved.
  dc->Painter().fillRect(ToQRect(r), ToQColor(color));
}
void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF color) {
  // Width and height become right and bottom: (2, 3, 10, 5) fills {2, 3, 12, 8}; a negative size
  // is normalised by the rectangle overload.
  const RECT rc{x, y, x + cx, y + cy};
  FillSolidRect(&rc, color);
}
void CDC::FrameRect(LPCRECT rc, CBrush* brush) { ::FrameRect(m_hDC, rc, brush ? brush->m_hObject : nullptr); }
BOOL CDC::FillRgn(CRgn* rgn, CBrush* brush) {
  return ::FillRgn(m_hDC, rgn ? rgn->m_hObject : nullptr, brush ? brush->m_hObject : nullptr);
}
BOOL CDC::FrameRgn(CRgn* rgn, CBrush* brush, int w, int h) {
  return ::FrameRgn(m_hDC, rgn ? rgn->m_hObject : nullptr, brush ? brush->m_hObject : nullptr, w, h);
}
COLORREF CDC::GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }
COLORREF CDC::SetPixel(int x, int y, COLORREF c) { return ::SetPixel(m_hDC, x, y, c); }
BOOL CDC::DrawFrameControl(LPRECT rc, UINT type, UINT state) { return ::DrawFrameControl(m_hDC, rc, type, state); }

BOOL CDC::BitBlt(int x, int y, int w, int h, CDC* src, int sx, int sy, DWORD rop) {
  return ::BitBlt(m_hDC, x, y, w, h, SafeHdc(src), sx, sy, rop);
}
BOOL CDC::StretchBlt(int x, int y, int w, int h, CDC* src, int sx, int sy, int sw, int sh, DWORD rop) {
  return ::StretchBlt(m_hDC, x, y, w, h, SafeHdc(src), sx, sy, sw, sh, rop);
}
BOOL CDC::PatBlt(int x, int y, int w, int h, DWORD rop) { return ::PatBlt(m_hDC, x, y, w, h, rop); }
BOOL CDC::AlphaBlend(int x, int y, int w, int h, CDC* src, int sx, int sy, int sw, int sh, BLENDFUNCTION bf) {
  return ::AlphaBlend(m_hDC, x, y, w, h, SafeHdc(src), sx, sy, sw, sh, bf);
}
BOOL CDC::TransparentBlt(int x, int y, int w, int h, CDC* src, int sx, int sy, int sw, int sh, UINT key) {
  return ::TransparentBlt(m_hDC, x, y, w, h, SafeHdc(src), sx, sy, sw, sh, key);
}

int CDC::DrawText(const char* text, int count, LPRECT rc, UINT format) {
  return ::DrawText(m_hDC, text, count, rc, format);
}
int CDC::DrawText(std::string_view text, LPRECT rc, UINT format) { return ::DrawText(m_hDC, text, rc, format); }
BOOL CDC::TextOut(int x, int y, const char* text, int count) { return ::TextOut(m_hDC, x, y, text, count); }
BOOL CDC::TextOut(int x, int y, std::string_view text) {
  // The view's length is passed as the count, so the text need not end in NUL.
  return ::TextOut(m_hDC, x, y, text.data(), static_cast<int>(text.size()));
}
CSize CDC::GetTextExtent(const char* text, int count) const {
  // A failed measure gives 0 by 0, since the size starts zeroed.
  SIZE s{};
  ::GetTextExtentPoint32(m_hDC, text, count, &s);
  return s;
}
CSize CDC::GetTextExtent(std::string_view text) const {
  return GetTextExtent(text.data(), static_cast<int>(text.size()));
}
BOOL CDC::GetTextMetrics(LPTEXTMETRIC tm) const { return ::GetTextMetrics(m_hDC, tm); }

// The paint context is not owned: ownsDc_ stays false, so the base destructor never deletes it.
CPaintDC::CPaintDC(HWND hwnd) : m_hWnd(hwnd) { m_hDC = ::BeginPaint(hwnd, &m_ps); }
CPaintDC::~CPaintDC() {
  ::EndPaint(m_hWnd, &m_ps);
  // Clearing the handle after EndPaint leaves nothing for the base destructor.
  m_hDC = nullptr;
}

CClientDC::CClientDC(HWND hwnd) : m_hWnd(hwnd) { m_hDC = ::GetDC(hwnd); }
CClientDC::~CClientDC() {
  ::ReleaseDC(m_hWnd, m_hDC);
  // Clearing the handle after ReleaseDC leaves nothing for the base destructor.
  m_hDC = nullptr;
}
