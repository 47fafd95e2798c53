/*
 * Runs the study-centre view. OnInitialUpdate records the current month and makes the browser
 * dialog hidden and client-sized. OnDraw paints the frame of bands and then shows the browser
 * while m_bShowPage allows it, and OnSize keeps the browser covering the client. Wheel turns and
 * month choices are passed on to whichever of the view's panels have windows.
 */
#include "lessons/courses/CVipCourseView.h"

#include <cstdio>

#include "comm/web/CThreadRequest.h"
#include "platform/inet/http_client.h"
#include "platform/win/gdi/CDC.h"
#include "session/ProcessObjects.h"
#include "ui/SkinNames.h"
#include "ui/SkinResources.h"
#include "ui/UiMessages.h"

StudyCentreFrame LayOutStudyCentreFrame(const CRect& c) {
  const StudyCentreStyle& s = StudyCentreLook();
  // For a client of 0,0,1000,600, mid is 300: the title band spans x 0 to 200 and y 0 to 40, the
  // notices band x 200 to 1000 on the same rows, and the classes band y 300 to 340; the month text
  // ends at x 956.
  const int mid = c.top + (c.bottom - c.top) / 2;
  StudyCentreFrame f;
  f.title = CRect(c.left, c.top, c.left + s.titleWidth, c.top + s.bandHeight);
  f.notices = CRect(c.left + s.titleWidth, c.top, c.right, c.top + s.bandHeight);
  f.classes = CRect(c.left + s.titleWidth, mid, c.right, mid + s.bandHeight);
  f.titleText = CRect(c.left + s.textInset, f.title.top, f.title.right, f.title.bottom);
  f.noticesText = CRect(c.left + s.titleWidth + s.textInset, f.notices.top, c.right, f.notices.bottom);
  f.monthText = CRect(f.notices.left, f.notices.top, c.right - s.monthInset, f.notices.bottom);
  f.classesText = CRect(c.left + s.titleWidth + s.textInset, f.classes.top, c.right, f.classes.bottom);
  return f;
}

std::string StudyCentreMonthText(const std::tm& local) {
  char text[32];
  // tm_year counts from 1900 and tm_mon from 0, so tm_year 115 with tm_mon 6 gives year 2015,
  // month 7.
  std::snprintf(text, sizeof text, "%d年%d月", local.tm_year + 1900, local.tm_mon + 1);
  return text;
}

std::string StudyCentreAddress(const std::string& pictureHost) {
  return inet::UrlForHost(pictureHost, StudyCentreLook().page);
}

CVipCourseView::CVipCourseView() = default;
CVipCourseView::~CVipCourseView() = default;

BOOL CVipCourseView::Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                            void* createParams) {
  // The border style is dropped whatever the caller passes.
  return CView::Create(className, windowName, style & ~WS_BORDER, rect, parent, id, createParams);
}

void CVipCourseView::OnInitialUpdate() {
  CView::OnInitialUpdate();
  // A later initial update keeps the existing browser and month text.
  if (m_webDlg.m_hWnd) return;
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  m_strMonth = StudyCentreMonthText(local);
  m_webDlg.Create(CWebBroDlg::kTemplateId, this);
  // The browser starts hidden so the painted frame shows first; OnDraw shows it.
  m_webDlg.ShowWindow(SW_HIDE);
  CRect client;
  GetClientRect(&client);
  m_webDlg.MoveWindow(0, 0, client.Width(), client.Height());
  if (HasProcessObjects()) m_webDlg.OpenPage(StudyCentreAddress(TheThreadRequest().settings().pictureHost).c_str());
}

void CVipCourseView::OnDraw(CDC* dc) {
  const StudyCentreStyle& s = StudyCentreLook();
  CRect client;
  GetClientRect(&client);
  const StudyCentreFrame f = LayOutStudyCentreFrame(client);
  dc->FillSolidRect(&client, s.back);
  CFont* old = dc->SelectObject(SkinFontOf(SkinFont::heading));
  dc->SetBkMode(TRANSPARENT);
  dc->FillSolidRect(&f.title, s.title);
  dc->SetTextColor(palette::white);
  CRect text = f.titleText;
  dc->DrawText("高级课学习中心", &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  // The browser is shown from the paint after the title band is drawn; once it is visible this
  // step is skipped.
  if (m_bShowPage && m_webDlg.m_hWnd && !m_webDlg.IsWindowVisible()) m_webDlg.ShowWindow(SW_SHOW);
  dc->FillSolidRect(&f.notices, s.notices);
  text = f.noticesText;
  dc->DrawText("我的直播预告", &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  text = f.monthText;
  dc->DrawText(m_strMonth.c_str(), &text, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
  dc->FillSolidRect(&f.classes, s.classes);
  dc->SetTextColor(palette::white);
  text = f.classesText;
  dc->DrawText("近期开班预告", &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  if (old) dc->SelectObject(old);
}

void CVipCourseView::OnSize(UINT type, int cx, int cy) {
  CView::OnSize(type, cx, cy);
  // Before OnInitialUpdate creates the browser there is nothing to resize.
  if (m_webDlg.m_hWnd) m_webDlg.MoveWindow(0, 0, cx, cy);
}

BOOL CVipCourseView::OnMouseWheel(UINT flags, short delta, CPoint screenPoint) {
  // Each panel under the pointer scrolls a step: up for a wheel turned away, down otherwise.
  const int step = StudyCentreLook().wheelStep;
  CWnd* panels[] = {&m_lessonList, &m_classTabs, &m_noticeDlg};
  for (CWnd* panel : panels) {
    // Panels the view never made have no window and are skipped; if rectangles overlap, more than
    // one panel gets the step.
    if (!panel->m_hWnd) continue;
    CRect rc;
    panel->GetWindowRect(&rc);
    if (!rc.PtInRect(screenPoint)) continue;
    panel->SendMessage(WM_SCROLL_CONTENT, static_cast<WPARAM>(delta > 0 ? -step : step), SCROLL_CONTENT_WHEEL);
  }
  // The base handler still runs after the panels have taken their step.
  return CView::OnMouseWheel(flags, delta, screenPoint);
}

LRESULT CVipCourseView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // A class chosen in the class column changes nothing here; a month chosen on the course card
  // refills the lesson list (the month text is the message's, valid while it is handled).
  if (message == WM_STUDY_CLASS_CHOSEN) return 0;
  if (message == WM_STUDY_MONTH_CHOSEN) {
    // SendMessage returns only after the list has handled the message, so the list reads the month
    // text while it is still valid.
    if (m_lessonList.m_hWnd) m_lessonList.SendMessage(message, wParam, lParam);
    return 0;
  }
  return CView::WindowProc(message, wParam, lParam);
}
