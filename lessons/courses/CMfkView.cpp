/*
 * Hosts the tab column and the course grid as child dialogs beside a band of two pictures and a
 * strip, and routes messages between them. LayOutMfkView turns the client size and the band
 * pictures' sizes into every rectangle, and Layout feeds it the live sizes, so painting, sizing
 * and child placement all share one geometry. A tab chosen in the column reaches the view as
 * WM_BUTTON_NOTIFY and is forwarded to the grid as WM_SHOW_COURSE_TAB. Data notices go to the
 * child that shows them, and a clicked cell is passed on to the main window.
 */
#include "lessons/courses/CMfkView.h"

#include "comm/web/WebMessages.h"
#include "lessons/courses/CoursesMessages.h"
#include "platform/win/app.h"
#include "platform/win/gdi/CDC.h"
#include "platform/win/message_core.h"
#include "ui/UiMessages.h"

// The tabs column takes the full height, and each band picture sits at the top at its own size:
// the left one against the column, the right one against the right edge. The gap between them is
// filled. For example, with cx 800, a column width of 100 and band widths 300 and 250, the gap
// runs from 400 to 550; if the bands overlap, the gap comes out empty.
MfkViewLayout LayOutMfkView(int cx, int cy, CSize leftBand, CSize rightBand, const CoursesStyle& s) {
  MfkViewLayout l;
  const int left = s.tabColumnWidth;
  const int top = s.stripHeight + s.bandHeight;
  l.tabs = CRect(0, 0, left, cy);
  l.leftBand = CRect(left, 0, left + leftBand.cx, leftBand.cy);
  l.rightBand = CRect(cx - rightBand.cx, 0, cx, rightBand.cy);
  l.bandGap = CRect(l.leftBand.right, 0, l.rightBand.left, s.bandHeight);
  l.strip = CRect(left, s.bandHeight, cx, top);
  // A view narrower than the column or lower than the band gives the grid no area (never a
  // negative one).
  l.grid = CRect(left, top, std::max(cx, left), std::max(cy, top));
  return l;
}

CMfkView::CMfkView() = default;
CMfkView::~CMfkView() = default;

// The border bit is stripped from the style before the base Create runs.
BOOL CMfkView::Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                      void* createParams) {
  return CView::Create(className, windowName, style & ~WS_BORDER, rect, parent, id, createParams);
}

void CMfkView::OnInitialUpdate() {
  CView::OnInitialUpdate();
  // A second initial update finds the dialogs already made and creates nothing twice.
  if (m_tabDlg.m_hWnd) return;
  m_tabDlg.Create(IDD_MFK_TABS, this);
  m_gridDlg.Create(IDD_MFK_GRID, this);
  m_tabDlg.ShowWindow(SW_SHOW);
  m_gridDlg.ShowWindow(SW_SHOW);
  // A band picture that fails to load stays null and lays out as 0 x 0.
  m_imgLeftBand.LoadFromResource(nullptr, CoursesLook().leftBandPicture);
  m_imgRightBand.LoadFromResource(nullptr, CoursesLook().rightBandPicture);
  PlaceChildren();
}

MfkViewLayout CMfkView::Layout() const {
  CRect client;
  GetClientRect(&client);
  const CSize left = m_imgLeftBand.IsNull() ? CSize(0, 0) : CSize(m_imgLeftBand.GetWidth(), m_imgLeftBand.GetHeight());
  const CSize right =
      m_imgRightBand.IsNull() ? CSize(0, 0) : CSize(m_imgRightBand.GetWidth(), m_imgRightBand.GetHeight());
  return LayOutMfkView(client.Width(), client.Height(), left, right);
}

void CMfkView::PlaceChildren() {
  const MfkViewLayout l = Layout();
  if (m_tabDlg.m_hWnd) m_tabDlg.MoveWindow(l.tabs);
  if (m_gridDlg.m_hWnd) m_gridDlg.MoveWindow(l.grid);
}

void CMfkView::OnDraw(CDC* dc) {
  const MfkViewLayout l = Layout();
  // Missing band pictures are skipped, so the gap fill and strip still draw.
  if (!m_imgLeftBand.IsNull()) m_imgLeftBand.Draw(dc->GetSafeHdc(), l.leftBand.left, l.leftBand.top);
  if (!m_imgRightBand.IsNull()) m_imgRightBand.Draw(dc->GetSafeHdc(), l.rightBand.left, l.rightBand.top);
  if (!l.bandGap.IsRectEmpty()) dc->FillSolidRect(&l.bandGap, CoursesLook().bandGap);
  dc->FillSolidRect(&l.strip, CoursesLook().strip);
  if (m_gridDlg.m_hWnd) m_gridDlg.MoveWindow(l.grid);
}

void CMfkView::OnSize(UINT type, int cx, int cy) {
  CView::OnSize(type, cx, cy);
  PlaceChildren();
}

// The wheel is handled here for the whole view, but it scrolls the grid only when the cursor is
// over the grid's screen rectangle. Wheel up (positive delta) is sent as -30, and the grid turns
// that into one step up of its bar. The message is reported as handled either way.
BOOL CMfkView::OnMouseWheel(UINT, short delta, CPoint screenPoint) {
  if (!m_gridDlg.m_hWnd) return TRUE;
  CRect grid;
  m_gridDlg.GetWindowRect(&grid);
  if (grid.PtInRect(screenPoint))
    m_gridDlg.SendMessage(WM_SCROLL_CONTENT, static_cast<WPARAM>(delta > 0 ? -30 : 30), SCROLL_CONTENT_WHEEL);
  return TRUE;
}

LRESULT CMfkView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    // Repaints the view and tells the grid which tab was chosen; lParam carries the tab id.
    case WM_BUTTON_NOTIFY:
      Invalidate();
      if (m_gridDlg.m_hWnd) m_gridDlg.SendMessage(WM_SHOW_COURSE_TAB, 0, lParam);
      return 0;
    case WM_COURSE_CLICKED:
      // The record goes on by value; the main frame takes the title from it and opens module 1016.
      if (lParam)
        if (CWnd* main = AfxGetMainWnd())
          PostMessageOwned(main->m_hWnd, WM_OPEN_MODULE, static_cast<WPARAM>(ID_MODULE_VIDEO),
                           reinterpret_cast<const CourseCell*>(lParam)->record);
      return 0;
    case WM_SERIES_READY:
      if (m_tabDlg.m_hWnd) m_tabDlg.SendMessage(WM_SERIES_READY, wParam, lParam);
      return 0;
    case WM_COURSES_READY:
      if (m_gridDlg.m_hWnd) m_gridDlg.SendMessage(WM_COURSES_READY, wParam, lParam);
      return 0;
    default: return CView::WindowProc(message, wParam, lParam);
  }
}
