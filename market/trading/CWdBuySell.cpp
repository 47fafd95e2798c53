/*
 * Shows a five-level quote for the stock the order form names. WM_SET_QUOTE_STOCK either sets the
 * stock and queries at once, or clears the quote. A 3000 ms timer repeats the query while the
 * panel is visible and the stock has a code and a market. Replies reach OnQuoteReply on the
 * network thread and are posted as copies through m_replyGuard. WindowProc keeps a copy only if it
 * is for the current stock, then repaints. DrawContent draws twelve rows: five asks, the last
 * price and change, five bids, and the daily limits.
 */
#include "market/trading/CWdBuySell.h"

#include <algorithm>
#include <cstdio>

#include "comm/trading/CNetAsk.h"
#include "market/trading/TradingFigures.h"
#include "market/trading/TradingLayout.h"
#include "market/trading/TradingLook.h"
#include "market/trading/TradingMessages.h"
#include "market/trading/TradingReplies.h"
#include "platform/win/gdi/CDC.h"
#include "platform/win/message_core.h"
#include "platform/win/timers.h"
#include "session/ProcessObjects.h"

CWdBuySell::CWdBuySell() : CFrameDlg(QuotePanelFrame(), 389) { m_strTitle = "当前行情"; }

// OnDestroy disconnects as well; repeating it here also covers an object whose window is already
// gone or was never made.
CWdBuySell::~CWdBuySell() { m_replyGuard.Disconnect(); }

BOOL CWdBuySell::OnInitDialog() {
  CFrameDlg::OnInitDialog();
  // OnTimer sends a query only while the panel is visible.
  win::SetShownTimer(GetSafeHwnd(), QUOTE_REFRESH_TIMER, 3000);
  return TRUE;
}

void CWdBuySell::OnDestroy() {
  m_replyGuard.Disconnect();
  CFrameDlg::OnDestroy();
}

LRESULT CWdBuySell::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SET_QUOTE_STOCK) {
    OnSetQuoteStock(wParam, lParam);
    return 0;
  }
  if (message == WM_PANEL_QUOTE_REPLY) {
    const auto* quote = reinterpret_cast<const QuoteSnapshot*>(lParam);
    // A late reply for a stock the form no longer names is not shown.
    if (quote != nullptr && m_stock != 0 && quote->key == m_stock) {
      m_quote = *quote;
      Invalidate(FALSE);
    }
    return 0;
  }
  return CFrameDlg::WindowProc(message, wParam, lParam);
}

// A zero clear takes the stock key from wParam and queries now. Any other value zeroes the
// snapshot and the stock, so only the labels and zero figures are drawn.
void CWdBuySell::OnSetQuoteStock(WPARAM key, LPARAM clear) {
  if (clear == 0) {
    m_stock = static_cast<StockKey>(key);
    SendQuery();
    return;
  }
  m_quote = QuoteSnapshot{};
  m_stock = 0;
  Invalidate(FALSE);
}

void CWdBuySell::SendQuery() {
  // Without process objects nothing is sent, but the stock stays set.
  if (!HasProcessObjects()) return;
  TheNetAsk().QueryQuotes(NetReplyHandler(this, &CWdBuySell::OnQuoteReply, m_replyGuard), {m_stock});
}

void CWdBuySell::OnTimer(UINT_PTR id) {
  if (id != QUOTE_REFRESH_TIMER) return CFrameDlg::OnTimer(id);
  // Stricter than the check in WindowProc: the code and the market must both be nonzero.
  if (IsWindowVisible() && StockCode(m_stock) != 0 && StockMarket(m_stock) != 0) SendQuery();
}

void CWdBuySell::OnQuoteReply(_tag_pag_NET_HEAD* head, char* body, int length) {
  // A null header or an answer to another command is ignored.
  if (head == nullptr || head->command != CMD_QUERY_QUOTES) return;
  const QuoteReply reply = ReadQuoteReply(body, ReplyBodyLength(head, length));
  // Only a reply holding a single snapshot is passed on, as a copy for the GUI thread.
  if (const QuoteSnapshot* q = reply.Single()) m_replyGuard.PostOwned(WM_PANEL_QUOTE_REPLY, *q);
}

// Columns are offsets from left: label at 25, price at 65, bar at 110, and volume text 5 px past
// the full bar width. A level whose volume is below 1 shows only its label. Example: v 500,
// largest 1000, m_nBarWidth 100 gives a 50 px bar, inset 10 px top and bottom.
void CWdBuySell::DrawLevel(CDC& dc, const char* label, float price, float volume, int largest, const CRect& row,
                           COLORREF colour, int left) {
  dc.SetTextColor(colour);
  CRect text(left + 25, row.top, row.right, row.bottom);
  dc.DrawText(label, &text, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
  const int v = LevelVolume(volume);
  if (v < 1) return;
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.2f", price);
  CRect priceRect(left + 65, row.top, row.right, row.bottom);
  dc.DrawText(buffer, &priceRect, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
  const int w = VolumeBarWidth(v, largest, m_nBarWidth);
  dc.FillSolidRect(left + 110, row.top + 10, w, row.Height() - 20, colour);
  std::snprintf(buffer, sizeof buffer, "%d", v);
  CRect volumeRect(left + 110 + m_nBarWidth + 5, row.top, row.right, row.bottom);
  dc.DrawText(buffer, &volumeRect, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
}

void CWdBuySell::DrawContent(int left, int top, int right, int bottom) {
  CDC& dc = *MemDc();
  const QuotePanelStyle& s = QuotePanelLook();
  // Only the area below the frame's band is filled.
  dc.FillSolidRect(left, top + Style().bandHeight, right - left, bottom - top - Style().bandHeight, s.content);
  // Set before any DrawLevel call, which scales bars against it.
  m_nBarWidth = (right - left) / 2;
  dc.SelectObject(const_cast<CFont*>(s.font));
  const QuoteRowsLayout rows = LayOutQuoteRows(CRect(left, top, right, bottom), Style().bandHeight);
  const QuoteSnapshot& q = m_quote;
  int largest = 0;
  // The largest volume of all ten levels gives bids and asks one scale.
  for (int i = 0; i < 5; ++i) {
    largest = std::max({largest, LevelVolume(q.bidVolume[i]), LevelVolume(q.askVolume[i])});
  }
  static const char* const kAsks[] = {"卖五", "卖四", "卖三", "卖二", "卖一"};
  static const char* const kBids[] = {"买一", "买二", "买三", "买四", "买五"};
  for (int i = 0; i < 5; ++i) {
    // Asks run from the fifth level down to the first, so askPrice[0] sits next to the last-price
    // row.
    const int level = 4 - i;
    DrawLevel(dc, kAsks[i], q.askPrice[level], q.askVolume[level], largest, rows.Row(i, left, right), s.ask, left);
  }
  char text[64];
  const CRect last = rows.Row(5, left, right);
  dc.FillSolidRect(left + 25, last.top, right - left - 50, last.Height(), s.highlightBand);
  dc.SetTextColor(s.lastText);
  std::snprintf(text, sizeof text, "最新： %.2f", q.lastPrice);
  CRect l(left + 35, last.top, right - 35, last.bottom);
  dc.DrawText(text, &l, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
  const double change = QuoteChangePercent(q.lastPrice, q.previousClose);
  std::snprintf(text, sizeof text, "涨幅： %.2f%%", change);
  // Only a change above 0 takes the rise colour; 0 from invalid prices is drawn in the fall
  // colour.
  dc.SetTextColor(change > 0 ? s.rise : s.fall);
  dc.DrawText(text, &l, DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
  for (int i = 0; i < 5; ++i) {
    DrawLevel(dc, kBids[i], q.bidPrice[i], q.bidVolume[i], largest, rows.Row(6 + i, left, right), s.bid, left);
  }
  const CRect limitsRow = rows.Row(11, left, right);
  dc.FillSolidRect(left + 25, limitsRow.top, right - left - 50, limitsRow.Height(), s.highlightBand);
  // Example: a previous close of 10.00 is 1000 cents, giving limits of 11.00 and 9.00.
  const DailyLimits limits = ComputeDailyLimits(q.previousClose);
  CRect t(left + 35, limitsRow.top, right - 35, limitsRow.bottom);
  std::snprintf(text, sizeof text, "涨停： %.2f", limits.upper);
  dc.SetTextColor(s.rise);
  dc.DrawText(text, &t, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
  std::snprintf(text, sizeof text, "跌停： %.2f", limits.lower);
  dc.SetTextColor(s.fall);
  dc.DrawText(text, &t, DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
}
