// The sell page: an order form in sell mode; a code chosen in its position list comes in through
// SetStockCode.
#pragma once

#include <string>

#include "market/trading/CTradePageDlg.h"

class CStockSellDlg : public CTradePageDlg {
 public:
  static constexpr UINT kTemplateId = 406;
  CStockSellDlg() : CTradePageDlg(kTemplateId, CSubBuyDlg::kSell) {}
  // Puts the code into the form's code field (which looks the stock up) and repaints the form.
  void SetStockCode(const std::string& code);

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};
