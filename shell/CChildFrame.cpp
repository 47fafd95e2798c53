/*
 * Makes the MDI child a borderless holder whose active view fills its client area.
 */
#include "shell/CChildFrame.h"

int CChildFrame::OnCreate(LPCREATESTRUCT cs) {
  if (CMDIChildWndEx::OnCreate(cs) == -1) return -1;
  // Strips the caption, system menu, sizing frame and title text.
  ModifyStyle(WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | FWS_ADDTOTITLE, 0, SWP_FRAMECHANGED);
  ModifyStyleEx(WS_EX_CLIENTEDGE, 0, SWP_FRAMECHANGED);
  return 0;
}

void CChildFrame::OnSize(UINT type, int cx, int cy) {
  CMDIChildWndEx::OnSize(type, cx, cy);
  CRect client;
  GetClientRect(&client);
  if (CView* view = GetActiveView(); view && view->m_hWnd) view->MoveWindow(0, 0, client.Width(), client.Height());
}

// Every point reports HTCAPTION, so a press anywhere on the frame drags it.
LRESULT CChildFrame::OnNcHitTest(CPoint) { return HTCAPTION; }

// Only validates; the view covers the area.
void CChildFrame::OnPaint() { ValidateRect(nullptr); }
