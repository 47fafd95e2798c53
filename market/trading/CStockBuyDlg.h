// The buy page: an order form in buy mode beside its quote panel and summary.
#pragma once

#include "market/trading/CTradePageDlg.h"

class CStockBuyDlg : public CTradePageDlg {
 public:
  static constexpr UINT kTemplateId = 405;
  CStockBuyDlg() : CTradePageDlg(kTemplateId, CSubBuyDlg::kBuy) {}
};
