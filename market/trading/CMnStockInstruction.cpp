/*
 * Shows the account summary as twelve label–value lines in two stacked blocks. Two timers drive
 * it. The funds poll asks the network layer for funds while the window is visible. The
 * account-sync timer copies the account block from the session until the block's status turns
 * non-zero. Funds replies arrive on the network thread through OnFundsReply and are posted as
 * owned copies; WindowProc and TakeFunds take them on the GUI thread, and TakeFunds also pushes
 * the positions into the session cache.
 */
#include "market/trading/CMnStockInstruction.h"

#include <algorithm>

#include "comm/trading/CNetAsk.h"
#include "comm/util/TextUtil.h"
#include "market/trading/TradingFigures.h"
#include "market/trading/TradingLook.h"
#include "market/trading/TradingMessages.h"
#include "platform/win/gdi/CDC.h"
#include "platform/win/message_core.h"
#include "platform/win/timers.h"
#include "session/ProcessObjects.h"

CMnStockInstruction::CMnStockInstruction() : CFrameDlg(SummaryFrame(), 389) { m_strTitle = "操盘统计"; }

// The guard is disconnected here and in OnDestroy, so it is cut whichever of the two happens
// first.
CMnStockInstruction::~CMnStockInstruction() { m_replyGuard.Disconnect(); }

BOOL CMnStockInstruction::OnInitDialog() {
  CFrameDlg::OnInitDialog();
  // Polls every second at first; TakeFunds slows the poll to every 4 s once a valid reply has
  // come.
  win::SetShownTimer(GetSafeHwnd(), FUNDS_POLL_TIMER, 1000);
  win::SetShownTimer(GetSafeHwnd(), ACCOUNT_SYNC_TIMER, 500);
  return TRUE;
}

void CMnStockInstruction::OnDestroy() {
  m_replyGuard.Disconnect();
  CFrameDlg::OnDestroy();
}

void CMnStockInstruction::QueryFunds() {
  // Without an account there are no figures to ask for (see CMnStaticsDlg::QueryFunds).
  if (!HasProcessObjects() || TheNetAsk().GetCurrentAccount().account <= 0) return;
  TheNetAsk().QueryFunds(NetReplyHandler(this, &CMnStockInstruction::OnFundsReply, m_replyGuard));
}

void CMnStockInstruction::OnShowWindow(BOOL show, UINT status) {
  CFrameDlg::OnShowWindow(show, status);
  if (!show) return;
  QueryFunds();
  // OnTimer kills the sync timer once a block has come, so each showing restarts it and reads the
  // block again.
  win::SetShownTimer(GetSafeHwnd(), ACCOUNT_SYNC_TIMER, 500);
}

void CMnStockInstruction::OnTimer(UINT_PTR id) {
  if (id == FUNDS_POLL_TIMER) {
    if (IsWindowVisible()) QueryFunds();
    return;
  }
  if (id == ACCOUNT_SYNC_TIMER) {
    if (HasProcessObjects()) m_block = TheNetAsk().GetAccountBlock();
    // Status 0 means no block yet: the timer keeps reading every 500 ms, repainting each time,
    // until a block arrives.
    if (m_block.status != 0) KillTimer(ACCOUNT_SYNC_TIMER);
    Invalidate(FALSE);
    return;
  }
  CFrameDlg::OnTimer(id);
}

void CMnStockInstruction::OnFundsReply(_tag_pag_NET_HEAD* head, char* body, int length) {
  if (head == nullptr || head->command != CMD_QUERY_FUNDS) return;
  FundsReply reply = ReadFundsReply(body, ReplyBodyLength(head, length));
  if (!reply.valid) return;  // the figures, the cache and the poll stay as they are
  // Hands a copy to the GUI thread as WM_FUNDS_REPLY; WindowProc finds it in lParam.
  m_replyGuard.PostOwned(WM_FUNDS_REPLY, std::move(reply));
}

LRESULT CMnStockInstruction::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_FUNDS_REPLY) {
    // A null lParam is ignored.
    if (const auto* reply = reinterpret_cast<const FundsReply*>(lParam)) TakeFunds(*reply);
    return 0;
  }
  return CFrameDlg::WindowProc(message, wParam, lParam);
}

void CMnStockInstruction::TakeFunds(const FundsReply& reply) {
  m_positions = reply.positions;
  m_funds = reply.funds;
  m_dMarketValue = reply.marketValue;
  if (HasProcessObjects()) TheNetAsk().SetPositions(m_positions, m_funds);
  Invalidate(FALSE);
  // Restarting replaces the first 1 s period with 4 s. For example, a reply at second 3 puts the
  // next query at second 7.
  KillTimer(FUNDS_POLL_TIMER);
  win::SetShownTimer(GetSafeHwnd(), FUNDS_POLL_TIMER, 4000);
}

std::vector<CMnStockInstruction::Line> CMnStockInstruction::Lines() const {
  const SummaryStyle& s = SummaryLook();
  const AccountBlock& b = m_block;
  const bool haveBlock = b.status != 0;
  // Before the block has come, the capital is unknown: the profit shows 0, not the whole assets.
  const double profit = haveBlock ? m_funds.totalAssets - b.initialCapital : 0.0;
  const std::optional<int> change = RankChange(b.previousRank, b.rank);
  // Entries 0–5 form the upper block and 6–11 the lower one. With totalAssets 105000 and
  // initialCapital 100000 the profit reads 5000.00 in the sign colour, and a totalYield of 0.0123
  // reads 1.23%.
  return {
      {"初始资金 : ", Printf("%.2f", b.initialCapital), s.text},
      {"可用资金 : ", Printf("%.2f", m_funds.availableCash), s.text},
      {"总盈亏 : ", Printf("%.2f", profit), SummarySignColour(profit)},
      {"总资产 : ", Printf("%.2f", m_funds.totalAssets), s.text},
      {"股票市值 : ", Printf("%.2f", m_dMarketValue), s.text},
      {"仓位 : ", Printf("%.2f%%", PositionRatio(m_dMarketValue, m_funds.totalAssets)), s.text},
      {"总收益率 : ", Printf("%.2f%%", b.totalYield * 100), SummarySignColour(b.totalYield)},
      {"本周收益率 : ", Printf("%.2f%%", b.weekYield * 100), SummarySignColour(b.weekYield)},
      {"排名 : ", Printf("%d", b.rank), s.text},
      {"日收益率 : ", Printf("%.2f%%", b.dayYield * 100), SummarySignColour(b.reserved3)},
      {"本月收益率 : ", Printf("%.2f%%", b.monthYield * 100), SummarySignColour(b.reserved4)},
      {"升降 : ", RankChangeText(change), SummarySignColour(change.value_or(0))},
  };
}

void CMnStockInstruction::DrawBlock(CDC& dc, const Line* lines, int count, int top, int h, int centre) {
  const SummaryStyle& s = SummaryLook();
  // Lines are separated by 5% of the block height, so h = 200 gives a 10 px gap.
  const int gap = static_cast<int>(h * 0.05);
  int height = 0;
  for (int i = 0; i < count; ++i) height += dc.GetTextExtent(lines[i].label).cy + (i > 0 ? gap : 0);
  // Centres the text vertically. Six 16 px lines with 10 px gaps take 96 + 50 = 146 px, so with h
  // = 200 the first line starts 27 px below top.
  int y = top + (h - height) / 2;
  for (int i = 0; i < count; ++i) {
    const CSize label = dc.GetTextExtent(lines[i].label);
    // Labels end at centre and values start 5 px after it, so the colons line up. A label wider
    // than the space left of centre is pinned at x = 10.
    const int x = std::max(10, centre - label.cx);
    dc.TextOut(x, y, lines[i].label);
    dc.SetTextColor(lines[i].colour);
    dc.TextOut(centre + 5, y, lines[i].value);
    dc.SetTextColor(s.text);
    y += label.cy + gap;
  }
}

void CMnStockInstruction::DrawContent(int left, int top, int right, int bottom) {
  CDC& dc = *MemDc();
  const SummaryStyle& s = SummaryLook();
  dc.FillSolidRect(left, top + Style().bandHeight, right - left, bottom - top - Style().bandHeight, s.content);
  const int B = m_rcBand.bottom;
  const int h = (bottom - B) / 2;
  CPen* oldPen = dc.SelectObject(const_cast<CPen*>(s.divider));
  dc.MoveTo(left, B + h);
  dc.LineTo(right, B + h);
  dc.SelectObject(oldPen);
  dc.SelectObject(const_cast<CFont*>(s.font));
  dc.SetTextColor(s.text);
  const std::vector<Line> lines = Lines();
  const int centre = left + m_rcBand.Width() / 2;
  // Depends on Lines() returning twelve entries, six per block.
  DrawBlock(dc, lines.data(), 6, B, h, centre);
  DrawBlock(dc, lines.data() + 6, 6, B + h, h, centre);
}
