/*
 * Lists today's orders that can still be cancelled, with a tick per row, and cancels the ticked
 * ones. Showing the page queries today's orders. Order lists and cancel answers reach
 * OnWithdrawReply on the network thread and are copied into a Reply posted to the GUI thread.
 * There TakeReply either rebuilds m_orders and the rows, or counts a cancel answer. CancelSelected
 * takes the ticked orders, asks for confirmation and sends one cancel each, adding to m_nPending.
 * After the last answer, ReportBatch shows one summary. Button clicks arrive as WM_BUTTON_NOTIFY
 * with the control id in lParam.
 */
#include "market/trading/CWithdrawDlg.h"

#include <algorithm>
#include <cstring>

#include "comm/trading/CNetAsk.h"
#include "market/trading/TradingLook.h"
#include "market/trading/TradingMessages.h"
#include "market/trading/TradingReplies.h"
#include "market/trading/TradingRows.h"
#include "platform/win/gdi/CDC.h"
#include "platform/win/message_core.h"
#include "session/ProcessObjects.h"
#include "ui/CMbDlg.h"
#include "ui/KitTemplates.h"
#include "ui/SkinNames.h"

// Registers the kTemplateId template as a 400 by 300 child window during static initialisation,
// before any instance is created.
static const bool kTemplate407 = RegisterKitTemplate(CWithdrawDlg::kTemplateId, RECT{0, 0, 400, 300}, WS_CHILD);

namespace {
constexpr int kMargin = 15;
constexpr const char* kConfirmLines[] = {"是否将选中的项进程撤单操作?", "此操作不可恢复,是否继续请确认!"};
}  // namespace

CWithdrawDlg::CWithdrawDlg() : CDialogEx(kTemplateId) {}

CWithdrawDlg::~CWithdrawDlg() { m_replyGuard.Disconnect(); }

void CWithdrawDlg::OnDestroy() {
  m_replyGuard.Disconnect();
  CDialogEx::OnDestroy();
}

BOOL CWithdrawDlg::OnInitDialog() {
  CDialogEx::OnInitDialog();
  const StockListStyle& s = StockListLook();
  // The size is a placeholder; OnSize below places the list.
  m_list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, RECT{0, 0, 100, 100}, this, IDC_RECORD_LIST);
  m_list.SetFont(static_cast<HFONT>(s.font->GetSafeHandle()), FALSE);
  m_list.ApplyListStyle();
  // These checkboxes are the ticks CancelSelected reads.
  m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_CHECKBOXES);
  m_list.SetColumns(WithdrawColumns());
  // The face and text are the same whether the button is checked or not.
  m_btnSelectAll.m_style.face = m_btnSelectAll.m_style.checkedFace = s.buttonFace;
  m_btnSelectAll.m_style.text = m_btnSelectAll.m_style.checkedText = s.buttonText;
  m_btnSelectAll.Create("全部选中", WS_CHILD | WS_VISIBLE, RECT{0, 0, 60, 30}, this, IDC_QUERY_BUTTON);
  m_btnCancel.m_style.face = m_btnCancel.m_style.checkedFace = s.buttonFace;
  m_btnCancel.m_style.text = m_btnCancel.m_style.checkedText = palette::white;
  m_btnCancel.Create("撤单", WS_CHILD | WS_VISIBLE, RECT{0, 0, 60, 30}, this, IDC_CANCEL_ORDERS);
  CRect client;
  GetClientRect(&client);
  // Child windows exist only from here on; earlier WM_SIZE calls stopped at the guard in OnSize.
  OnSize(0, client.Width(), client.Height());
  return TRUE;
}

void CWithdrawDlg::QueryOrders() {
  if (HasProcessObjects())
    TheNetAsk().QueryTodayOrders(NetReplyHandler(this, &CWithdrawDlg::OnWithdrawReply, m_replyGuard));
}

void CWithdrawDlg::OnShowWindow(BOOL show, UINT status) {
  CDialogEx::OnShowWindow(show, status);
  // The list is queried again each time the page is shown, never on hide.
  if (show) QueryOrders();
}

void CWithdrawDlg::OnWithdrawReply(_tag_pag_NET_HEAD* head, char* body, int length) {
  if (!head) return;
  Reply r;
  r.command = head->command;
  const int n = ReplyBodyLength(head, length);
  // Only the today-orders reply carries orders; any other command, such as a cancel answer, is
  // read as a status and a message.
  if (head->command == CMD_QUERY_TODAY_ORDERS) {
    OrdersReply orders = ReadOrdersReply(body, n);
    r.status = orders.head.status;
    r.orders = std::move(orders.orders);
  } else {
    const StatusReply s = ReadStatusReply(body, n);
    r.status = s.status;
    r.message = s.message;
  }
  // The copy is posted so that only the GUI thread touches m_orders and the batch counters.
  m_replyGuard.PostOwned(WM_LIST_REPLY, std::move(r));
}

void CWithdrawDlg::TakeReply(const Reply& reply) {
  // A list reply replaces m_orders entirely. Only status 1 counts as success, and only cancellable
  // orders are kept, so row i stays order i.
  if (reply.command == CMD_QUERY_TODAY_ORDERS) {
    m_orders.clear();
    if (reply.status == 1) {
      for (const OrderRecord& o : reply.orders)
        if (IsCancellable(o.status)) m_orders.push_back(o);
    }
    // A failed reply leaves nothing on screen either: no row stands for an order not stored.
    FillRows();
    return;
  }
  if (reply.command != CMD_CANCEL_ORDER) return;
  // A confirmed cancel queries the list again so the cancelled order leaves it.
  if (reply.status == 1) {
    ++m_nConfirmed;
    QueryOrders();
  } else {
    // A refusal without text gets the generic failure line.
    m_refusals.push_back(reply.message.empty() ? "撤单失败" : reply.message);
  }
  // Answers outside a batch leave m_nPending at 0. Example: three cancels sent gives 3; two
  // confirmations and one refusal "X" bring it to 0 and report the success line and "X".
  if (m_nPending > 0 && --m_nPending == 0) ReportBatch();
}

void CWithdrawDlg::ReportBatch() {
  std::vector<std::string> lines;
  // Any number of successes gives one line, and a repeated refusal text is shown once.
  if (m_nConfirmed > 0) lines.emplace_back("撤单成功");
  for (const std::string& refusal : m_refusals)
    if (std::find(lines.begin(), lines.end(), refusal) == lines.end()) lines.push_back(refusal);
  // Reset before the box, whose modal loop can deliver more replies, so those start a new count.
  m_nConfirmed = 0;
  m_refusals.clear();
  if (m_showResult) return m_showResult(lines);
  CMbDlg box(this);
  for (const std::string& line : lines) box.SetText(line.c_str());
  box.DoModal();
}

void CWithdrawDlg::FillRows() {
  m_list.FillRecords(m_orders, [names = SessionNames()](const OrderRecord& o) { return WithdrawRow(o, names); });
}

void CWithdrawDlg::ToggleSelectAll() {
  m_nSelectAll = m_nSelectAll ? 0 : 1;
  for (int i = 0; i < m_list.GetItemCount(); ++i) m_list.SetCheck(i, m_nSelectAll);
  m_btnSelectAll.SetWindowText(m_nSelectAll ? "全部不选" : "全部选中");
  m_btnSelectAll.Invalidate(FALSE);
}

void CWithdrawDlg::CancelSelected() {
  // The ticks are taken as orders now, so a reply that comes while the box is open cannot turn
  // a tick into another order.
  struct Target {
    StockKey key;
    char number[33];
  };
  std::vector<Target> targets;
  for (int i = 0; i < m_list.GetItemCount(); ++i) {
    // A ticked row with no matching order is skipped.
    if (!m_list.GetCheck(i) || i >= static_cast<int>(m_orders.size())) continue;
    Target t{m_orders[static_cast<size_t>(i)].key, {}};
    // Copying the key and number now keeps a later rebuild of m_orders from changing which orders
    // are cancelled.
    std::memcpy(t.number, m_orders[static_cast<size_t>(i)].orderNumber, sizeof m_orders[0].orderNumber);
    targets.push_back(t);
  }
  if (targets.empty()) return;
  const std::vector<std::string> lines(std::begin(kConfirmLines), std::end(kConfirmLines));
  bool ok = false;
  if (m_confirm) {
    ok = m_confirm(lines);
  } else {
    CMbDlg box(this, TRUE);
    for (const std::string& line : lines) box.SetText(line.c_str());
    ok = box.DoModal() == IDOK;
  }
  // A refusal, or no process objects, sends nothing and leaves m_nPending as it was.
  if (!ok || !HasProcessObjects()) return;
  for (const Target& t : targets) {
    // Counted for each request sent, so the batch ends when that many answers are in.
    ++m_nPending;
    TheNetAsk().CancelOrder(t.key, NetReplyHandler(this, &CWithdrawDlg::OnWithdrawReply, m_replyGuard), t.number);
  }
}

LRESULT CWithdrawDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_LIST_REPLY:
      if (const auto* r = reinterpret_cast<const Reply*>(lParam)) TakeReply(*r);
      return 0;
    case WM_BUTTON_NOTIFY:
      if (lParam == IDC_QUERY_BUTTON) ToggleSelectAll();
      else if (lParam == IDC_CANCEL_ORDERS) CancelSelected();
      return 0;
    default: return CDialogEx::WindowProc(message, wParam, lParam);
  }
}

void CWithdrawDlg::OnSize(UINT type, int cx, int cy) {
  CDialogEx::OnSize(type, cx, cy);
  if (!m_list.GetSafeHwnd()) return;
  m_btnSelectAll.MoveWindow(kMargin, kMargin, 60, 30);
  m_btnCancel.MoveWindow(kMargin + 100, kMargin, 60, 30);
  // Example: at 400 by 300 the buttons sit at (15,15) and (115,15), and the list at (15,60)
  // measures 370 by 225.
  m_list.MoveWindow(kMargin, 2 * kMargin + 30, cx - 2 * kMargin, cy - 3 * kMargin - 30);
}

void CWithdrawDlg::OnPaint() {
  CPaintDC dc(m_hWnd);
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, StockListLook().pageBack);
}
