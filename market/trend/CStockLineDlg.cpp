/*
 * A modal chart of one stock's time-sharing prices. SetKeyAndSend stores the key and sends the
 * first query, and a timer repeats it during stock-line hours. Each reply arrives on the network
 * thread, is applied to m_data under a write lock, and is followed by a posted
 * WM_TREND_DATA_CHANGED that repaints. m_pending allows one outstanding query: it is set when
 * sending and cleared by a reply of the query's command. Painting holds the read lock while it
 * draws the grid, the filled area, the price line and the header.
 */
#include "market/trend/CStockLineDlg.h"

#include <cstdlib>
#include <vector>

#include "comm/trading/CNetAsk.h"
#include "comm/util/ImageUtil.h"
#include "market/trading/TradingReplies.h"
#include "market/trend/TrendLook.h"
#include "market/trend/TrendMessages.h"
#include "market/trend/TrendPainting.h"
#include "platform/win/gdi/CGdiObject.h"
#include "platform/win/gdiplus/gdiplus.h"
#include "session/ProcessObjects.h"
#include "ui/BufferedPaint.h"
#include "ui/KitTemplates.h"
#include "ui/SkinResources.h"
#include "ui/UiMessages.h"

namespace {
const bool kTemplate = RegisterKitTemplate(CStockLineDlg::IDD, RECT{0, 0, 500, 350}, WS_POPUP | WS_VISIBLE);
// strtod gives 0 for text that does not start with a number.
double Num(const std::string& s) { return std::strtod(s.c_str(), nullptr); }
}  // namespace

CStockLineDlg::CStockLineDlg(CWnd* parent) : CDialogEx(IDD, parent) {}

// The guard is also disconnected here, for a dialog that was never given a window after its query
// was sent.
CStockLineDlg::~CStockLineDlg() { m_replyGuard.Disconnect(); }

void CStockLineDlg::SetKeyAndSend(StockKey key) {
  m_key = key;
  SendQuery();
}

void CStockLineDlg::SendQuery() {
  // exchange returns the previous flag, so a call while a query waits sends nothing.
  if (!HasProcessObjects() || m_pending.exchange(true)) return;
  TheNetAsk().QueryTrend(m_key, NetReplyHandler(this, &CStockLineDlg::OnTrendReply, m_replyGuard));
}

void CStockLineDlg::OnTrendReply(_tag_pag_NET_HEAD* head, char* body, int length) {
  if (head == nullptr || head->command != CMD_QUERY_TREND) return;
  m_pending = false;
  {
    tbb::spin_rw_mutex::scoped_lock write(m_lock, true);
    // A refused reply posts no repaint; the length passed on comes from the header and the
    // received length.
    if (!ApplyTrendReply(m_data, body, ReplyBodyLength(head, length))) return;
  }
  // The repaint is posted to the window's thread, because this runs on the network thread.
  m_replyGuard.Post(WM_TREND_DATA_CHANGED);
}

// The copy is made under the read lock, so callers never see a half-applied reply.
TrendChartData CStockLineDlg::Data() const {
  tbb::spin_rw_mutex::scoped_lock read(m_lock, false);
  return m_data;
}

BOOL CStockLineDlg::OnInitDialog() {
  CDialogEx::OnInitDialog();
  // The dialog takes the screen rectangle its opener computed.
  SetWindowPos(nullptr, m_rcScreen.left, m_rcScreen.top, m_rcScreen.Width(), m_rcScreen.Height(), SWP_NOZORDER);
  // The request timer fires every m_nRequestMs, which defaults to 6000 ms.
  SetTimer(STOCK_LINE_REQUEST_TIMER, m_nRequestMs);
  LoadPngResource(m_pictures[0], TrendLook().upArrow);
  LoadPngResource(m_pictures[1], TrendLook().downArrow);
  if (m_onOpen) PostMessage(WM_TREND_DIALOG_OPENED);
  return TRUE;
}

void CStockLineDlg::OnDestroy() {
  KillTimer(STOCK_LINE_REQUEST_TIMER);
  m_replyGuard.Disconnect();
  CDialogEx::OnDestroy();
}

void CStockLineDlg::OnTimer(UINT_PTR id) {
  if (id != STOCK_LINE_REQUEST_TIMER) return CDialogEx::OnTimer(id);
  // Outside stock-line hours the timer keeps firing but sends nothing.
  if (InStockLineHours(m_clock.Now())) SendQuery();
}

BOOL CStockLineDlg::PreTranslateMessage(MSG* msg) {
  // Enter is consumed, so it never reaches the dialog's default handling.
  if (msg && msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN) return TRUE;
  return CDialogEx::PreTranslateMessage(msg);
}

LRESULT CStockLineDlg::OnNcHitTest(CPoint point) {
  CPoint p = point;
  ScreenToClient(&p);
  if (m_rcTitle.PtInRect(p)) return HTCAPTION;
  return CDialogEx::OnNcHitTest(point);
}

LRESULT CStockLineDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_TREND_DATA_CHANGED) {
    Invalidate(TRUE);
    return 0;
  }
  if (message == WM_TREND_DIALOG_OPENED) {
    if (m_onOpen) m_onOpen(*this);
    return 0;
  }
  if (message == WM_BUTTON_NOTIFY) {
    if (lParam == kTrendCloseButtonId) EndDialog(IDCANCEL);
    return 0;
  }
  return CDialogEx::WindowProc(message, wParam, lParam);
}

void CStockLineDlg::OnPaint() {
  BufferedPaint paint(*this, m_memDC);
  if (!paint) return;
  CDC& dc = paint.dc();
  const CRect& client = paint.area();
  // The 50-pixel title strip is used by OnNcHitTest to drag the dialog.
  m_rcTitle = CRect(client.left, client.top, client.right, client.top + 50);
  if (!m_close) {
    m_close = std::make_unique<CPngButton>(TrendLook().close, 0);
    m_close->Create("", WS_CHILD | WS_VISIBLE, RECT{0, 0, 20, 20}, this, kTrendCloseButtonId);
  }
  {
    CRect b;
    m_close->GetWindowRect(&b);
    const int w = b.Width(), h = b.Height();
    m_close->MoveWindow(client.right - w - 13, client.top + (50 - h) / 2, w, h, FALSE);
  }
  // The read lock covers the rest of the paint, so a reply that arrives meanwhile waits.
  tbb::spin_rw_mutex::scoped_lock read(m_lock, false);
  const TrendGeometry g = TrendChartGeometry(client, true);
  dc.FillSolidRect(&client, TrendLook().back);
  dc.FillSolidRect(&g.plot, TrendLook().band);
  dc.FrameRect(&client, TrendLook().frame);
  PaintTrendGrid(dc, g, m_data);

  const double pc = Num(m_data.previousClose);
  // The price scale runs from the previous close to the top label; with no labels, both ends are
  // the previous close.
  const double top = m_data.priceLabels.empty() ? pc : Num(m_data.priceLabels.front());
  std::vector<CPoint> points;
  for (std::size_t i = 0; i < m_data.rows.size(); ++i) {
    points.emplace_back(TrendRowX(g, static_cast<int>(i)), TrendPriceY(g, Num(m_data.rows[i].price), pc, top));
  }
  // Each segment's area is filled down to the plot bottom as two triangles. For points (10,40) and
  // (20,30) with bottom 100, the triangles (10,40)(10,100)(20,30) and (10,100)(20,30)(20,100) make
  // one trapezoid, blended with the style's alpha.
  if (points.size() >= 2) {
    Gdiplus::Graphics graphics(dc.GetSafeHdc());
    const COLORREF fill = TrendLook().area;
    Gdiplus::SolidBrush area(Gdiplus::Color(TrendLook().areaAlpha, GetRValue(fill), GetGValue(fill), GetBValue(fill)));
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
      const Gdiplus::Point a(points[i].x, points[i].y), b(points[i + 1].x, points[i + 1].y);
      const Gdiplus::Point a0(points[i].x, g.plot.bottom), b0(points[i + 1].x, g.plot.bottom);
      const Gdiplus::Point t1[3] = {a, a0, b};
      const Gdiplus::Point t2[3] = {a0, b, b0};
      graphics.FillPolygon(&area, t1, 3);
      graphics.FillPolygon(&area, t2, 3);
    }
  }
  // The 3-pixel line is drawn after the area, so it sits on top.
  CPen black(PS_SOLID, 3, TrendLook().priceLine);
  CPen* was = dc.SelectObject(&black);
  std::vector<POINT> line(points.begin(), points.end());
  if (line.size() >= 2) dc.Polyline(line.data(), static_cast<int>(line.size()));
  dc.SelectObject(was);
  // Room for the down arrow's width is kept in the header even though no arrow is passed.
  const int room = m_pictures[1].IsNull() ? 0 : m_pictures[1].GetWidth();
  PaintTrendHeader(dc, client, 50, m_data, nullptr, room);
}
