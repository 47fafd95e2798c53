/*
 * Implements two form views. CWebBrowserView puts the day's schedule panel in a 350-pixel strip at
 * the left and a browser dialog to its right. While the browser is hidden, the view paints a
 * status picture and a clickable lesson link in that right-hand area. CZBView splits its width 3:7
 * between a lesson strip and a browser showing a sample replay page. CWebBrowserView learns its
 * lesson through WM_LESSON_SELECTED and keeps it in m_current for painting. It then opens the page
 * either at once or when the painted link is clicked. OnDraw records the link rectangle that mouse
 * moves, the cursor and clicks test afterwards.
 */
#include "lessons/live/CLessonWebViews.h"

#include <cstring>

#include "comm/util/DateText.h"
#include "comm/util/ImageUtil.h"
#include "lessons/live/LiveLook.h"
#include "lessons/live/LiveMessages.h"
#include "lessons/live/PlayerBinding.h"
#include "platform/win/cursor.h"
#include "platform/win/gdi/CDC.h"
#include "ui/KitTemplates.h"
#include "ui/SkinResources.h"

// The results sit in statics only so the registrations run at start-up. Template 323 is the one
// CWebBrowserView passes to CFormView, 327 serves CZBView and 397 the CZbkcbDlg strip.
static const bool kTemplate323 = RegisterKitTemplate(323, RECT{0, 0, 600, 400}, WS_CHILD | WS_CLIPCHILDREN);
static const bool kTemplate327 = RegisterKitTemplate(327, RECT{0, 0, 600, 400}, WS_CHILD | WS_CLIPCHILDREN);
static const bool kTemplate397 = RegisterKitTemplate(397, RECT{0, 0, 200, 400}, WS_CHILD);

namespace {
// LiveInfo's char fields need not end in a zero. strnlen stops at the field's size, so a full
// field yields all its chars and nothing beyond. FIELD works only on real arrays, because sizeof
// of a pointer would give the pointer's size.
std::string Field(const char* f, size_t n) { return std::string(f, strnlen(f, n)); }
#define FIELD(x) Field(x, sizeof(x))
// Width of the schedule strip. The browser and the painted status area both start at this x.
constexpr int kPanelWidth = 350;
}  // namespace

CWebBrowserView::CWebBrowserView() : CFormView(323), m_dlgSchedule(WebScheduleFrame(), IDD_WEB_SCHEDULE_PANEL) {}
CWebBrowserView::~CWebBrowserView() = default;

void CWebBrowserView::OnInitialUpdate() {
  CFormView::OnInitialUpdate();
  // OnInitialUpdate can run more than once for a view; an existing browser window means the
  // children are already made.
  if (m_webDlg.m_hWnd) return;
  // Clipping children keeps OnDraw's background fill off the schedule panel and the browser.
  ModifyStyle(0, WS_CLIPCHILDREN);
  m_webDlg.Create(CWebBroDlg::kTemplateId, this);
  m_dlgSchedule.m_strTitle = "当日直播课程";
  m_dlgSchedule.m_strTag = "";
  m_dlgSchedule.Create(IDD_WEB_SCHEDULE_PANEL, this);
  m_dlgSchedule.ShowWindow(SW_SHOW);
  // A PNG resource, drawn with its alpha.
  if (LoadPngResource(m_imgStatus, LiveLook<LessonPageStyle>().noLesson)) PremultiplyAlpha(m_imgStatus);
  // The browser starts hidden, so OnDraw's status and link show in the right-hand area until a
  // page is opened.
  m_webDlg.ShowWindow(SW_HIDE);
  CRect client;
  GetClientRect(&client);
  // Lays out the new children now, because the view may already have its size and no further
  // WM_SIZE would place them.
  OnSize(0, client.Width(), client.Height());
}

void CWebBrowserView::OnSize(UINT type, int cx, int cy) {
  CFormView::OnSize(type, cx, cy);
  if (m_dlgSchedule.m_hWnd) m_dlgSchedule.MoveWindow(0, 0, kPanelWidth, cy);
  // std::max keeps the browser width at zero when the view is narrower than the strip. For
  // example, cx 1000 gives a browser at x 350 that is 650 wide.
  if (m_webDlg.m_hWnd) m_webDlg.MoveWindow(kPanelWidth, 0, std::max(0, cx - kPanelWidth), cy);
}

void CWebBrowserView::OnDraw(CDC* dc) {
  CRect client;
  GetClientRect(&client);
  const LessonPageStyle& s = LiveLook<LessonPageStyle>();
  dc->FillSolidRect(&client, s.back);
  const CRect area(kPanelWidth, 0, client.right, client.bottom);
  // Statuses 2 and 3 count as live throughout this file. Status 5 gets the replay prefix, and any
  // other status gets the waiting prefix.
  const bool live = m_current.liveStatus == 2 || m_current.liveStatus == 3;
  const char* status = live ? "最新直播中" : "最新直播尚未开始";
  const char* prefix = live ? "点击观看 : " : m_current.liveStatus == 5 ? "点击回看 : " : "等待开课 : ";
  const std::string rest = FormatTimeRange(m_current.beginTime, m_current.endTime) + " " + FIELD(m_current.liveTitle);
  dc->SetBkMode(TRANSPARENT);
  dc->SelectObject(s.font);
  const CSize statusSize = dc->GetTextExtent(status);
  dc->SelectObject(s.linkFont);
  // Both parts of the link line are measured with linkFont, the font they are drawn in.
  const CSize prefixSize = dc->GetTextExtent(prefix), restSize = dc->GetTextExtent(rest);
  int linkY = 0;
  // Without the picture, nothing is centred: linkY stays 0 and only the link line is drawn, at the
  // top of the area.
  if (!m_imgStatus.IsNull()) {
    const int ph = m_imgStatus.GetHeight();
    // The block stacks the picture, a 5-pixel gap, the status line, a 10-pixel gap and the link
    // line. For example, a 100-pixel picture with 20- and 16-pixel lines gives 151; in a 400-high
    // area it starts at (400-151)/2 = 124.
    const int total = ph + 5 + statusSize.cy + 10 + prefixSize.cy;
    const int top = area.top + (area.Height() - total) / 2;
    m_imgStatus.Draw(dc->GetSafeHdc(), area.left + (area.Width() - m_imgStatus.GetWidth()) / 2, top);
    dc->SelectObject(s.font);
    dc->SetTextColor(s.text);
    dc->TextOut(area.left + (area.Width() - statusSize.cx) / 2, top + ph + 5, status);
    linkY = top + ph + 5 + statusSize.cy + 10;
  }
  dc->SelectObject(s.linkFont);
  // Prefix and rest are centred together as one line, and the rest starts where the prefix ends.
  const int x = area.left + (area.Width() - prefixSize.cx - restSize.cx) / 2;
  dc->SetTextColor(s.label);
  dc->TextOut(x, linkY, prefix);
  dc->SetTextColor(m_bLinkHover ? s.linkHover : s.link);
  dc->TextOut(x + prefixSize.cx, linkY, rest);
  // OnMouseMove, OnSetCursor and OnLButtonDown hit-test this rectangle, so they see the link only
  // where it was last painted.
  m_rcLink = CRect(x, linkY, x + prefixSize.cx + restSize.cx, linkY + prefixSize.cy);
}

void CWebBrowserView::OnMouseMove(UINT, CPoint point) {
  const int hover = m_rcLink.PtInRect(point) ? 1 : 0;
  // Repaints only when the hover state flips, not on every mouse move.
  if (hover == m_bLinkHover) return;
  m_bLinkHover = hover;
  m_bLinkPlain = !hover;
  // Only the link area is invalidated, without erasing, to redraw the text in its hover colour.
  InvalidateRect(&m_rcLink, FALSE);
}

// Returning TRUE after setting the hand keeps the base class from replacing the cursor while the
// link is hovered.
BOOL CWebBrowserView::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
  if (m_bLinkHover) {
    SetCursor(LoadCursor(nullptr, IDC_HAND));
    return TRUE;
  }
  return CFormView::OnSetCursor(wnd, hitTest, message);
}

void CWebBrowserView::OnLButtonDown(UINT flags, CPoint point) {
  // A click on the link opens the URL of the remembered lesson and reveals the browser over the
  // painted status.
  if (m_rcLink.PtInRect(point) && m_webDlg.m_hWnd) {
    m_webDlg.OpenPage(FIELD(m_current.url).c_str());
    m_webDlg.ShowWindow(SW_SHOW);
    return;
  }
  CFormView::OnLButtonDown(flags, point);
}

BOOL CWebBrowserView::OnMouseWheel(UINT flags, short delta, CPoint screenPoint) {
  if (m_dlgSchedule.m_hWnd) {
    CRect r;
    m_dlgSchedule.GetWindowRect(&r);
    // A wheel turn over the schedule panel is forwarded with its sign flipped and lParam 1. The
    // base view still handles the wheel afterwards.
    if (r.PtInRect(screenPoint)) m_dlgSchedule.SendMessage(WM_SCHEDULE_WHEEL, static_cast<WPARAM>(-delta), 1);
  }
  return CFormView::OnMouseWheel(flags, delta, screenPoint);
}

LRESULT CWebBrowserView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_LESSON_SELECTED) return CFormView::WindowProc(message, wParam, lParam);
  if (!m_webDlg.m_hWnd || !m_dlgSchedule.m_hWnd || !wParam) return 0;
  // wParam points to the sender's LiveInfo; it is copied before any window calls below.
  const LiveInfo lesson = *reinterpret_cast<const LiveInfo*>(wParam);
  const bool live = lesson.liveStatus == 2 || lesson.liveStatus == 3;
  // While the view is hidden, or for a lesson that is not live when lParam is non-zero, the lesson
  // is only remembered and painted as status and link. The browser is hidden only if the view is
  // showing. Every other case opens the page at once.
  if (!IsWindowVisible() || (lParam != 0 && !live)) {
    m_current = lesson;
    if (IsWindowVisible()) m_webDlg.ShowWindow(SW_HIDE);
    Invalidate();
    return 0;
  }
  m_webDlg.ShowWindow(SW_SHOW);
  // The page kind is live_live for statuses 2 and 3, live_vod for 5, and empty strings for any
  // other status.
  if (live) m_webDlg.SetPageInfo("live_live", FIELD(lesson.liveId), FIELD(lesson.liveTitle));
  else if (lesson.liveStatus == 5) m_webDlg.SetPageInfo("live_vod", FIELD(lesson.liveId), FIELD(lesson.liveTitle));
  else m_webDlg.SetPageInfo("", "", "");
  m_webDlg.OpenPage(FIELD(lesson.url).c_str());
  // The schedule list is told of the selection so its highlight matches the opened page.
  m_dlgSchedule.m_dlgLessons.SelectLesson(lesson);
  return 0;
}

CZbkcbDlg::CZbkcbDlg(CWnd* parent) : CDialogEx(397, parent) {}
CZbkcbDlg::~CZbkcbDlg() {
  if (m_hWnd) DestroyWindow();
}

// Each list records the first rectangle that holds the click. A list with no hit keeps its
// previous index, which stays -1 until a hit.
void CZbkcbDlg::OnLButtonDown(UINT, CPoint point) {
  for (size_t i = 0; i < m_first.size(); ++i)
    if (m_first[i].PtInRect(point)) {
      m_nFirst = static_cast<int>(i);
      break;
    }
  for (size_t i = 0; i < m_second.size(); ++i)
    if (m_second[i].PtInRect(point)) {
      m_nSecond = static_cast<int>(i);
      break;
    }
  Invalidate();
}

CZBView::CZBView() : CFormView(327) {}
CZBView::~CZBView() = default;

void CZBView::OnInitialUpdate() {
  CFormView::OnInitialUpdate();
  // The browser window exists after the first run, so repeated initial updates create nothing
  // twice.
  if (m_webDlg.m_hWnd) return;
  m_webDlg.Create(CWebBroDlg::kTemplateId, this);
  m_webDlg.ShowWindow(SW_SHOW);
  // A sample replay page of the video vendor's site.
  const std::string page =
      "http://" + CurrentPlayerSettings().videoSiteDomain + "/webcast/site/vod/play-sample01?nickName=guest";
  m_webDlg.OpenPage(page.c_str());
  // The lesson strip uses template 397, registered at the top of this file as a 200-wide child.
  m_dlgLessons.Create(397, this);
  m_dlgLessons.ShowWindow(SW_SHOW);
  CRect client;
  GetClientRect(&client);
  OnSize(0, client.Width(), client.Height());
}

void CZBView::OnSize(UINT type, int cx, int cy) {
  CFormView::OnSize(type, cx, cy);
  // Works in tenths of the width. For example, cx 1005 gives w 100, a 300-wide strip and a
  // 700-wide browser at x 300; the 5 pixels left over at the right stay uncovered.
  const int w = cx / 10;
  if (m_dlgLessons.m_hWnd) m_dlgLessons.MoveWindow(0, 0, 3 * w, cy);
  if (m_webDlg.m_hWnd) m_webDlg.MoveWindow(3 * w, 0, 7 * w, cy);
}
