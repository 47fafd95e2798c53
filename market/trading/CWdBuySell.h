// The five-level quote panel ("当前行情") beside the order form: asks, last price and change,
// bids, daily limits, a bar per level; refreshed every 3 s while visible.
#pragma once

#include "comm/trading/NetReplyHandler.h"
#include "market/trading/TradingRecords.h"
#include "ui/CFrameDlg.h"

class CWdBuySell : public CFrameDlg {
 public:
  CWdBuySell();
  ~CWdBuySell() override;
  BOOL OnInitDialog() override;
  void DrawContent(int left, int top, int right, int bottom) override;

  const QuoteSnapshot& Quote() const { return m_quote; }
  StockKey CurrentStock() const { return m_stock; }

  void OnQuoteReply(_tag_pag_NET_HEAD* head, char* body, int length);  // network thread

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnTimer(UINT_PTR id) override;
  void OnDestroy() override;

 private:
  void OnSetQuoteStock(WPARAM key, LPARAM clear);
  void SendQuery();
  void DrawLevel(CDC& dc, const char* label, float price, float volume, int largest, const CRect& row, COLORREF colour,
                 int left);

  // Only the GUI thread touches the quote: replies arrive as posted copies.
  QuoteSnapshot m_quote;
  StockKey m_stock = 0;
  int m_nBarWidth = 0;
  ReplyGuard m_replyGuard{*this};  // last: disconnected first
};
