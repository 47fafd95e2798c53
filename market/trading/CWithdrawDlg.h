// The cancel page ("撤单"): today's orders that can still be cancelled, with a tick per row,
// select-all, and one cancel request per ticked order after a confirmation. What the server
// answered is said once every answer of the batch is in.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "comm/trading/NetReplyHandler.h"
#include "market/trading/CStockList.h"
#include "market/trading/TradingRecords.h"
#include "platform/win/dialog.h"
#include "ui/CMenuButton.h"

class CWithdrawDlg : public CDialogEx {
 public:
  static constexpr UINT kTemplateId = 407;
  CWithdrawDlg();
  ~CWithdrawDlg() override;
  BOOL Create(CWnd* parent) { return CDialogEx::Create(kTemplateId, parent); }
  BOOL OnInitDialog() override;

  void OnWithdrawReply(_tag_pag_NET_HEAD* head, char* body, int length);  // network thread
  void ToggleSelectAll();
  void CancelSelected();
  const std::vector<OrderRecord>& Orders() const { return m_orders; }
  int SelectAllState() const { return m_nSelectAll; }

  CStockList m_list;
  CMenuButton m_btnSelectAll{0};
  CMenuButton m_btnCancel{0};
  // Seams: the confirmation (true for OK) and the result box; empty means the message boxes.
  std::function<bool(const std::vector<std::string>& lines)> m_confirm;
  std::function<void(const std::vector<std::string>& lines)> m_showResult;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnShowWindow(BOOL show, UINT status) override;
  void OnSize(UINT type, int cx, int cy) override;
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  void OnOK() override {}
  void OnCancel() override {}
  void OnDestroy() override;

 private:
  struct Reply {
    int command = 0;
    std::int32_t status = 0;
    std::string message;
    std::vector<OrderRecord> orders;
  };
  void QueryOrders();
  void TakeReply(const Reply& reply);
  void FillRows();
  void ReportBatch();

  std::vector<OrderRecord> m_orders;  // GUI thread only; row i = order i
  int m_nSelectAll = 0;
  // The batch of cancels sent and not all answered yet.
  int m_nPending = 0;
  int m_nConfirmed = 0;
  std::vector<std::string> m_refusals;
  ReplyGuard m_replyGuard{*this};  // last: disconnected first
};
