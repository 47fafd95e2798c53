// The statistics panel of the account page ("操盘统计"): capital, assets, cash, market value,
// profit, position ratio and four yields. Asks for the funds when shown and every 4 s while
// visible; copies the session's account block until it is valid.
#pragma once

#include <memory>
#include <vector>

#include "comm/trading/AccountBlock.h"
#include "comm/trading/NetReplyHandler.h"
#include "comm/trading/PositionRecord.h"
#include "market/trading/TradingReplies.h"
#include "market/trading/account/AccountFigures.h"
#include "ui/CFrameDlg.h"
#include "ui/CPngButton.h"

class CMnStaticsDlg : public CFrameDlg {
 public:
  static constexpr UINT kTemplateId = 512;
  CMnStaticsDlg();
  ~CMnStaticsDlg() override;
  BOOL Create(CWnd* parent) { return CFrameDlg::Create(kTemplateId, parent); }
  BOOL OnInitDialog() override;
  void DrawContent(int left, int top, int right, int bottom) override;

  void OnFundsReply(_tag_pag_NET_HEAD* head, char* body, int length);  // network thread
  // At every account switch: zeros until the new account's replies come.
  void ResetFigures();

  StatisticsFigures Figures() const { return ComputeStatistics(m_block, m_funds, m_dMarketValue); }
  const AccountBlock& Block() const { return m_block; }
  double MarketValue() const { return m_dMarketValue; }
  CPngButton& ViewPositionsButton() { return *m_pViewPositions; }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnTimer(UINT_PTR id) override;
  void OnShowWindow(BOOL show, UINT status) override;
  void OnDestroy() override;
  void OnSize(UINT type, int cx, int cy) override;

 private:
  void QueryFunds();
  void LayOutViewPositions();

  // GUI thread only; the funds arrive as posted copies.
  std::vector<PositionRecord> m_positions;
  FundsSummary m_funds;
  double m_dMarketValue = 0;
  AccountBlock m_block;
  std::unique_ptr<CPngButton> m_pViewPositions;
  ReplyGuard m_replyGuard{*this};  // last: disconnected first
};
