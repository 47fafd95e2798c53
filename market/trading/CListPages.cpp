/*
 * Each page asks through TheNetAsk with Handler(). OnReply then runs on the network thread, parses
 * the reply with ReadListReply and posts the copy through m_replyGuard as WM_LIST_REPLY.
 * WindowProc hands that copy to the subclass's TakeReply on the page's own thread. The base
 * creates the list and the query button and lays them out, while the dated pages add labels and
 * pickers through InitExtra and LayOutExtra and check the range before asking. The guard is
 * disconnected in both OnDestroy and the destructor.
 */
#include "market/trading/CListPages.h"

#include <ctime>

#include "comm/trading/CNetAsk.h"
#include "market/trading/TradingLook.h"
#include "market/trading/TradingMessages.h"
#include "market/trading/TradingReplies.h"
#include "market/trading/TradingRows.h"
#include "platform/win/gdi/CDC.h"
#include "platform/win/gdi/gdi.h"
#include "platform/win/message_core.h"
#include "session/ProcessObjects.h"
#include "ui/KitTemplates.h"

// All four pages share one 400 by 300 child template size.
static const bool kTemplates = [] {
  for (UINT id : {CDealDlg::kTemplateId, CEntrustDlg::kTemplateId, CHisDealDlg::kTemplateId, CFundFlowDlg::kTemplateId})
    RegisterKitTemplate(id, RECT{0, 0, 400, 300}, WS_CHILD);
  return true;
}();

namespace {
constexpr int kMargin = 15;
}

ListReplyCopy ReadListReply(const _tag_pag_NET_HEAD* head, const char* body, int length) {
  ListReplyCopy out;
  // A missing head yields a copy with command 0 and no records.
  if (!head) return out;
  out.command = head->command;
  const int n = ReplyBodyLength(head, length);
  switch (head->command) {
    case CMD_QUERY_TODAY_DEALS: {
      DealsReply r = ReadTodayDealsReply(body, n);
      out.status = r.head.status;
      out.deals = std::move(r.deals);
      // Sorting here keeps that cost on the network thread rather than the page's.
      SortDealsOldestFirst(out.deals);
      break;
    }
    case CMD_QUERY_HISTORY_DEALS: {
      DealsReply r = ReadHistoryDealsReply(body, n);
      out.status = r.head.status;
      out.deals = std::move(r.deals);
      SortDealsOldestFirst(out.deals);
      break;
    }
    case CMD_QUERY_TODAY_ORDERS: {
      OrdersReply r = ReadOrdersReply(body, n);
      out.status = r.head.status;
      out.orders = std::move(r.orders);
      break;
    }
    case CMD_QUERY_FUND_FLOW: {
      FundFlowReply r = ReadFundFlowReply(body, n);
      out.status = r.head.status;
      out.flow = std::move(r.records);
      SortFundFlowOldestFirst(out.flow);
      break;
    }
    // A quote reply carries only its status to the page.
    case CMD_QUERY_QUOTES: out.status = ReadQuoteReply(body, n).status; break;
    // Any other command carries only its status as well.
    default: out.status = ReadStatusReply(body, n).status; break;
  }
  return out;
}

// -- the family ---------------------------------------------------------------------------------

CListPageDlg::CListPageDlg(UINT templateId, const char* caption, bool dated)
    : CDialogEx(templateId), m_nTemplate(templateId), m_szCaption(caption), m_bDated(dated) {}

CListPageDlg::~CListPageDlg() { m_replyGuard.Disconnect(); }

void CListPageDlg::OnDestroy() {
  m_replyGuard.Disconnect();
  CDialogEx::OnDestroy();
}

// Each call builds a fresh handler bound to this page and its guard.
NetReplyHandler CListPageDlg::Handler() { return NetReplyHandler(this, &CListPageDlg::OnReply, m_replyGuard); }

void CListPageDlg::OnReply(_tag_pag_NET_HEAD* head, char* body, int length) {
  if (!head) return;
  // Posted rather than applied, because this runs on the network thread and the list belongs to
  // the page's thread.
  m_replyGuard.PostOwned(WM_LIST_REPLY, ReadListReply(head, body, length));
}

BOOL CListPageDlg::OnInitDialog() {
  CDialogEx::OnInitDialog();
  const StockListStyle& s = StockListLook();
  m_list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, RECT{0, 0, 100, 100}, this, IDC_RECORD_LIST);
  m_list.SetFont(static_cast<HFONT>(s.font->GetSafeHandle()), FALSE);
  m_list.ApplyListStyle();
  m_list.SetColumns(Columns());
  m_btnQuery.m_style.face = m_btnQuery.m_style.checkedFace = s.buttonFace;
  m_btnQuery.m_style.text = m_btnQuery.m_style.checkedText = s.buttonText;
  m_btnQuery.Create(m_szCaption, WS_CHILD | WS_VISIBLE, RECT{0, 0, 60, 30}, this, IDC_QUERY_BUTTON);
  InitExtra();
  CRect client;
  GetClientRect(&client);
  // Lays out the controls at once, since they were created after any size message the dialog
  // already had.
  OnSize(0, client.Width(), client.Height());
  return TRUE;
}

LRESULT CListPageDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_BUTTON_NOTIFY) {
    // The button notification carries the control id in lParam.
    if (lParam == IDC_QUERY_BUTTON) Query();
    return 0;
  }
  if (message == WM_LIST_REPLY) {
    // A null copy is ignored.
    if (const auto* reply = reinterpret_cast<const ListReplyCopy*>(lParam)) TakeReply(*reply);
    return 0;
  }
  return CDialogEx::WindowProc(message, wParam, lParam);
}

void CListPageDlg::OnSize(UINT type, int cx, int cy) {
  CDialogEx::OnSize(type, cx, cy);
  // Size messages that arrive before the list exists move nothing.
  if (!m_list.GetSafeHwnd()) return;
  if (m_bDated) {
    LayOutExtra(cx, cy);
  } else {
    m_btnQuery.MoveWindow(kMargin, kMargin, 60, 30);
  }
  // The list sits below the 30-pixel button row, with its top at 2 * 15 + 30 = 60. A 400 by 300
  // page gives a list 370 wide and 300 - 45 - 30 = 225 high.
  m_list.MoveWindow(kMargin, 2 * kMargin + 30, cx - 2 * kMargin, cy - 3 * kMargin - 30);
}

void CListPageDlg::OnPaint() {
  CPaintDC dc(m_hWnd);
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, StockListLook().pageBack);
}

HBRUSH CListPageDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
  // Static controls, such as the dated pages' labels, are drawn transparent over the page
  // background with a hollow brush.
  if (ctlColor == CTLCOLOR_STATIC) {
    if (dc) {
      dc->SetBkMode(TRANSPARENT);
      dc->SetTextColor(StockListLook().text);
    }
    return static_cast<HBRUSH>(GetStockObject(HOLLOW_BRUSH));
  }
  return CDialogEx::OnCtlColor(dc, wnd, ctlColor);
}

// -- today's deals ------------------------------------------------------------------------------

const std::vector<std::pair<const char*, int>>& CDealDlg::Columns() const { return DealColumns(); }

void CDealDlg::OnShowWindow(BOOL show, UINT status) {
  CListPageDlg::OnShowWindow(show, status);
  // Every show asks again, so the list refreshes each time the page appears.
  if (show) Query();
}

void CDealDlg::Query() {
  if (HasProcessObjects()) TheNetAsk().QueryTodayDeals(Handler());
}

void CDealDlg::FillRows() {
  // The session names are captured once for the whole fill.
  m_list.FillRecords(m_deals, [names = SessionNames()](const DealRecord& d) { return DealRow(d, names); });
}

void CDealDlg::TakeReply(const ListReplyCopy& reply) {
  if (reply.command == CMD_QUERY_TODAY_DEALS) {
    // Taken whatever the status, as the servers expect.
    m_deals = reply.deals;  // sorted where it was read
    FillRows();
    if (!m_deals.empty() && HasProcessObjects()) {
      // One key per row shown, in list order.
      std::vector<StockKey> keys;
      keys.reserve(m_deals.size());
      for (const DealRecord& d : m_deals) keys.push_back(d.key);
      // The quote reply, when its status is 1, refills the rows from the same m_deals.
      TheNetAsk().QueryQuotes(Handler(), keys);
    }
    return;
  }
  if (reply.command == CMD_QUERY_QUOTES && reply.status == 1) FillRows();
}

// -- today's orders -----------------------------------------------------------------------------

const std::vector<std::pair<const char*, int>>& CEntrustDlg::Columns() const { return OrderColumns(); }

void CEntrustDlg::OnShowWindow(BOOL show, UINT status) {
  CListPageDlg::OnShowWindow(show, status);
  if (show) Query();
}

void CEntrustDlg::Query() {
  if (HasProcessObjects()) TheNetAsk().QueryTodayOrders(Handler());
}

void CEntrustDlg::TakeReply(const ListReplyCopy& reply) {
  // Orders are taken only with status 1. Any other reply leaves the old list in place.
  if (reply.command != CMD_QUERY_TODAY_ORDERS || reply.status != 1) return;
  m_orders = reply.orders;
  m_list.FillRecords(m_orders, [names = SessionNames()](const OrderRecord& o) { return OrderRow(o, names, true); });
}

// -- the dated pages ----------------------------------------------------------------------------

void CDatedPageDlg::InitExtra() {
  const StockListStyle& s = StockListLook();
  m_startLabel.Create("开始日期", WS_CHILD | WS_VISIBLE | SS_CENTERIMAGE, RECT{0, 0, 70, 30}, this, IDC_START_LABEL);
  m_endLabel.Create("结束日期", WS_CHILD | WS_VISIBLE | SS_CENTERIMAGE, RECT{0, 0, 70, 30}, this, IDC_END_LABEL);
  for (CStatic* label : {&m_startLabel, &m_endLabel})
    label->SetFont(static_cast<HFONT>(s.font->GetSafeHandle()), FALSE);
  m_startPicker.CreateEx(WS_EX_CLIENTEDGE, "SysDateTimePick32", "", WS_CHILD | WS_VISIBLE, RECT{0, 0, 100, 20}, this,
                         IDC_START_DATE);
  m_endPicker.CreateEx(WS_EX_CLIENTEDGE, "SysDateTimePick32", "", WS_CHILD | WS_VISIBLE, RECT{0, 0, 100, 20}, this,
                       IDC_END_DATE);
  const DateRange week = DefaultDateRange(std::time(nullptr));
  m_startPicker.SetTime(PickerTime(week.from));
  m_endPicker.SetTime(PickerTime(week.to));
  for (CDateTimeCtrl* picker : {&m_startPicker, &m_endPicker}) {
    // Removes the client edge given at creation, and SWP_FRAMECHANGED makes the frame be
    // recalculated.
    picker->ModifyStyleEx(WS_EX_CLIENTEDGE, 0, SWP_FRAMECHANGED);
    picker->SetFont(static_cast<HFONT>(s.font->GetSafeHandle()), FALSE);
  }
}

void CDatedPageDlg::LayOutExtra(int, int) {
  // A control whose window does not exist is skipped; the next one takes its place.
  struct Place {
    CWnd* wnd;
    int dx, dy, w, h;
  };
  const Place places[] = {{&m_startLabel, 0, 5, 70, 30},
                          {&m_startPicker, 70, 5, 100, 20},
                          {&m_endLabel, 250, 5, 70, 30},
                          {&m_endPicker, 320, 5, 100, 20},
                          {&m_btnQuery, 520, 0, 80, 30}};
  int slot = 0;
  for (const Place& p : places) {
    if (!p.wnd->GetSafeHwnd()) continue;
    // Example: if m_startLabel has no window, m_startPicker takes slot 0 and is moved to (0, 5)
    // with the label's 70 by 30 size.
    const Place& at = places[slot++];
    p.wnd->MoveWindow(kMargin + at.dx, kMargin + at.dy, at.w, at.h);
  }
}

bool CDatedPageDlg::ReadRange(int& from, int& to) const {
  std::time_t start = 0, end = 0;
  m_startPicker.GetTime(start);
  m_endPicker.GetTime(end);
  // MakeDateRange decides validity. From the pickers' header, a start later than the end makes the
  // range invalid.
  const DateRange r = MakeDateRange(start, end);
  from = r.from;
  to = r.to;
  return r.valid;
}

void CDatedPageDlg::Query() {
  int from = 0, to = 0;
  if (!ReadRange(from, to)) return;  // a start after the end asks nothing
  SendRange(from, to);
}

const std::vector<std::pair<const char*, int>>& CHisDealDlg::Columns() const { return DealColumns(); }

void CHisDealDlg::SendRange(int from, int to) {
  // Without process objects, nothing is asked.
  if (HasProcessObjects()) TheNetAsk().QueryHistoryDeals(from, to, Handler());
}

void CHisDealDlg::TakeReply(const ListReplyCopy& reply) {
  // Only a status-1 history-deals reply replaces the list. Anything else is ignored.
  if (reply.command != CMD_QUERY_HISTORY_DEALS || reply.status != 1) return;
  m_deals = reply.deals;  // sorted where it was read
  m_list.FillRecords(m_deals, [names = SessionNames()](const DealRecord& d) { return DealRow(d, names); });
}

const std::vector<std::pair<const char*, int>>& CFundFlowDlg::Columns() const { return FundFlowColumns(); }

void CFundFlowDlg::SendRange(int from, int to) {
  if (HasProcessObjects()) TheNetAsk().QueryFundFlow(from, to, Handler());
}

void CFundFlowDlg::TakeReply(const ListReplyCopy& reply) {
  // Only a status-1 fund-flow reply replaces the list. Anything else is ignored.
  if (reply.command != CMD_QUERY_FUND_FLOW || reply.status != 1) return;
  m_records = reply.flow;  // sorted where it was read
  m_list.FillRecords(m_records, [names = SessionNames()](const FundFlowRecord& r) { return FundFlowRow(r, names); });
}
