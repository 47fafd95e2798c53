/*
 * Fills the view with the quote host dialog. OnInitialUpdate creates it once, drops the view's
 * client edge and sizes it to the client; OnSize keeps it matching, and OnDraw paints only the
 * view background.
 */
#include "market/quotes/CHQView.h"

#include "market/quotes/QuotesLook.h"
#include "platform/win/gdi/CDC.h"

CHQView::CHQView() = default;

CHQView::~CHQView() = default;

void CHQView::OnInitialUpdate() {
  CView::OnInitialUpdate();
  if (!m_hqDlg.m_hWnd) {
    m_hqDlg.Create(CHQDlg::IDD, this);
    ModifyStyleEx(WS_EX_CLIENTEDGE, 0, SWP_FRAMECHANGED);
    CRect client;
    GetClientRect(&client);
    m_hqDlg.MoveWindow(0, 0, client.Width(), client.Height());
    m_hqDlg.ShowWindow(SW_SHOW);
  }
}

void CHQView::OnSize(UINT type, int cx, int cy) {
  CView::OnSize(type, cx, cy);
  if (m_hqDlg.m_hWnd) m_hqDlg.MoveWindow(0, 0, cx, cy);
}

void CHQView::OnDraw(CDC* dc) {
  CRect client;
  GetClientRect(&client);
  dc->FillSolidRect(&client, QuotesLook().viewBack);
}
