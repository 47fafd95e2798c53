#include "ui/InvalidateInParent.h"

void InvalidateInParent(CWnd* control) {
  if (!control || !control->m_hWnd) return;
  CWnd* parent = control->GetParent();
  if (!parent) return;
  RECT rc;
  control->GetWindowRect(&rc);
  parent->ScreenToClient(&rc);
  parent->InvalidateRect(&rc, TRUE);
}
