#include "ui/InvalidateInParent.h"

void InvalidateInParent(CWnd* control) {
  if (!control || !control->m_hWnd) return;
  CWnd* parent = control->GetParent();
  if (!parent) return;
  RECT rc;
  control->GetWindowRect(&rc);
  parent->ScreenToClient(&rc);
  parent->InvalidateRect(&rc, TRUE);
  // A parent's invalidation in the window layer never repaints the child windows it covers (the
  // child hides that part of its parent), so the control is invalidated itself: it repaints
  // standing on its parent's pixels, which is what the buttons' hover, leave and uncheck need.
  control->InvalidateRect(nullptr, TRUE);
}
