/*
 * Registers the sell page's template, puts a code chosen elsewhere into the order form's code
 * field, and passes sell requests from its position list up to its parent.
 */
#include "market/trading/CStockSellDlg.h"

#include "market/trading/TradingMessages.h"
#include "ui/KitTemplates.h"

static const bool kTemplate406 = RegisterKitTemplate(CStockSellDlg::kTemplateId, RECT{0, 0, 400, 300}, WS_CHILD);

void CStockSellDlg::SetStockCode(const std::string& code) {
  // Ignored until the form window exists.
  if (!m_orderForm.GetSafeHwnd()) return;
  m_orderForm.CodeEdit().SetWindowText(code.c_str());
  m_orderForm.Invalidate(FALSE);
}

LRESULT CStockSellDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // From the position list under the form: on to the view.
  if (message == WM_SELL_STOCK) {
    if (CWnd* parent = GetParent()) return parent->SendMessage(WM_SELL_STOCK, wParam, lParam);
    return 0;
  }
  return CTradePageDlg::WindowProc(message, wParam, lParam);
}
