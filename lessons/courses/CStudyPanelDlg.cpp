/*
 * Base for the study panels: a resize re-places the children, and WM_SCROLL_CONTENT moves the
 * scroll offset; both end in the subclass's PlaceChildren.
 */
#include "lessons/courses/CStudyPanelDlg.h"

#include "comm/web/CThreadRequest.h"
#include "lessons/courses/CourseGridLayout.h"
#include "platform/win/app.h"
#include "platform/win/message_core.h"
#include "session/ProcessObjects.h"
#include "ui/UiMessages.h"

void CStudyPanelDlg::OnSize(UINT type, int cx, int cy) {
  CDialogEx::OnSize(type, cx, cy);
  PlaceChildren();
}

LRESULT CStudyPanelDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_SCROLL_CONTENT) return CDialogEx::WindowProc(message, wParam, lParam);
  CRect client;
  GetClientRect(&client);
  const int delta = static_cast<int>(static_cast<INT_PTR>(wParam));
  // wParam carries a signed step. Wheel steps are negated before clamping against the content and
  // client heights, and steps from other sources are used as sent.
  m_nScrollOffset =
      ClampScroll(m_nScrollOffset, lParam == SCROLL_CONTENT_WHEEL ? -delta : delta, m_nContentHeight, client.Height());
  PlaceChildren();
  return 0;
}

void OpenLessonReplay(const StudyLesson& lesson) {
  CWnd* main = AfxGetMainWnd();
  if (!main) return;
  // Without process objects the picture host is empty.
  const std::string host = HasProcessObjects() ? TheThreadRequest().settings().pictureHost : std::string();
  PostMessageOwned(main->m_hWnd, WM_OPEN_MODULE, static_cast<WPARAM>(ID_MODULE_VIPVIDEO),
                   LessonReplayRecord(lesson, host));
}
