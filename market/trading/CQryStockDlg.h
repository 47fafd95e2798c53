// The position page ("持仓"): the holdings with their value and profit, and on three more
// sub-pages today's deals, today's orders and today's cancelled orders, in one record list. The
// module's page has a band of fund totals above; the buy and sell pages show it without the band.
// A double-click on a row asks the parent to sell that row's stock.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "comm/trading/NetReplyHandler.h"
#include "comm/trading/PositionRecord.h"
#include "market/trading/CListPages.h"
#include "market/trading/CStockList.h"
#include "platform/win/dialog.h"
#include "ui/CArcBtn.h"
#include "ui/CPngButton.h"

class CQryStockDlg : public CDialogEx {
 public:
  static constexpr UINT kTemplateId = 408;
  enum SubPage { kPositions = 0, kDeals = 1, kOrders = 2, kCancelled = 3 };
  CQryStockDlg();
  ~CQryStockDlg() override;
  BOOL Create(CWnd* parent) { return CDialogEx::Create(kTemplateId, parent); }
  BOOL OnInitDialog() override;

  void OnQueryReply(_tag_pag_NET_HEAD* head, char* body, int length);  // network thread
  void BuildQueryColumns(int index);
  int CurrentSubPage() const { return m_nCurrent; }
  double TotalProfit() const { return m_dTotalProfit; }
  double TotalMarketValue() const { return m_dTotalValue; }
  const FundsSummary& Funds() const { return m_funds; }
  const CRect& BandRect() const { return m_rcBand; }
  // The band's four values (GBK) and the colour of the last.
  struct BandCell {
    const char* label;
    std::string value;
    COLORREF colour;
  };
  std::array<BandCell, 4> BandCells() const;

  CStockList m_list;
  std::array<std::unique_ptr<CPngButton>, 4> m_subPageButtons;
  std::unique_ptr<CArcBtn> m_pRefreshBtn;
  int m_bShowFunds = 1;  // the buy and sell pages set it to 0 before creating the page

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  void OnShowWindow(BOOL show, UINT status) override;
  void OnSize(UINT type, int cx, int cy) override;
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  void OnOK() override {}
  void OnCancel() override {}
  void OnDestroy() override;

 private:
  void SendQuery();
  void TakeReply(const ListReplyCopy& reply);
  void FillQueryRows();

  // GUI thread only: replies arrive as posted copies.
  std::vector<PositionRecord> m_positions;
  std::vector<DealRecord> m_deals;
  std::vector<OrderRecord> m_orders;
  FundsSummary m_funds;
  double m_dTotalProfit = 0;
  double m_dTotalValue = 0;
  CRect m_rcBand;
  int m_nCurrent = kPositions;
  int m_nLeftMargin = 15, m_nRightMargin = 15;
  int m_nButtonWidth = 90, m_nButtonHeight = 30, m_nButtonGap = 10;
  ReplyGuard m_replyGuard{*this};  // last: disconnected first
};
