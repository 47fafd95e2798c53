/*
 * Computes the rectangles of the trading windows' children from a client size alone (plus a band
 * height or the current account for some), so each resize handler can call its function and move
 * its controls without keeping any layout state.
 */
#include "market/trading/TradingLayout.h"

#include <algorithm>

namespace {
// Every rectangle below is given as origin plus width and height; At turns that into CRect's
// corner form.
CRect At(int x, int y, int w, int h) { return CRect(x, y, x + w, y + h); }
}  // namespace

StockViewLayout LayOutStockView(CSize client) {
  return {At(0, 0, 180, client.cy), At(180, 0, client.cx - 180, client.cy)};
}

TabStripLayout LayOutTabStrip(CSize client, bool contestCurrent) {
  TabStripLayout l;
  const int w = client.cx;
  l.classButton = At(0, 0, w, 40);
  int y = 40;
  // With the contest account current, both account buttons sit on top and the tabs start at 80.
  // Otherwise the contest button drops below the ninth tab, at y = 40 + 9 × 50 = 490.
  if (contestCurrent) {
    l.contestButton = At(0, 40, w, 40);
    y = 80;
  }
  for (CRect& tab : l.tabs) {
    tab = At(0, y, w, 50);
    y += 50;
  }
  if (!contestCurrent) l.contestButton = At(0, y, w, 40);
  return l;
}

TradePageLayout LayOutTradePage(CSize client) {
  const int cx = client.cx, cy = client.cy;
  // Each top panel takes a quarter of the width left after four 15-pixel gaps, at least 320: cx
  // 1500 gives a = 360, and the summary takes the rest, 1500 − 720 − 60 = 720. The height is seven
  // tenths of cy − 45, at least 380: cy 845 gives b = 80 × 7 = 560, and the positions page starts
  // at 575.
  const int a = std::max(320, (cx - 60) / 4);
  const int b = std::max(380, ((cy - 45) / 10) * 7);
  return {At(15, 15, a, b), At(a + 30, 15, a, b), At(2 * a + 45, 15, cx - 2 * a - 60, b),
          At(0, b + 15, cx, cy - b - 15)};
}

OrderFormLayout LayOutOrderForm(CSize client, int band) {
  OrderFormLayout l;
  // The gap g scales the vertical spacing with the client height, for example 600 gives 20, while
  // control sizes stay fixed. Labels sit 5 pixels lower so they line up with the 23-pixel edits.
  const int g = client.cy / 30;
  int y = band + g;
  l.codeLabel = At(g, y + 5, 60, 20);
  l.code = At(g + 80, y, 127, 23);
  l.name = At(g + 227, y + 5, 60, 20);
  y += g + 23;
  l.priceLabel = At(g, y + 5, 60, 20);
  l.price = At(g + 80, y, 127, 23);
  y += g + 23;
  l.cashLabel = At(g, y, 60, 20);
  l.cash = At(g + 80, y, 127, 23);
  y += g + 23;
  l.maxLabel = At(g, y, 60, 20);
  l.max = At(g + 80, y, 127, 23);
  const int fy = y + g + 28;
  // With g = 20, the four fraction buttons start at x = 20, 100, 180 and 260. The jump of 2g + 46
  // that follows leaves this row between the max and quantity rows.
  for (int i = 0; i < 4; ++i) l.fractions[i] = At((i + 1) * g + 60 * i, fy, 60, 20);
  y += 2 * g + 46;
  l.quantityLabel = At(g, y + 5, 60, 20);
  l.quantity = At(g + 80, y, 127, 23);
  l.all = At(g + 227, y - 5, 54, 30);
  const int by = y + 3 * g + 23;
  // The two 80-pixel buttons with an 80-pixel gap between them span 240 pixels, centred.
  const int bx = (client.cx - 240) / 2;
  l.reset = At(bx, by, 80, 30);
  l.submit = At(bx + 160, by, 80, 30);
  return l;
}

QuoteRowsLayout LayOutQuoteRows(const CRect& panel, int band) {
  QuoteRowsLayout l;
  // Twelve rows share the panel height less the band and 10 pixels above and below. Integer
  // division can leave up to 11 pixels unused at the bottom.
  l.rowHeight = (panel.Height() - band - 20) / 12;
  l.firstTop = panel.top + band + 10;
  return l;
}
