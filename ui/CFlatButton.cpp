/*
 * Mouse handlers that keep m_bHover in step with the pointer and repaint. Each move re-arms hover
 * tracking. The click notice is posted at mouse-down for sticky buttons and at mouse-up for push
 * buttons.
 */
#include "ui/CFlatButton.h"

#include "ui/InvalidateInParent.h"

void CFlatButton::OnMouseMove(UINT flags, CPoint point) {
  if (!InClient(point)) {
    m_bHover = 0;
    Invalidate();
  }
  CKitButton::OnMouseMove(flags, point);
  if (moveToParent_) {
    if (CWnd* parent = GetParent()) parent->SendMessage(WM_MOUSEMOVE, 0, 0);
  }
  // Runs on every move because a leave clears m_bTracking; no new request is made while one is
  // active.
  TrackHover();
}

void CFlatButton::OnMouseHover(UINT flags, CPoint point) {
  m_bHover = 1;
  Invalidate();
  CKitButton::OnMouseHover(flags, point);
}

void CFlatButton::OnMouseLeave() {
  m_bHover = 0;
  m_bTracking = 0;
  Invalidate();
  CKitButton::OnMouseLeave();
}

void CFlatButton::OnLButtonDown(UINT flags, CPoint point) {
  if (m_nMode == 1) PostNotify();
  InvalidateInParent(this);
  CKitButton::OnLButtonDown(flags, point);
}

void CFlatButton::OnLButtonUp(UINT flags, CPoint point) {
  if (m_nMode == 0) PostNotify();  // wherever the button goes up
  CKitButton::OnLButtonUp(flags, point);
}
