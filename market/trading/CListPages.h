// The pages that are a record list under a button: today's deals, today's orders, the history
// deals and the fund flow (the last two with a date range). Replies are read on a network thread
// and reach the page as copies; the list is filled on the page's own thread.
#pragma once

#include <functional>
#include <vector>

#include "comm/trading/NetReplyHandler.h"
#include "market/trading/CStockList.h"
#include "market/trading/TradingRecords.h"
#include "platform/win/controls/date_time.h"
#include "platform/win/controls/static.h"
#include "platform/win/dialog.h"
#include "ui/CMenuButton.h"

// What a handler posts to its page.
struct ListReplyCopy {
  int command = 0;
  std::int32_t status = 0;
  std::vector<DealRecord> deals;
  std::vector<OrderRecord> orders;
  std::vector<FundFlowRecord> flow;
};

// Reads a reply of today's deals, today's orders, history deals, fund flow or quotes, on the network
// thread: deals and fund flow come sorted oldest first, so a large reply costs the page's thread
// only its rows.
ListReplyCopy ReadListReply(const _tag_pag_NET_HEAD* head, const char* body, int length);

class CListPageDlg : public CDialogEx {
 public:
  ~CListPageDlg() override;
  BOOL Create(CWnd* parent) { return CDialogEx::Create(m_nTemplate, parent); }
  BOOL OnInitDialog() override;

  CStockList m_list;
  CMenuButton m_btnQuery{0};
  // Network thread: reads and posts a copy.
  void OnReply(_tag_pag_NET_HEAD* head, char* body, int length);

 protected:
  CListPageDlg(UINT templateId, const char* caption, bool dated);
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnSize(UINT type, int cx, int cy) override;
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) override;
  void OnOK() override {}
  void OnCancel() override {}
  void OnDestroy() override;

  virtual const std::vector<std::pair<const char*, int>>& Columns() const = 0;
  virtual void Query() = 0;
  virtual void TakeReply(const ListReplyCopy& reply) = 0;
  NetReplyHandler Handler();
  virtual void InitExtra() {}
  virtual void LayOutExtra(int, int) {}

  UINT m_nTemplate;
  const char* m_szCaption;
  bool m_bDated;
  ReplyGuard m_replyGuard{*this};  // disconnected first thing in OnDestroy and the destructor
};

// Asks when shown and when the button is pressed.
class CDealDlg : public CListPageDlg {
 public:
  static constexpr UINT kTemplateId = 409;
  CDealDlg() : CListPageDlg(kTemplateId, "刷新", false) {}
  const std::vector<DealRecord>& Deals() const { return m_deals; }

 protected:
  void OnShowWindow(BOOL show, UINT status) override;
  const std::vector<std::pair<const char*, int>>& Columns() const override;
  void Query() override;
  void TakeReply(const ListReplyCopy& reply) override;

 private:
  void FillRows();
  std::vector<DealRecord> m_deals;  // sorted, as shown
};

class CEntrustDlg : public CListPageDlg {
 public:
  static constexpr UINT kTemplateId = 410;
  CEntrustDlg() : CListPageDlg(kTemplateId, "刷新", false) {}
  const std::vector<OrderRecord>& Orders() const { return m_orders; }

 protected:
  void OnShowWindow(BOOL show, UINT status) override;
  const std::vector<std::pair<const char*, int>>& Columns() const override;
  void Query() override;
  void TakeReply(const ListReplyCopy& reply) override;

 private:
  std::vector<OrderRecord> m_orders;
};

// The dated pages: two pickers (start seven days back) and a "查询" button; nothing until asked.
class CDatedPageDlg : public CListPageDlg {
 public:
  CDateTimeCtrl m_startPicker, m_endPicker;
  CStatic m_startLabel, m_endLabel;
  // The range of the pickers, or nothing when the start is later than the end.
  bool ReadRange(int& from, int& to) const;

 protected:
  explicit CDatedPageDlg(UINT templateId) : CListPageDlg(templateId, "查询", true) {}
  void InitExtra() override;
  void LayOutExtra(int cx, int cy) override;
  void Query() override;
  virtual void SendRange(int from, int to) = 0;
};

class CHisDealDlg : public CDatedPageDlg {
 public:
  static constexpr UINT kTemplateId = 411;
  CHisDealDlg() : CDatedPageDlg(kTemplateId) {}
  const std::vector<DealRecord>& Deals() const { return m_deals; }

 protected:
  const std::vector<std::pair<const char*, int>>& Columns() const override;
  void SendRange(int from, int to) override;
  void TakeReply(const ListReplyCopy& reply) override;

 private:
  std::vector<DealRecord> m_deals;
};

class CFundFlowDlg : public CDatedPageDlg {
 public:
  static constexpr UINT kTemplateId = 412;
  CFundFlowDlg() : CDatedPageDlg(kTemplateId) {}
  const std::vector<FundFlowRecord>& Records() const { return m_records; }

 protected:
  const std::vector<std::pair<const char*, int>>& Columns() const override;
  void SendRange(int from, int to) override;
  void TakeReply(const ListReplyCopy& reply) override;

 private:
  std::vector<FundFlowRecord> m_records;
};
