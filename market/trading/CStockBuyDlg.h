// The buy page: an order form in buy mode beside its quote panel and summary.
#pragma once

#include "market/trading/CTradePageDlg.h"

class CStockBuyDlg : public CTradePageDlg {
 public:
  static constexpr UINT kTemplateId = 405;
  // Out of line: the file that registers the page's template must be linked with it.
  CStockBuyDlg();
};
