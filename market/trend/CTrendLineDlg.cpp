/*
 * The trend chart child dialog. OnInitDialog starts the request and blink timers, creates
 * m_remide, and queries kTrendIndexKey. Replies on the network thread update m_data under m_lock,
 * bump m_dataVersion, and post a repaint. OnPaint computes geometry and points and reuses a cached
 * picture of the data layer keyed on m_dataVersion. It then draws over that picture the blinking
 * after-signal marks, m_remide's position, the header with the day's signal counts, and the
 * crosshair. A letter or digit key opens the search box modally; its choice comes back as
 * WM_SHOW_STOCK_LINE and opens the modal stock line. m_lock guards m_data, m_geom, m_cross and the
 * counts that the accessors read.
 */
#include "market/trend/CTrendLineDlg.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "comm/trading/CNetAsk.h"
#include "comm/util/ImageUtil.h"
#include "market/trading/TradingReplies.h"
#include "market/trend/CResearchStockDlg.h"
#include "market/trend/CStockLineDlg.h"
#include "market/trend/TrendLook.h"
#include "market/trend/TrendMessages.h"
#include "market/trend/TrendPainting.h"
#include "platform/win/gdi/CGdiObject.h"
#include "session/ProcessObjects.h"
#include "ui/KitTemplates.h"
#include "ui/PaintCache.h"
#include "ui/SkinResources.h"

// The blink step is advanced by the blink timer; each step moves the after-signal marks by 2
// pixels.
int g_trendBlinkStep = 0;

namespace {
const bool kTemplate = RegisterKitTemplate(CTrendLineDlg::IDD, RECT{0, 0, 500, 400}, WS_CHILD | WS_VISIBLE);
// These are indices into m_pictures, in the order the resources are loaded in OnInitDialog.
enum { kUpArrow, kDownArrow, kHighMark, kLowMark, kAfterLow, kAfterHigh };

double Num(const std::string& s) { return std::strtod(s.c_str(), nullptr); }
}  // namespace

CTrendLineDlg::CTrendLineDlg() : CDialogEx(IDD) {}

CTrendLineDlg::~CTrendLineDlg() { m_replyGuard.Disconnect(); }

BOOL CTrendLineDlg::OnInitDialog() {
  CDialogEx::OnInitDialog();
  SetTimer(TREND_REQUEST_TIMER, m_nRequestMs);
  SetTimer(TREND_BLINK_TIMER, m_nBlinkMs);
  m_remide.Create(CTrendRemideDlg::IDD, this);
  // The chart starts on the index key and sends its first query at once rather than waiting for
  // the timer.
  m_key = kTrendIndexKey;
  SendQuery();
  const TrendStyle& s = TrendLook();
  const UINT pictures[] = {s.upArrow, s.downArrow, s.highMark, s.lowMark, s.afterLow, s.afterHigh};
  // This keeps the resource list and the enum the same length.
  static_assert(std::size(pictures) == kAfterHigh + 1);
  for (std::size_t i = 0; i < m_pictures.size(); ++i) {
    LoadPngResource(m_pictures[i], pictures[i]);
    // Premultiplying suits the AlphaBlend calls used in painting.
    PremultiplyAlpha(m_pictures[i]);
  }
  // WS_CLIPCHILDREN keeps painting out of m_remide's area.
  ModifyStyle(0, WS_CLIPCHILDREN);
  return TRUE;
}

void CTrendLineDlg::OnDestroy() {
  KillTimer(TREND_REQUEST_TIMER);
  KillTimer(TREND_BLINK_TIMER);
  m_replyGuard.Disconnect();
  CDialogEx::OnDestroy();
}

void CTrendLineDlg::SendQuery() {
  if (!HasProcessObjects()) return;
  // The request is not de-duplicated by the channel: while one waits (a link that is down), the
  // timer adds no other.
  if (m_pending.exchange(true)) return;
  TheNetAsk().QueryTrend(m_key, NetReplyHandler(this, &CTrendLineDlg::OnTrendReply, m_replyGuard));
}

void CTrendLineDlg::OnTrendReply(_tag_pag_NET_HEAD* head, char* body, int length) {
  if (head == nullptr || head->command != CMD_QUERY_TREND) return;
  m_pending = false;
  {
    tbb::spin_rw_mutex::scoped_lock write(m_lock, true);
    ++m_dataVersion;  // even a reply refused part-way may have touched the data
    // The version was already bumped, so the next paint redraws the picture even when no repaint
    // is posted.
    if (!ApplyTrendReply(m_data, body, ReplyBodyLength(head, length))) return;
  }
  m_replyGuard.Post(WM_TREND_DATA_CHANGED);
}

TrendChartData CTrendLineDlg::Data() const {
  tbb::spin_rw_mutex::scoped_lock read(m_lock, false);
  return m_data;
}
Crosshair CTrendLineDlg::CrosshairState() const {
  tbb::spin_rw_mutex::scoped_lock read(m_lock, false);
  return m_cross;
}
TrendGeometry CTrendLineDlg::Geometry() const {
  tbb::spin_rw_mutex::scoped_lock read(m_lock, false);
  return m_geom;
}
// The counts are those computed by the last paint.
std::array<int, 2> CTrendLineDlg::SignalCounts() const {
  tbb::spin_rw_mutex::scoped_lock read(m_lock, false);
  return {m_highCount, m_lowCount};
}

void CTrendLineDlg::OnTimer(UINT_PTR id) {
  if (id == TREND_REQUEST_TIMER) {
    if (InTrendHours(m_clock.Now())) SendQuery();
    return;
  }
  if (id == TREND_BLINK_TIMER) {
    // Outside trend hours the blink step freezes and no repaint is asked for.
    if (InTrendHours(m_clock.Now())) {
      g_trendBlinkStep = NextBlinkStep(g_trendBlinkStep);
      // FALSE skips erasing, because the paint covers the whole client.
      Invalidate(FALSE);
    }
    return;
  }
  CDialogEx::OnTimer(id);
}

LRESULT CTrendLineDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_TREND_DATA_CHANGED) {
    Invalidate(TRUE);
    return 0;
  }
  if (message == WM_SHOW_STOCK_LINE) {
    OnShowStockLine(wParam);
    return 0;
  }
  return CDialogEx::WindowProc(message, wParam, lParam);
}

// What follows from the data alone: backgrounds, frame, grid and its labels, the price line and
// the signal marks (lock held).
void CTrendLineDlg::PaintDataPicture(CDC& dc, const CRect& client, const std::vector<POINT>& points) {
  const TrendGeometry& g = m_geom;
  dc.FillSolidRect(&client, TrendLook().back);
  dc.FillSolidRect(&g.plot, TrendLook().band);
  // This is the 70-pixel header band, separated from the chart by the line below.
  const CRect band(client.left, client.top, client.right, client.top + 70);
  dc.FillSolidRect(&band, TrendLook().band);
  dc.FrameRect(&client, TrendLook().frame);
  {
    CPen sep(PS_SOLID, 1, TrendLook().grid);
    CPen* was = dc.SelectObject(&sep);
    dc.MoveTo(client.left, client.top + 70);
    dc.LineTo(client.right, client.top + 70);
    dc.SelectObject(was);
  }
  PaintTrendGrid(dc, g, m_data);

  // The price line: each segment takes the colour of the latest signal at or before its start.
  // Runs of one colour go out as one polyline.
  CPen red(PS_SOLID, 3, TrendLook().rise), green(PS_SOLID, 3, TrendLook().highPen);
  CPen* was = dc.SelectObject(&red);
  CPen* pen = &red;
  std::size_t start = 0;
  // Take signals 0,0,2,0,1 over five points: rows 0 and 1 keep red; at row 2, points 0 to 2 go out
  // red and green starts. The loop ends at row 3, so the last row's signal starts no segment, and
  // points 2 to 4 go out green afterwards.
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    const int signal = m_data.rows[i].signal;
    CPen* want = signal == 1 ? &red : signal == 2 ? &green : pen;
    if (want == pen) continue;
    // A change at the run's first point only switches the pen, since there is no segment to draw
    // yet.
    if (i > start) {
      dc.SelectObject(pen);
      dc.Polyline(points.data() + start, static_cast<int>(i - start + 1));
    }
    pen = want;
    start = i;
  }
  // A run of fewer than two points draws nothing.
  if (points.size() >= start + 2) {
    dc.SelectObject(pen);
    dc.Polyline(points.data() + start, static_cast<int>(points.size() - start));
  }
  dc.SelectObject(was);

  for (std::size_t i = 0; i < points.size(); ++i) {
    const int signal = m_data.rows[i].signal;
    // Signal 1 puts the low mark 3 pixels below its point, and signal 2 puts the high mark 3
    // pixels above.
    if (signal == 1) {
      const CImage& mark = m_pictures[kLowMark];
      if (!mark.IsNull()) mark.AlphaBlend(dc.GetSafeHdc(), points[i].x - mark.GetWidth() / 2, points[i].y + 3);
    } else if (signal == 2) {
      const CImage& mark = m_pictures[kHighMark];
      if (!mark.IsNull())
        mark.AlphaBlend(dc.GetSafeHdc(), points[i].x - mark.GetWidth() / 2, points[i].y - 3 - mark.GetHeight());
    }
  }
}

void CTrendLineDlg::OnPaint() {
  // Drawn straight onto the window's surface: the window layer keeps it between paints and
  // shows it when the paint ends, so nothing half-drawn is seen.
  CPaintDC dc(m_hWnd);
  CRect client;
  GetClientRect(&client);
  // The write lock is held because m_geom and the counts are written here; replies and mouse moves
  // wait until the paint ends.
  tbb::spin_rw_mutex::scoped_lock write(m_lock, true);
  m_geom = TrendChartGeometry(client, false);
  const TrendGeometry& g = m_geom;
  const double pc = Num(m_data.previousClose);
  const double top = m_data.priceLabels.empty() ? pc : Num(m_data.priceLabels.front());
  std::vector<POINT> points;
  points.reserve(m_data.rows.size());
  for (std::size_t i = 0; i < m_data.rows.size(); ++i) {
    points.push_back({TrendRowX(g, static_cast<int>(i)), TrendPriceY(g, Num(m_data.rows[i].price), pc, top)});
  }
  // The blink, the header and the crosshair change far more often than the data: the data's
  // picture is drawn once per reply and size and copied in, the rest drawn over it.
  if (CDC* picture = m_dataPicture.Redraw(dc, client, m_dataVersion)) PaintDataPicture(*picture, client, points);
  if (m_dataPicture.Valid()) m_dataPicture.CopyTo(dc, client);
  else PaintDataPicture(dc, client, points);

  // The counts and latest flags are rebuilt at every paint. With signals 1,2,1 that gives two lows
  // and one high, and m_latestLow.
  m_highCount = m_lowCount = 0;
  m_latestHigh = m_latestLow = false;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const int signal = m_data.rows[i].signal;
    if (signal == 1) {
      ++m_lowCount;
      m_latestLow = true;
      m_latestHigh = false;
    } else if (signal == 2) {
      ++m_highCount;
      m_latestHigh = true;
      m_latestLow = false;
    }
  }
  const bool hasPoint = !points.empty();
  const CPoint latest = hasPoint ? CPoint(points.back().x, points.back().y) : CPoint(g.plot.left, g.mid());
  // A last row at 15:00 hides both after-signal marks.
  if (hasPoint && m_data.rows.back().time == "15:00") m_latestHigh = m_latestLow = false;
  // The marks sit one minute's width to the right of the last point.
  const int ax = static_cast<int>(latest.x + g.perMinute);
  if (m_latestHigh && !m_pictures[kAfterHigh].IsNull()) {
    // The after-high mark lies below the point and the after-low mark above, each 10 pixels away
    // and moving 2 pixels per blink step.
    m_pictures[kAfterHigh].AlphaBlend(dc.GetSafeHdc(), ax, latest.y + 2 * g_trendBlinkStep + 10);
  }
  if (m_latestLow && !m_pictures[kAfterLow].IsNull()) {
    const CImage& p = m_pictures[kAfterLow];
    p.AlphaBlend(dc.GetSafeHdc(), ax, latest.y - 2 * g_trendBlinkStep - p.GetHeight() - 10);
  }
  if (m_remide.GetSafeHwnd()) {
    const CRect list = FloatingListRect(g, hasPoint, latest.x, latest.y);
    CRect now;
    m_remide.GetWindowRect(&now);
    ScreenToClient(&now);
    // m_remide is moved only when its place differs, without a repaint of its own.
    if (now != list) m_remide.MoveWindow(list.left, list.top, list.Width(), list.Height(), FALSE);
  }

  // Header: price, arrow, change, percentage, then the day's signal counts.
  const TrendHeader h = MakeTrendHeader(m_data.lastPrice, m_data.previousClose);
  const CImage& arrow = m_pictures[h.direction > 0 ? kUpArrow : kDownArrow];
  // The header keeps the down arrow's width as room, whichever arrow is drawn.
  const int room = m_pictures[kDownArrow].IsNull() ? 0 : m_pictures[kDownArrow].GetWidth();
  // The counts text starts 50 pixels past the header's end.
  int x = PaintTrendHeader(dc, client, 70, m_data, &arrow, room) + 50;
  CFont* oldFont = dc.SelectObject(TrendLook().countsFont);
  // It is centred at 35, the middle of the 70-pixel band.
  const int mid = client.top + 35;
  // Each piece advances x by its width plus the gap after it.
  auto text = [&](const std::string& s, COLORREF colour, int gap) {
    dc.SetTextColor(colour);
    const CSize size = dc.GetTextExtent(s);
    dc.TextOut(x, mid - size.cy / 2, s);
    x += size.cx + gap;
  };
  char count[32];
  text("今日已提示节点：", TrendLook().frameText, 10);
  text("高点", TrendLook().rise, 0);
  std::snprintf(count, sizeof count, "%d次;", m_highCount);
  text(count, TrendLook().frameText, 5);
  text("低点", TrendLook().fall, 0);
  std::snprintf(count, sizeof count, "%d次", m_lowCount);
  text(count, TrendLook().frameText, 0);

  // The crosshair state comes from the last mouse move.
  if (m_cross.shown) {
    CPen black(PS_SOLID, 1, TrendLook().crosshair);
    CPen* w = dc.SelectObject(&black);
    dc.MoveTo(g.plot.left, m_cross.horizontalY);
    dc.LineTo(g.plot.right, m_cross.horizontalY);
    dc.MoveTo(m_cross.verticalX, g.plot.top);
    dc.LineTo(m_cross.verticalX, g.plot.bottom);
    dc.SelectObject(w);
    dc.SelectObject(TrendLook().font);
    CRect box = m_cross.timeBox;
    dc.FillSolidRect(&box, TrendLook().timeBox);
    dc.SetTextColor(TrendLook().timeText);
    dc.DrawText(m_cross.timeText, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    // The change box is drawn only when there is change text; its label and colour come from the
    // numeric change.
    if (!m_cross.changeText.empty()) {
      int direction = 0;
      const std::string label = CrosshairChangeLabel(m_cross.change, &direction);
      CRect change = m_cross.changeBox;
      dc.FillSolidRect(&change, TrendLook().changeBox);
      dc.FrameRect(&change, TrendLook().frame);
      dc.SetTextColor(TrendDirectionColour(direction));
      dc.DrawText(label, &change, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
  }
  // Restoring the old font also undoes the crosshair's font selection.
  if (oldFont) dc.SelectObject(oldFont);
}

void CTrendLineDlg::OnMouseMove(UINT flags, CPoint point) {
  {
    tbb::spin_rw_mutex::scoped_lock write(m_lock, true);
    // The crosshair uses the geometry of the last paint.
    m_cross = TrendCrosshairAt(m_geom, m_data, point.x, point.y);
  }
  Invalidate(FALSE);
  CDialogEx::OnMouseMove(flags, point);
}

void CTrendLineDlg::OnLButtonDown(UINT flags, CPoint point) {
  // Taking focus makes the keyboard input come to this dialog.
  SetFocus();
  CDialogEx::OnLButtonDown(flags, point);
}

BOOL CTrendLineDlg::PreTranslateMessage(MSG* msg) {
  if (msg && msg->message == WM_KEYDOWN) {
    const WPARAM k = msg->wParam;
    // Virtual-key codes for letters and top-row digits equal their capital letters and digits.
    if ((k >= 'A' && k <= 'Z') || (k >= '0' && k <= '9')) {
      OpenSearch(static_cast<char>(k));
      return TRUE;
    }
    // Codes 96 to 105 are the keypad digits; 101, for example, becomes '5'.
    if (k >= 96 && k <= 105) {
      OpenSearch(static_cast<char>('0' + (k - 96)));
      return TRUE;
    }
    if (k == VK_RETURN) return TRUE;
    // Any other key repaints the chart.
    Invalidate(FALSE);
  }
  return CDialogEx::PreTranslateMessage(msg);
}

void CTrendLineDlg::OpenSearch(char first) {
  CRect client;
  GetClientRect(&client);
  ClientToScreen(&client);
  CResearchStockDlg search(this);
  search.m_strInitial = std::string(1, first);
  // The box is aligned to the chart's bottom-right corner in screen coordinates: a right of 1200
  // and bottom of 800 give an origin of (900, 400).
  search.m_ptOrigin = CPoint(client.right - 300, client.bottom - 400);
  search.m_onOpen = m_onSearch;
  // DoModal blocks until the box closes; the crosshair is hidden afterwards.
  search.DoModal();
  SetFocus();
  {
    tbb::spin_rw_mutex::scoped_lock write(m_lock, true);
    m_cross.shown = false;
  }
  Invalidate(FALSE);
}

void CTrendLineDlg::OnShowStockLine(WPARAM key) {
  CRect client;
  GetClientRect(&client);
  ClientToScreen(&client);
  CStockLineDlg line(this);
  // The stock line covers the chart inset by 10 pixels on each side.
  line.m_rcScreen = CRect(client.left + 10, client.top + 10, client.right - 10, client.bottom - 10);
  line.m_onOpen = m_onStockLine;
  // The first query goes out before the modal loop, with the key taken from wParam.
  line.SetKeyAndSend(static_cast<StockKey>(key));
  line.DoModal();
  SetFocus();
}
