/*
 * Draws the profit-curve panel. Three range radios ask the network for the index series and the
 * account series of a range. Replies are parsed in OnCurveReply and posted back as PostedCurve
 * messages, which WindowProc moves into m_index and m_account for that range. Painting goes
 * through CachedPlot, which rebuilds the plot when m_bPlotValid is false or the size has changed,
 * and through m_chartPicture, which holds everything except the crosshair; a mouse move only
 * recomputes the crosshair. In contest mode, two tabs switch between this chart and the contest
 * page, and ReloadMonth clears every range at an account switch.
 */
#include "market/trading/account/CYkLineDlg.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "comm/trading/CNetAsk.h"
#include "market/trading/account/AccountMessages.h"
#include "platform/win/gdi/CDC.h"
#include "platform/win/message_core.h"
#include "session/ProcessObjects.h"
#include "ui/BufferedPaint.h"
#include "ui/KitTemplates.h"
#include "ui/SkinNames.h"
#include "ui/SkinResources.h"
#include "ui/UiMessages.h"

static const bool kTemplate522 = RegisterKitTemplate(CYkLineDlg::kTemplateId, RECT{0, 0, 300, 200}, WS_CHILD);

namespace {
constexpr COLORREF kIndexColour = palette::yieldBlue;
constexpr COLORREF kAccountColour = palette::yieldPurple;
constexpr COLORREF kGrid = palette::listGrey;
constexpr const char* kRangeTexts[3] = {"最近1个月", "最近3个月", "最近1年"};
}  // namespace

// m_replyGuard is disconnected both here and in OnDestroy; the destructor covers a panel whose
// OnDestroy never ran.
CYkLineDlg::~CYkLineDlg() { m_replyGuard.Disconnect(); }

BOOL CYkLineDlg::OnInitDialog() {
  CDialogEx::OnInitDialog();
  for (int i = 0; i < 3; ++i) {
    m_radios[i].Create(kRangeTexts[i], WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON, RECT{0, 0, 90, 20}, this,
                       ID_CURVE_MONTH + i);
    m_radios[i].SetFont(static_cast<HFONT>(SkinFontOf(SkinFont::text)->GetSafeHandle()));
  }
  // Month (range 0) starts checked, matching the SelectRange(0) that ReloadMonth makes below.
  m_radios[0].SetCheck(1);
  const auto tab = [this](const char* caption, int id) {
    auto b = std::make_unique<CMenuButton>(1);
    b->m_style.face = palette::axisGrey;
    b->m_style.text = palette::black;
    b->m_style.checkedFace = palette::quotesOrange;
    b->m_style.checkedText = palette::white;
    b->Create(caption, WS_CHILD, RECT{0, 0, 100, 39}, this, id);
    return b;
  };
  m_pContestTab = tab("大赛信息", ID_CONTEST_TAB);
  m_pCurveTab = tab("盈利曲线", ID_CURVE_TAB);
  // A selected tab always gets m_bChecked 1 with m_nState 3, and a cleared tab gets 0 with 0; the
  // two fields are set together everywhere.
  m_pContestTab->m_bChecked = 1;
  m_pContestTab->m_nState = 3;
  m_matchInfo.Create(RECT{0, 39, 300, 200}, this, ID_CONTEST_PAGE);
  // Made hidden: the class mode shows neither the tabs nor the contest page.
  m_pContestTab->ShowWindow(SW_HIDE);
  m_pCurveTab->ShowWindow(SW_HIDE);
  m_matchInfo.ShowWindow(SW_HIDE);
  CRect client;
  GetClientRect(&client);
  // Places the radios at once, since OnSize right-aligns them by their current widths.
  OnSize(0, client.Width(), client.Height());
  // Clears every range and sends the first request, for the month range.
  ReloadMonth();
  return TRUE;
}

void CYkLineDlg::OnDestroy() {
  m_replyGuard.Disconnect();
  CDialogEx::OnDestroy();
}

void CYkLineDlg::SetTitleMode(int mode) {
  m_nTitleMode = mode;
  // Only mode 2 shows the tabs; any other value hides both tabs and the contest page. Each switch
  // into mode 2 selects the contest tab again, so the contest page comes up first, not the curve.
  const bool contest = mode == 2;
  for (CMenuButton* b : {m_pContestTab.get(), m_pCurveTab.get()}) {
    if (b) b->ShowWindow(contest ? SW_SHOW : SW_HIDE);
  }
  if (contest && m_pContestTab && m_pCurveTab) {
    m_pContestTab->m_bChecked = 1;
    m_pContestTab->m_nState = 3;
    m_pCurveTab->m_bChecked = 0;
    m_pCurveTab->m_nState = 0;
    m_pContestTab->Invalidate(FALSE);
    m_pCurveTab->Invalidate(FALSE);
  }
  ShowContestPage(contest);
  Invalidate(FALSE);
}

void CYkLineDlg::ShowContestPage(bool show) {
  if (m_matchInfo.GetSafeHwnd()) m_matchInfo.ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void CYkLineDlg::ReloadMonth() {
  // The maps of every range belong to the account that was current: they go with it.
  for (int r = 0; r < 3; ++r) {
    m_index[r].clear();
    m_account[r].clear();
  }
  // The old crosshair refers to the cleared series, so it is dropped.
  m_crosshair = {};
  Dirty();
  // After a switch only the month range is asked for, until another radio is chosen.
  SelectRange(0);
}

void CYkLineDlg::SelectRange(int range) {
  // Out-of-range values are clamped: 5 selects the year range (2) and -1 the month range (0).
  m_nRange = std::clamp(range, 0, 2);
  Dirty();
  for (int i = 0; i < 3; ++i) {
    if (m_radios[i].GetSafeHwnd()) m_radios[i].SetCheck(i == m_nRange ? 1 : 0);
  }
  // Each selection asks again even when that range already holds data; the new reply replaces the
  // stored series.
  Request(m_nRange);
  InvalidateChart();
}

void CYkLineDlg::Request(int range) {
  // Without the process objects nothing is sent, and the chart keeps what it has.
  if (!HasProcessObjects()) return;
  // m_clock, when set, supplies the time the date range is counted back from instead of the system
  // clock.
  const std::time_t now = m_clock ? m_clock() : std::time(nullptr);
  const CurveDates d = CurveRangeDates(now, range);
  // A handler per range: a reply fills the maps of the range it was asked for.
  NetReplyHandler handler(
      [this, range](_tag_pag_NET_HEAD* head, char* body, int length) { OnCurveReply(range, head, body, length); },
      m_replyGuard);
  // Both queries share one handler, so OnCurveReply tells their replies apart by command.
  TheNetAsk().QueryIndexKLine(d.from, d.to, handler);
  TheNetAsk().QueryProfitCurve(d.from, d.to, handler);
}

void CYkLineDlg::OnCurveReply(int range, _tag_pag_NET_HEAD* head, char* body, int length) {
  // A reply without a head is ignored.
  if (head == nullptr) return;
  const int n = ReplyBodyLength(head, length);
  PostedCurve curve;
  curve.range = range;
  curve.command = head->command;
  if (head->command == CMD_QUERY_INDEX_KLINE) {
    curve.days = ReadIndexDays(body, n);
  } else if (head->command == CMD_QUERY_PROFIT_CURVE) {
    curve.days = ReadAccountDays(body, n);
  } else {
    // Replies with any other command are dropped without posting.
    return;
  }
  // The maps are never touched here; the parsed days reach them only through the posted
  // WM_CURVE_REPLY that WindowProc handles.
  m_replyGuard.PostOwned(WM_CURVE_REPLY, std::move(curve));
}

void CYkLineDlg::TakeCurve(int range, int command, DayMap days) {
  // A range outside 0..2 is dropped.
  if (range < 0 || range > 2) return;
  (command == CMD_QUERY_INDEX_KLINE ? m_index : m_account)[range] = std::move(days);
  // Runs whichever half arrives second, so it sees both series whatever order the two replies come
  // in.
  FillOneDay(m_index[range], m_account[range]);
  // A range not on screen is stored without a repaint; choosing it later shows this data until the
  // fresh request's reply replaces it.
  if (range == m_nRange) {
    Dirty();
    InvalidateChart();
  }
}

void CYkLineDlg::InvalidateChart() {
  if (!GetSafeHwnd()) return;
  CRect client;
  GetClientRect(&client);
  // Only the area below y 84 is repainted; above it lie the 39-pixel title strip and the radios at
  // y 54.
  CRect chart(client.left, client.top + 84, client.right, client.bottom);
  InvalidateRect(&chart, FALSE);
}

LRESULT CYkLineDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CURVE_REPLY) {
    // The payload belongs to this message alone: its days move into the maps.
    if (auto* c = reinterpret_cast<PostedCurve*>(lParam)) TakeCurve(c->range, c->command, std::move(c->days));
    return 0;
  }
  if (message == WM_BUTTON_NOTIFY && m_pContestTab && m_pCurveTab) {
    // Any id other than ID_CURVE_TAB selects the contest tab.
    const bool curve = lParam == ID_CURVE_TAB;
    CMenuButton& on = curve ? *m_pCurveTab : *m_pContestTab;
    CMenuButton& off = curve ? *m_pContestTab : *m_pCurveTab;
    on.m_bChecked = 1;
    on.m_nState = 3;
    off.m_bChecked = 0;
    off.m_nState = 0;
    on.Invalidate(FALSE);
    off.Invalidate(FALSE);
    // The contest page covers everything below the tabs, so hiding it reveals the curve.
    ShowContestPage(!curve);
    return 0;
  }
  return CDialogEx::WindowProc(message, wParam, lParam);
}

BOOL CYkLineDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  // Depends on the radio ids running consecutively from ID_CURVE_MONTH to ID_CURVE_YEAR, as
  // OnInitDialog creates them.
  if (id >= ID_CURVE_MONTH && id <= ID_CURVE_YEAR) {
    SelectRange(id - ID_CURVE_MONTH);
    return TRUE;
  }
  return CDialogEx::OnCommand(wParam, lParam);
}

HBRUSH CYkLineDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
  // Gives the radio captions a transparent text background, so their labels do not paint a box
  // over the panel.
  if (dc) dc->SetBkMode(TRANSPARENT);
  return CDialogEx::OnCtlColor(dc, wnd, ctlColor);
}

void CYkLineDlg::OnSize(UINT type, int cx, int cy) {
  CDialogEx::OnSize(type, cx, cy);
  // Lays the radios out from right to left, starting 20 pixels inside the right edge, 20 pixels
  // apart, at y 54: cx 600 with 90-wide radios gives x 490, 380 and 270.
  int right = cx - 20;
  for (int i = 2; i >= 0; --i) {
    if (!m_radios[i].GetSafeHwnd()) continue;
    CRect r;
    m_radios[i].GetWindowRect(&r);
    m_radios[i].MoveWindow(right - r.Width(), 54, r.Width(), r.Height());
    right -= r.Width() + 20;
  }
  if (m_matchInfo.GetSafeHwnd()) m_matchInfo.MoveWindow(0, 39, cx, std::max(0, cy - 39));
  if (m_pContestTab) m_pContestTab->MoveWindow(0, 0, cx / 2, 39);
  if (m_pCurveTab) m_pCurveTab->MoveWindow(cx / 2, 0, cx / 2, 39);
  // The crosshair was computed for the old size, so it is dropped.
  m_crosshair = {};
}

const CurvePlot& CYkLineDlg::CachedPlot(const CRect& client) {
  // A rebuild also drops m_chartPicture, so the base is drawn again from the new plot.
  if (!m_bPlotValid || client != m_plotClient) {
    m_plot = BuildCurvePlot(client, m_index[m_nRange], m_account[m_nRange]);
    m_plotClient = client;
    m_bPlotValid = true;
    m_chartPicture.Drop();
  }
  return m_plot;
}

CurvePlot CYkLineDlg::Plot() {
  CRect client;
  GetClientRect(&client);
  return CachedPlot(client);
}

void CYkLineDlg::OnMouseMove(UINT flags, CPoint point) {
  const CurvePlot& p = Plot();
  // Uses the cached plot unless it has gone stale; only the crosshair is computed anew.
  m_crosshair = ComputeCrosshair(p, m_index[m_nRange], m_account[m_nRange], point);
  InvalidateChart();
  CDialogEx::OnMouseMove(flags, point);
}

void CYkLineDlg::OnPaint() {
  BufferedPaint paint(*this, m_memDC);
  if (!paint) return;
  CRect client;
  GetClientRect(&client);
  DrawChart(paint.dc(), client);
}

void CYkLineDlg::DrawBase(CDC& dc, const CRect& c, const CurvePlot& p) {
  // A 39-pixel title strip on top; the rest of the panel is page grey.
  dc.FillSolidRect(c.left, c.top, c.Width(), 39, palette::axisGrey);
  dc.FillSolidRect(c.left, c.top + 39, c.Width(), c.Height() - 39, palette::pageGrey);
  CFont* oldFont = dc.SelectObject(SkinFontOf(SkinFont::text));
  dc.SetTextColor(palette::black);
  dc.SetBkMode(TRANSPARENT);
  if (m_nTitleMode == 1) {
    CRect t(c.left + 28, c.top, c.right, c.top + 39);
    dc.DrawText("盈亏曲线", &t, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  }
  CPen axisPen(PS_SOLID, 1, kGrid);
  CPen dotPen(PS_DOT, 1, kGrid);
  CPen* oldPen = dc.SelectObject(&axisPen);
  // The frame: a left axis at 55, a bottom axis 55 above the bottom and a right axis 55 inside the
  // right edge, each starting at y 94.
  dc.MoveTo(c.left + 55, c.top + 94);
  dc.LineTo(c.left + 55, c.bottom - 55);
  dc.MoveTo(c.left + 55, c.bottom - 55);
  dc.LineTo(c.right - 55, c.bottom - 55);
  dc.MoveTo(c.right - 55, c.bottom - 55);
  dc.LineTo(c.right - 55, c.top + 94);
  dc.SelectObject(&dotPen);
  for (int i = 0; i < 4; ++i) {
    // Four dotted lines a quarter of (height − 149) apart from y 94: a 349-high client gets lines
    // at 94, 144, 194 and 244, and a fifth would fall on the bottom axis at 294.
    const int y = c.top + 94 + i * (c.bottom - c.top - 149) / 4;
    dc.MoveTo(c.left + 55, y);
    dc.LineTo(c.right - 55, y);
  }
  dc.SelectObject(oldPen);
  CRect frame = c;
  dc.FrameRect(&frame, SkinBrushOf(SkinBrush::white));
  // Without drawable data, only the strip, the title, the frame and the grid are drawn.
  if (!p.drawable) {
    dc.SelectObject(oldFont);
    return;
  }
  const CRect& r = p.plot;
  // X labels with their ticks.
  CPen tickPen(PS_SOLID, 2, kGrid);
  dc.SelectObject(&tickPen);
  const int th = dc.GetTextExtent("0").cy;
  for (int k = 0; k < 3; ++k) {
    // The first two labels sit at step and 2 × step days from the plot's left edge, each with a
    // tick; step 10, perDay 3.0 and left 60 give x 90 and 120. The third label sits at the right
    // edge, with no tick.
    const int x = k < 2 ? static_cast<int>(r.left + (k + 1) * p.step * p.perDay) : r.right;
    if (k < 2) {
      dc.MoveTo(x, r.bottom);
      dc.LineTo(x, r.bottom - 4);
    }
    const int w = dc.GetTextExtent(p.xLabels[k]).cx;
    dc.TextOut(x - w / 2, r.bottom + 5, p.xLabels[k]);
  }
  // Y labels.
  for (int j = 0; j < 5; ++j) {
    // Five labels run from top to bottom at quarter heights, centred on their line and
    // right-aligned 5 pixels left of the plot.
    const int y = r.top + j * r.Height() / 4;
    const int w = dc.GetTextExtent(p.scale.labels[j]).cx;
    dc.TextOut(r.left - 5 - w, y - th / 2, p.scale.labels[j]);
  }
  // The two curves.
  CPen indexPen(PS_SOLID, 2, kIndexColour);
  CPen accountPen(PS_SOLID, 2, kAccountColour);
  dc.SelectObject(&indexPen);
  for (const auto& run : p.indexRuns) {
    // A run of one point cannot form a polyline; it only moves the pen and draws nothing.
    if (run.size() == 1) dc.MoveTo(run[0]);
    else dc.Polyline(run.data(), static_cast<int>(run.size()));
  }
  dc.SelectObject(&accountPen);
  for (const auto& run : p.accountRuns) {
    if (run.size() == 1) dc.MoveTo(run[0]);
    else dc.Polyline(run.data(), static_cast<int>(run.size()));
  }
  dc.SelectObject(oldPen);
  // Legend.
  const int h = dc.GetTextExtent("沪深300指数").cy;
  // Each legend square is h − 4 pixels wide, where h is the text height, so the square scales with
  // the font.
  dc.FillSolidRect(c.left + 20, c.bottom - h - 8, h - 4, h - 4, kIndexColour);
  int x = c.left + 16 + h + 8;
  dc.TextOut(x, c.bottom - h - 10, "沪深300指数");
  x += dc.GetTextExtent("沪深300指数").cx + 30;
  dc.FillSolidRect(x, c.bottom - h - 8, h - 4, h - 4, kAccountColour);
  dc.TextOut(x + h - 4 + 8, c.bottom - h - 10, "用户收益率");
  dc.SelectObject(oldFont);
}

void CYkLineDlg::DrawChart(CDC& dc, const CRect& c) {
  const CurvePlot& p = CachedPlot(c);
  // Everything but the crosshair follows from the plot: drawn once per plot, title mode and size.
  if (CDC* picture = m_chartPicture.Redraw(dc, c, static_cast<std::uint64_t>(m_nTitleMode))) DrawBase(*picture, c, p);
  // If the picture is still not valid after Redraw, the base is drawn straight onto the paint
  // context, so the chart still appears.
  if (m_chartPicture.Valid()) m_chartPicture.CopyTo(dc, c);
  else DrawBase(dc, c, p);
  const CurveCrosshair& k = m_crosshair;
  if (!p.drawable || !k.shown) return;
  const CRect& r = p.plot;
  CFont* oldFont = dc.SelectObject(SkinFontOf(SkinFont::text));
  dc.SetBkMode(TRANSPARENT);
  const int th = dc.GetTextExtent("0").cy;
  {
    CPen black(PS_SOLID, 1, palette::black);
    CPen* oldPen = dc.SelectObject(&black);
    dc.MoveTo(r.left, k.y);
    dc.LineTo(r.right, k.y);
    dc.MoveTo(k.x, r.top);
    dc.LineTo(k.x, r.bottom);
    dc.SelectObject(oldPen);
    CRect box = k.dateBox;
    dc.FillSolidRect(&box, palette::chartTimeBox);
    dc.SetTextColor(palette::white);
    dc.DrawText(k.date, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    // Labels go to the left of the vertical line in the right half and to its right in the left
    // half, so they stay inside the panel.
    const bool rightHalf = k.x > c.left + c.Width() / 2;
    const auto label = [&](const std::string& text, double percent, COLORREF colour) {
      const int w = dc.GetTextExtent(text).cx;
      const int y = CurveY(p, percent);
      dc.SetTextColor(colour);
      dc.TextOut(rightHalf ? k.x - 5 - w : k.x + 5, y - th, text);
    };
    char text[48];
    if (!k.indexChange.empty()) {
      // The index change is already a percent and is shown as it is.
      const double v = std::atof(k.indexChange.c_str());
      std::snprintf(text, sizeof text, "%.2f%%", v);
      label(text, v, kIndexColour);
    }
    if (!k.accountValue.empty()) {
      // The account value is a ratio to 1: 1.0523 shows as 5.23% and 0.98 as -2.00%.
      const double v = (std::atof(k.accountValue.c_str()) - 1) * 100;
      std::snprintf(text, sizeof text, "%.2f%%", v);
      label(text, v, kAccountColour);
    }
  }
  dc.SelectObject(oldFont);
}
