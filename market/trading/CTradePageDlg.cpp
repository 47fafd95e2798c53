/*
 * Hosts the four panels shared by the buy and sell pages. OnInitDialog creates the order form,
 * summary, quote panel and position page hidden, then lays them out once. OnSize places them with
 * LayOutTradePage, OnShowWindow shows or hides all four with the page, and WindowProc hands
 * quote-stock messages on to the quote panel.
 */
#include "market/trading/CTradePageDlg.h"

#include "market/trading/TradingLayout.h"
#include "market/trading/TradingLook.h"
#include "market/trading/TradingMessages.h"
#include "platform/win/gdi/CDC.h"

BOOL CTradePageDlg::OnInitDialog() {
  CDialogEx::OnInitDialog();
  m_orderForm.Create(CSubBuyDlg::kTemplateId, this, m_nFormMode);
  m_summary.Create(389, this);
  m_quotePanel.Create(389, this);
  // Cleared before Create, giving the position page without its funds band.
  m_positionPage.m_bShowFunds = 0;
  m_positionPage.Create(this);
  // Children start hidden; OnShowWindow shows them together with the page.
  for (CWnd* w : {static_cast<CWnd*>(&m_orderForm), static_cast<CWnd*>(&m_summary), static_cast<CWnd*>(&m_quotePanel),
                  static_cast<CWnd*>(&m_positionPage)}) {
    w->ShowWindow(SW_HIDE);
  }
  CRect client;
  GetClientRect(&client);
  // Any WM_SIZE that came before the children existed stopped at the guard in OnSize, so the
  // layout is applied here once.
  OnSize(0, client.Width(), client.Height());
  return TRUE;
}

LRESULT CTradePageDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SET_QUOTE_STOCK) {
    // Posted, not sent, so the panel handles it on a later turn of the loop; before the panel has
    // a window the message is dropped.
    if (m_quotePanel.GetSafeHwnd()) m_quotePanel.PostMessage(WM_SET_QUOTE_STOCK, wParam, lParam);
    return 0;
  }
  return CDialogEx::WindowProc(message, wParam, lParam);
}

void CTradePageDlg::OnSize(UINT type, int cx, int cy) {
  CDialogEx::OnSize(type, cx, cy);
  // The order form is created first; without it there is nothing to place.
  if (!m_orderForm.GetSafeHwnd()) return;
  const TradePageLayout l = LayOutTradePage(CSize(cx, cy));
  auto place = [](CWnd& w, const CRect& r) { w.MoveWindow(r.left, r.top, r.Width(), r.Height()); };
  place(m_orderForm, l.orderForm);
  place(m_quotePanel, l.quotePanel);
  place(m_summary, l.summary);
  place(m_positionPage, l.positions);
}

void CTradePageDlg::OnShowWindow(BOOL show, UINT status) {
  CDialogEx::OnShowWindow(show, status);
  if (!m_orderForm.GetSafeHwnd()) return;
  const int how = show ? SW_SHOW : SW_HIDE;
  m_orderForm.ShowWindow(how);
  m_summary.ShowWindow(how);
  m_quotePanel.ShowWindow(how);
  m_positionPage.ShowWindow(how);
}

void CTradePageDlg::OnPaint() {
  CPaintDC dc(m_hWnd);
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, TradingViewLook().pageBack);
}
