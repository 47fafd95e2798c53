/*
 * The index strip. OnInitDialog loads the fixed index keys and the three arrow pictures, then
 * starts the refresh timer. A query goes out when the strip is shown and on each tick while it is
 * visible. OnQuoteReply runs on the network thread: under the write lock it copies each returned
 * quote into the cell whose key matches, then posts WM_INDEX_QUOTES_CHANGED so the GUI thread
 * invalidates. OnPaint reads the cells under the read lock and draws each one's label, value,
 * arrow, change and percent.
 */
#include "market/quotes/CZshqDlg.h"

#include <cstring>

#include "comm/trading/CNetAsk.h"
#include "comm/util/ImageUtil.h"
#include "market/quotes/QuotesMessages.h"
#include "market/trading/TradingReplies.h"
#include "platform/win/gdi/CDC.h"
#include "platform/win/timers.h"
#include "session/ProcessObjects.h"
#include "ui/BufferedPaint.h"
#include "ui/KitTemplates.h"

namespace {
const bool kTemplate = RegisterKitTemplate(CZshqDlg::IDD, RECT{0, 0, 400, 18}, WS_CHILD | WS_VISIBLE);

// Maps a direction to its arrow slot in the order of m_arrows: rise 0, fall 1, flat 2.
int ArrowSlot(int direction) { return direction > 0 ? 0 : direction < 0 ? 1 : 2; }
}  // namespace

CZshqDlg::CZshqDlg() : CDialogEx(IDD) {}

CZshqDlg::~CZshqDlg() { m_replyGuard.Disconnect(); }

BOOL CZshqDlg::OnInitDialog() {
  CDialogEx::OnInitDialog();
  m_keys.assign(std::begin(kIndexKeys), std::end(kIndexKeys));
  for (int d : {1, -1, 0}) LoadPngResource(m_arrows[ArrowSlot(d)], IndexArrowPicture(d));
  win::SetShownTimer(GetSafeHwnd(), INDEX_REFRESH_TIMER, m_nRefreshMs);
  return TRUE;
}

void CZshqDlg::OnDestroy() {
  m_replyGuard.Disconnect();
  CDialogEx::OnDestroy();
}

QuoteSnapshot CZshqDlg::Slot(int i) const {
  tbb::spin_rw_mutex::scoped_lock read(m_lock, false);
  // at() throws for a cell index outside 0 to kIndexCells-1.
  return m_slots.at(static_cast<std::size_t>(i));
}

void CZshqDlg::SendQuery() {
  // No query goes out without the process objects or without keys.
  if (!HasProcessObjects() || m_keys.empty()) return;
  TheNetAsk().QueryQuotes(NetReplyHandler(this, &CZshqDlg::OnQuoteReply, m_replyGuard), m_keys);
}

void CZshqDlg::OnShowWindow(BOOL show, UINT status) {
  CDialogEx::OnShowWindow(show, status);
  if (show) SendQuery();
}

void CZshqDlg::OnTimer(UINT_PTR id) {
  if (id != INDEX_REFRESH_TIMER) return CDialogEx::OnTimer(id);
  if (IsWindowVisible()) SendQuery();
}

void CZshqDlg::OnQuoteReply(_tag_pag_NET_HEAD* head, char* body, int length) {
  // Replies with no header, to another command, or with a status other than 1 are ignored.
  if (head == nullptr || head->command != CMD_QUERY_QUOTES) return;
  const QuoteReply reply = ReadQuoteReply(body, ReplyBodyLength(head, length));
  if (reply.status != 1) return;
  {
    tbb::spin_rw_mutex::scoped_lock write(m_lock, true);
    for (const QuoteSnapshot& q : reply.quotes) {
      for (int i = 0; i < kIndexCells; ++i) {
        // Keys match on their low 24 bits. A quote that matches several cells fills each of them,
        // and a cell with no quote in the reply keeps its last value.
        if ((q.key & 0xFFFFFF) == (kIndexKeys[i] & 0xFFFFFF)) m_slots[static_cast<std::size_t>(i)] = q;
      }
    }
  }
  // Repainting belongs to the GUI thread.
  m_replyGuard.Post(WM_INDEX_QUOTES_CHANGED);
}

LRESULT CZshqDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INDEX_QUOTES_CHANGED) {
    Invalidate(FALSE);
    return 0;
  }
  return CDialogEx::WindowProc(message, wParam, lParam);
}

void CZshqDlg::OnPaint() {
  BufferedPaint paint(*this, m_memDC);
  if (!paint) return;
  CDC& dc = paint.dc();
  const CRect& client = paint.area();
  const IndexStripStyle& s = IndexStripLook();
  dc.FillSolidRect(&client, s.back);
  CFont* old = dc.SelectObject(const_cast<CFont*>(s.font));
  dc.SetBkMode(TRANSPARENT);
  // The read lock is held for the whole drawing loop, so a reply cannot change a cell partway
  // through a paint.
  tbb::spin_rw_mutex::scoped_lock read(m_lock, false);
  for (int i = 0; i < kIndexCells; ++i) {
    const char* label = kIndexLabels[i];
    const IndexCellLayout l = LayOutIndexCell(client, i, dc.GetTextExtent(label).cx);
    CRect box = l.label;
    dc.FillSolidRect(&box, s.labelBack);
    dc.SetTextColor(s.label);
    dc.DrawText(label, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);

    const IndexCellTexts t = FormatIndexCell(m_slots[static_cast<std::size_t>(i)]);
    dc.SetTextColor(IndexDirectionColour(t.direction));
    CRect value = l.value;
    dc.DrawText(t.last, &value, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    const CImage& arrow = m_arrows[static_cast<std::size_t>(ArrowSlot(t.direction))];
    // The arrow is centred vertically: a client 18 high and an arrow 10 high give y=4.
    if (!arrow.IsNull()) arrow.Draw(dc, l.change.left, (client.bottom - arrow.GetHeight() - client.top) / 2);
    const IndexChangePlace place =
        PlaceIndexChange(l.change, arrow.IsNull() ? 0 : arrow.GetWidth(), dc.GetTextExtent(t.change).cx);
    CRect change = place.rect;
    // The change text is cut with an ellipsis when PlaceIndexChange reports that it does not fit.
    dc.DrawText(t.change, &change, DT_LEFT | DT_VCENTER | DT_SINGLELINE | (place.ellipsis ? DT_END_ELLIPSIS : 0u));
    CRect percent = l.percent;
    dc.DrawText(t.percent, &percent, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  }
  if (old) dc.SelectObject(old);
}
