// The trading summary ("操盘统计"): capital, cash, profit, assets, market value, position ratio,
// yields and rank. Polls the funds every 4 s while visible and fills the session's positions
// cache, which the order form reads.
#pragma once

#include <vector>

#include "comm/trading/AccountBlock.h"
#include "comm/trading/NetReplyHandler.h"
#include "comm/trading/PositionRecord.h"
#include "market/trading/TradingReplies.h"
#include "ui/CFrameDlg.h"

class CMnStockInstruction : public CFrameDlg {
 public:
  CMnStockInstruction();
  ~CMnStockInstruction() override;
  BOOL OnInitDialog() override;
  void DrawContent(int left, int top, int right, int bottom) override;

  void OnFundsReply(_tag_pag_NET_HEAD* head, char* body, int length);  // network thread

  // What the panel shows, as texts (GBK) and their colours, upper block then lower block.
  struct Line {
    const char* label;
    std::string value;
    COLORREF colour;
  };
  std::vector<Line> Lines() const;
  const FundsSummary& Funds() const { return m_funds; }
  double MarketValue() const { return m_dMarketValue; }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnTimer(UINT_PTR id) override;
  void OnShowWindow(BOOL show, UINT status) override;
  void OnDestroy() override;

 private:
  void QueryFunds();
  void TakeFunds(const FundsReply& reply);
  void DrawBlock(CDC& dc, const Line* lines, int count, int top, int h, int centre);

  // GUI thread only; the funds arrive as posted copies.
  std::vector<PositionRecord> m_positions;
  FundsSummary m_funds;
  double m_dMarketValue = 0;
  AccountBlock m_block;
  ReplyGuard m_replyGuard{*this};  // last: disconnected first
};
