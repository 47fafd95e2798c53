/*
 * Each wrapper holds one GDI handle in m_hObject and links it to the shared object record that
 * FindObject returns. Every Create* call goes through Adopt, which deletes the current handle and
 * then attaches the new one. Attach sets the record's owner to this wrapper only when the
 * wrapper's OwnedKind matches the record's kind. Detach clears that owner link only if it still
 * points here, and DeleteObject detaches before releasing the handle. Each typed FromHandle checks
 * the handle's object type before casting what WrapperOf returns, and gives nullptr on a mismatch.
 */
#include "platform/win/gdi/CGdiObject.h"

#include "platform/win/gdi/CDC.h"
#include "platform/win/gdi/detail/gdi_state.h"
#include "platform/win/resource/resource.h"

using namespace win::gdi;

// An empty or detached wrapper does nothing here, because DeleteObject returns FALSE at once when
// m_hObject is null.
CGdiObject::~CGdiObject() { DeleteObject(); }

CGdiObject::CGdiObject(CGdiObject&& other) noexcept : m_hObject(other.m_hObject) {
  other.m_hObject = nullptr;
  // The record's owner is set to nullptr, so no lookup keeps pointing at the moved-from address.
  if (m_hObject) SetObjectOwner(m_hObject, nullptr);
}

CGdiObject& CGdiObject::operator=(CGdiObject&& other) noexcept {
  // Without this check, a self-move would delete the handle it is about to keep.
  if (this != &other) {
    DeleteObject();
    m_hObject = other.m_hObject;
    other.m_hObject = nullptr;
    if (m_hObject) SetObjectOwner(m_hObject, nullptr);
  }
  return *this;
}

// Fails on a null handle, when a handle is already held, or when FindObject does not know the
// handle. In each of these cases nothing changes.
BOOL CGdiObject::Attach(HGDIOBJ handle) {
  if (!handle || m_hObject) return FALSE;
  auto obj = FindObject(handle);
  if (!obj) return FALSE;
  m_hObject = handle;
  // The base class returns 0 from OwnedKind, so a plain CGdiObject holds the handle without
  // claiming the record's owner slot.
  if (OwnedKind() == static_cast<UINT>(obj->kind)) obj->owner = this;
  return TRUE;
}

HGDIOBJ CGdiObject::Detach() {
  HGDIOBJ h = m_hObject;
  if (h) {
    auto obj = FindObject(h);
    // Clears the owner only if it is this wrapper, so another wrapper's claim on the same handle
    // survives.
    if (obj && obj->owner == this) obj->owner = nullptr;
  }
  m_hObject = nullptr;
  return h;
}

BOOL CGdiObject::DeleteObject() {
  if (!m_hObject) return FALSE;
  // Detach runs first so the record no longer names this wrapper before the handle is released.
  HGDIOBJ h = Detach();
  return ::DeleteObject(h);
}

BOOL CGdiObject::Adopt(HGDIOBJ handle) {
  // The old handle is deleted even when the new one is null, so a failed Create* leaves the
  // wrapper empty and returns FALSE.
  DeleteObject();
  return handle ? Attach(handle) : FALSE;
}

int CGdiObject::GetObject(int size, void* out) const { return ::GetObject(m_hObject, size, out); }
UINT CGdiObject::GetObjectType() const { return ::GetObjectType(m_hObject); }
CGdiObject* CGdiObject::FromHandle(HGDIOBJ handle) { return WrapperOf(handle); }

BOOL CPen::CreatePen(int style, int width, COLORREF color) { return Adopt(::CreatePen(style, width, color)); }
// A handle of another type gives nullptr rather than a wrongly typed pointer.
CPen* CPen::FromHandle(HPEN h) { return ::GetObjectType(h) == OBJ_PEN ? static_cast<CPen*>(WrapperOf(h)) : nullptr; }

BOOL CBrush::CreateSolidBrush(COLORREF color) { return Adopt(::CreateSolidBrush(color)); }
CBrush* CBrush::FromHandle(HBRUSH h) {
  return ::GetObjectType(h) == OBJ_BRUSH ? static_cast<CBrush*>(WrapperOf(h)) : nullptr;
}

BOOL CFont::CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic, BYTE underline,
                       BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision, BYTE quality,
                       BYTE pitchAndFamily, const char* faceGbk) {
  return Adopt(::CreateFont(height, width, escapement, orientation, weight, italic, underline, strikeOut, charSet,
                            outPrecision, clipPrecision, quality, pitchAndFamily, faceGbk));
}
BOOL CFont::CreateFontIndirect(const LOGFONT* lf) { return Adopt(::CreateFontIndirect(lf)); }
int CFont::GetLogFont(LOGFONT* lf) const { return GetObject(sizeof(LOGFONT), lf); }
CFont* CFont::FromHandle(HFONT h) {
  return ::GetObjectType(h) == OBJ_FONT ? static_cast<CFont*>(WrapperOf(h)) : nullptr;
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height) {
  // A null CDC passes a null HDC through.
  return Adopt(::CreateCompatibleBitmap(dc ? dc->GetSafeHdc() : nullptr, width, height));
}
BOOL CBitmap::LoadBitmap(UINT id) { return Adopt(::LoadBitmap(nullptr, MAKEINTRESOURCE(id))); }
int CBitmap::GetBitmap(BITMAP* out) const { return GetObject(sizeof(BITMAP), out); }
CSize CBitmap::GetBitmapDimension() const {
  BITMAP bm;
  // Gives an empty CSize when GetObject fills nothing, for example when no bitmap is held.
  return GetBitmap(&bm) ? CSize(bm.bmWidth, bm.bmHeight) : CSize();
}
CBitmap* CBitmap::FromHandle(HBITMAP h) {
  return ::GetObjectType(h) == OBJ_BITMAP ? static_cast<CBitmap*>(WrapperOf(h)) : nullptr;
}

BOOL CRgn::CreateRectRgn(int l, int t, int r, int b) { return Adopt(::CreateRectRgn(l, t, r, b)); }
BOOL CRgn::CreateRectRgnIndirect(LPCRECT rc) { return Adopt(::CreateRectRgnIndirect(rc)); }
BOOL CRgn::CreateRoundRectRgn(int l, int t, int r, int b, int cw, int ch) {
  return Adopt(::CreateRoundRectRgn(l, t, r, b, cw, ch));
}
BOOL CRgn::CreateEllipticRgn(int l, int t, int r, int b) { return Adopt(::CreateEllipticRgn(l, t, r, b)); }
BOOL CRgn::CreatePolygonRgn(const POINT* pts, int count, int mode) {
  return Adopt(::CreatePolygonRgn(pts, count, mode));
}
int CRgn::CombineRgn(const CRgn* a, const CRgn* b, int mode) {
  // A null operand is passed on as a null region handle.
  return ::CombineRgn(m_hObject, a ? a->m_hObject : nullptr, b ? b->m_hObject : nullptr, mode);
}
int CRgn::OffsetRgn(int dx, int dy) { return ::OffsetRgn(m_hObject, dx, dy); }
BOOL CRgn::PtInRegion(int x, int y) const { return ::PtInRegion(m_hObject, x, y); }
int CRgn::GetRgnBox(LPRECT box) const { return ::GetRgnBox(m_hObject, box); }
CRgn* CRgn::FromHandle(HRGN h) { return ::GetObjectType(h) == OBJ_REGION ? static_cast<CRgn*>(WrapperOf(h)) : nullptr; }
