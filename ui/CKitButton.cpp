/*
 * Shared plumbing of the owner-drawn buttons. Creation forces BS_OWNERDRAW, TrackHover arms
 * WM_MOUSEHOVER and WM_MOUSELEAVE, and PostNotify reports clicks. StateOnPaint turns the draw-item
 * state plus m_bHover and m_bChecked into the 0-3 state that StateBitmaps draws.
 */
#include "ui/CKitButton.h"

#include "platform/win/cursor.h"
#include "platform/win/gdi/CDC.h"

CBitmap* StateBitmaps::Of(int state) {
  // States outside 1-3 fall back to the normal bitmap.
  CBitmap* b = state == 1 ? &hover : state == 2 ? &pressed : state == 3 ? &checked : &normal;
  return b->GetSafeHandle() ? b : nullptr;
}

void StateBitmaps::Draw(CDC& dc, int state, const RECT& rect) {
  CBitmap* bitmap = Of(state);
  if (!bitmap) return;
  BITMAP info;
  bitmap->GetBitmap(&info);
  CDC mem;
  mem.CreateCompatibleDC(&dc);
  CBitmap* old = mem.SelectObject(bitmap);
  dc.StretchBlt(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, &mem, 0, 0, info.bmWidth,
                info.bmHeight, SRCCOPY);
  mem.SelectObject(old);
}

BOOL CKitButton::Create(LPCSTR caption, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  // The type bits are replaced, so a push or check style passed in becomes owner-drawn.
  return CButton::Create(caption, (style & ~BS_TYPEMASK) | BS_OWNERDRAW | extraStyle_, rect, parent, id);
}

void CKitButton::PreSubclassWindow() { ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW | extraStyle_); }

BOOL CKitButton::OnEraseBkgnd(CDC*) { return TRUE; }

BOOL CKitButton::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
  if (!ShowsHandCursor()) return CButton::OnSetCursor(wnd, hitTest, message);
  ::SetCursor(::LoadCursor(nullptr, IDC_HAND));
  return TRUE;
}

void CKitButton::PostNotify() {
  if (CWnd* parent = GetParent()) parent->PostMessage(WM_BUTTON_NOTIFY, 0, static_cast<LPARAM>(GetDlgCtrlID()));
}

void CKitButton::TrackHover() {
  if (m_bTracking) return;
  TRACKMOUSEEVENT track;
  track.dwFlags = TME_HOVER | TME_LEAVE;
  track.hwndTrack = m_hWnd;
  track.dwHoverTime = 10;
  // Only a successful request marks tracking, so a failed one is tried again on the next call.
  m_bTracking = TrackMouseEvent(&track) ? 1 : 0;
}

bool CKitButton::InClient(CPoint point) const {
  RECT rc;
  GetClientRect(&rc);
  return CRect(rc).PtInRect(point);
}

int CKitButton::StateOnPaint(UINT itemState) {
  const bool selected = itemState & ODS_SELECTED, focused = itemState & ODS_FOCUS;
  if (m_nMode == 0) {
    // Push mode: hover without the press shows hover; pressed with focus and hover shows pressed;
    // anything else is normal.
    if (m_bHover && !selected) return 1;
    if (focused && m_bHover) return 2;
    return 0;
  }
  // In sticky mode hover with focus is enough to check the button, with or without the press.
  if ((focused && m_bHover) || m_bChecked) {
    m_bChecked = 1;
    return 3;
  }
  return 0;
}
