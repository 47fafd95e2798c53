// What the buy page and the sell page share: the order form, the trading summary, the quote
// panel and, below them, the position page.
#pragma once

#include <memory>

#include "market/trading/CMnStockInstruction.h"
#include "market/trading/CQryStockDlg.h"
#include "market/trading/CSubBuyDlg.h"
#include "market/trading/CWdBuySell.h"
#include "platform/win/dialog.h"

class CTradePageDlg : public CDialogEx {
 public:
  BOOL OnInitDialog() override;

  CSubBuyDlg m_orderForm;
  CMnStockInstruction m_summary;
  CWdBuySell m_quotePanel;
  CQryStockDlg m_positionPage;  // without the funds band

 protected:
  CTradePageDlg(UINT templateId, int formMode) : CDialogEx(templateId), m_nFormMode(formMode) {}
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnSize(UINT type, int cx, int cy) override;
  void OnShowWindow(BOOL show, UINT status) override;
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  void OnOK() override {}
  void OnCancel() override {}

 private:
  int m_nFormMode;
};
