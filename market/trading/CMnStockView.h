// The simulated-trading module's view ("模拟"): the tab strip, the buy and sell pages, the list and
// account pages, and the login of the trading account behind the loading box.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "market/trading/CInitDataDlg.h"
#include "market/trading/CListPages.h"
#include "market/trading/CMnTabDlg.h"
#include "market/trading/CQryStockDlg.h"
#include "market/trading/CStockBuyDlg.h"
#include "market/trading/CStockSellDlg.h"
#include "market/trading/CWithdrawDlg.h"
#include "market/trading/account/CMyAccountDlg.h"
#include "platform/win/docview/view.h"

class CMnStockView : public CFormView {
 public:
  static constexpr UINT kTemplateId = 326;
  CMnStockView();
  ~CMnStockView() override;
  void OnInitialUpdate() override;

  void ShowPage(int id);
  void ShowLoadingBox();

  CMnTabDlg m_tabDlg;
  CStockBuyDlg m_buyDlg;
  CStockSellDlg m_sellDlg;
  CWithdrawDlg m_cancelDlg;
  CQryStockDlg m_positionDlg;
  CDealDlg m_dealDlg;
  CEntrustDlg m_entrustDlg;
  CHisDealDlg m_hisDealDlg;
  CFundFlowDlg m_fundFlowDlg;
  CMyAccountDlg m_accountDlg;
  std::unique_ptr<CInitDataDlg> m_pInitDlg;  // exists while the loading box runs

  // The page shown now.
  CWnd* VisiblePage();
  // Told of every text of every loading box (tests watch it).
  std::function<void(const std::string&)> m_onLoadingText;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnSize(UINT type, int cx, int cy) override;
  void OnTimer(UINT_PTR id) override;
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  void OnMove(int x, int y) override;
  void OnDestroy() override;

 private:
  std::array<CWnd*, 10> Pages();
  void HideAll();
  void OnTradeLoginResult(WPARAM result);
  void OnSellStock(const char* code);
};
