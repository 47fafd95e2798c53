/*
 * Keeps the floating signal list. On init it asks the server for the list at once, then asks again
 * on each timer tick that falls in signal hours. Replies arrive on the network thread, which
 * rebuilds the rows under the write lock and posts WM_TREND_DATA_CHANGED. The main thread then
 * invalidates and paints the rows under the read lock. m_pending lets only one request wait at a
 * time, and the close button hides the list and stops the polling.
 */
#include "market/trend/CTrendRemideDlg.h"

#include "comm/trading/CNetAsk.h"
#include "market/trading/TradingReplies.h"
#include "market/trend/SignalList.h"
#include "market/trend/TrendLook.h"
#include "market/trend/TrendMessages.h"
#include "platform/win/gdi/CGdiObject.h"
#include "session/ProcessObjects.h"
#include "ui/BufferedPaint.h"
#include "ui/KitTemplates.h"
#include "ui/SkinResources.h"
#include "ui/UiMessages.h"

namespace {
const bool kTemplate = RegisterKitTemplate(CTrendRemideDlg::IDD, RECT{0, 0, 100, 220}, WS_CHILD | WS_VISIBLE);
}  // namespace

CTrendRemideDlg::CTrendRemideDlg() : CDialogEx(IDD) {}

CTrendRemideDlg::~CTrendRemideDlg() { m_replyGuard.Disconnect(); }

BOOL CTrendRemideDlg::OnInitDialog() {
  CDialogEx::OnInitDialog();
  if (HasProcessObjects()) m_names = TheNetAsk().GetStockNameMap();
  SendQuery();
  SetTimer(SIGNAL_LIST_TIMER, m_nRequestMs);
  if (!m_close) {
    m_close = std::make_unique<CPngButton>(TrendLook().close, 0);
    m_close->Create("", WS_CHILD | WS_VISIBLE, RECT{0, 0, 20, 20}, this, kTrendCloseButtonId);
  }
  return TRUE;
}

void CTrendRemideDlg::OnDestroy() {
  KillTimer(SIGNAL_LIST_TIMER);
  m_replyGuard.Disconnect();
  CDialogEx::OnDestroy();
}

void CTrendRemideDlg::SendQuery() {
  // Not de-duplicated by the channel: at most one waits.
  if (!HasProcessObjects() || m_pending.exchange(true)) return;
  TheNetAsk().QueryTrendSignals(NetReplyHandler(this, &CTrendRemideDlg::OnSignalListReply, m_replyGuard));
}

void CTrendRemideDlg::OnTimer(UINT_PTR id) {
  if (id != SIGNAL_LIST_TIMER) return CDialogEx::OnTimer(id);
  if (InSignalHours(m_clock.Now())) SendQuery();
}

void CTrendRemideDlg::OnSignalListReply(_tag_pag_NET_HEAD* head, char* body, int length) {
  if (head == nullptr || head->command != CMD_QUERY_TREND_SIGNALS) return;
  // Cleared before the status check, so a reply with status 2 keeps the old rows shown but still
  // lets the next tick ask again.
  m_pending = false;
  const SignalListReply reply = ReadSignalList(body, ReplyBodyLength(head, length));
  if (reply.status == 2) return;
  {
    tbb::spin_rw_mutex::scoped_lock write(m_lock, true);
    m_rows.clear();
    for (StockKey key : reply.keys) m_rows.push_back({key, SignalLine(key, m_names)});
  }
  m_replyGuard.Post(WM_TREND_DATA_CHANGED);
}

std::vector<SignalRow> CTrendRemideDlg::Rows() const {
  tbb::spin_rw_mutex::scoped_lock read(m_lock, false);
  return m_rows;
}

LRESULT CTrendRemideDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_TREND_DATA_CHANGED) {
    Invalidate(FALSE);
    return 0;
  }
  if (message == WM_BUTTON_NOTIFY) {
    if (lParam == kTrendCloseButtonId) {
      KillTimer(SIGNAL_LIST_TIMER);
      ShowWindow(SW_HIDE);
    }
    return 0;
  }
  return CDialogEx::WindowProc(message, wParam, lParam);
}

void CTrendRemideDlg::OnPaint() {
  BufferedPaint paint(*this, m_memDC);
  if (!paint) return;
  CDC& dc = paint.dc();
  const CRect& client = paint.area();
  const CRect band(client.left, client.top, client.right, client.top + 30);
  if (m_close) {
    CRect b;
    m_close->GetWindowRect(&b);
    // The button sits 13 pixels in from the right edge, centred in the 30-pixel title band; FALSE
    // skips its own repaint during this paint.
    m_close->MoveWindow(client.right - b.Width() - 13, band.top + (30 - b.Height()) / 2, b.Width(), b.Height(), FALSE);
  }
  dc.FillSolidRect(&client, TrendLook().listBack);
  CFont* old = dc.SelectObject(TrendLook().font);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(TrendLook().frameText);
  const char* title = "超跌阻击";
  const CSize t = dc.GetTextExtent(title);
  dc.TextOut(client.left + 10, band.top + (30 - t.cy) / 2, title);
  dc.FrameRect(&client, TrendLook().frame);
  tbb::spin_rw_mutex::scoped_lock read(m_lock, false);
  int y = client.top + 30 + 10;
  // Rows start 10 pixels under the band, each a text height plus 10 below the last: with 12-pixel
  // text they fall at 40, 62 and 84.
  const int line = dc.GetTextExtent("0").cy + 10;
  for (const SignalRow& row : m_rows) {
    if (!row.text.empty()) dc.TextOut(client.left + 10, y, row.text);
    y += line;
  }
  if (old) dc.SelectObject(old);
}
