/*
 * Hosts the trend chart and the side panel as child dialogs, creates each once the view is ready,
 * sizes both on every resize and posts the stock-line message on to the chart.
 */
#include "market/trend/CTrendPasswordView.h"

#include <algorithm>

#include "market/trend/TrendMessages.h"

void CTrendPasswordView::OnInitialUpdate() {
  CView::OnInitialUpdate();
  if (!m_lineDlg.GetSafeHwnd()) m_lineDlg.Create(CTrendLineDlg::IDD, this);
  if (!m_rightDlg.GetSafeHwnd()) m_rightDlg.Create(CTrendRightDlg::IDD, this);
  ModifyStyleEx(WS_EX_CLIENTEDGE, 0);
  CRect client;
  GetClientRect(&client);
  OnSize(0, client.Width(), client.Height());
}

void CTrendPasswordView::OnSize(UINT type, int cx, int cy) {
  CView::OnSize(type, cx, cy);
  // With cx 1000 the chart spans 0-720 and the panel 720-1000; a view narrower than 280 leaves the
  // chart zero wide.
  if (m_lineDlg.GetSafeHwnd()) m_lineDlg.MoveWindow(0, 0, std::max(0, cx - 280), cy);
  if (m_rightDlg.GetSafeHwnd()) m_rightDlg.MoveWindow(cx - 280, 0, 280, cy);
}

LRESULT CTrendPasswordView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SHOW_STOCK_LINE) {
    if (m_lineDlg.GetSafeHwnd()) m_lineDlg.PostMessage(WM_SHOW_STOCK_LINE, wParam, lParam);
    return 0;
  }
  return CView::WindowProc(message, wParam, lParam);
}
