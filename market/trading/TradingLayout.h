// Where the module's windows put their children, computed from the client size alone.
#pragma once

#include <array>

#include "platform/win/geometry.h"

// The view: tab strip on the left, the pages beside it.
struct StockViewLayout {
  CRect tabStrip, page;
};
StockViewLayout LayOutStockView(CSize client);

// The tab strip: the two account buttons and the nine tabs, from top to bottom in tab order.
struct TabStripLayout {
  CRect classButton, contestButton;
  std::array<CRect, 9> tabs;
};
TabStripLayout LayOutTabStrip(CSize client, bool contestCurrent);

// A buy or sell page: order form, quote panel, summary, and the position page below.
struct TradePageLayout {
  CRect orderForm, quotePanel, summary, positions;
};
TradePageLayout LayOutTradePage(CSize client);

// The order form's controls.
struct OrderFormLayout {
  CRect codeLabel, code, name;
  CRect priceLabel, price;
  CRect cashLabel, cash;
  CRect maxLabel, max;
  std::array<CRect, 4> fractions;  // 1/2, 1/3, 1/4, 1/5
  CRect quantityLabel, quantity, all;
  CRect reset, submit;
};
OrderFormLayout LayOutOrderForm(CSize client, int bandHeight = 40);

// The quote panel's twelve rows below the band.
struct QuoteRowsLayout {
  int rowHeight = 0;
  int firstTop = 0;
  CRect Row(int i, int left, int right) const {
    return CRect(left, firstTop + i * rowHeight, right, firstTop + (i + 1) * rowHeight);
  }
};
QuoteRowsLayout LayOutQuoteRows(const CRect& panel, int bandHeight);
