/*
 * Fills the view with one browser dialog, created once in OnInitialUpdate and kept at the client
 * size by OnSize. WM_OPEN_VIP_VIDEO shows the dialog and opens the page address of the
 * VideoPageRecord that lParam points to.
 */
#include "lessons/video/CVipVideoView.h"

#include "session/ShellMessages.h"

CVipVideoView::CVipVideoView() = default;
CVipVideoView::~CVipVideoView() = default;

void CVipVideoView::OnInitialUpdate() {
  CView::OnInitialUpdate();
  // A dialog that already has a window is kept, so a second update does not create it again.
  if (m_webDlg.m_hWnd) return;
  m_webDlg.m_nHandlerOff = 0;
  m_webDlg.Create(CWebBroDlg::kTemplateId, this);
  RECT client;
  GetClientRect(&client);
  m_webDlg.MoveWindow(0, 0, client.right, client.bottom);
}

void CVipVideoView::OnDraw(CDC*) {}

void CVipVideoView::OnSize(UINT type, int cx, int cy) {
  CView::OnSize(type, cx, cy);
  if (m_webDlg.m_hWnd) m_webDlg.MoveWindow(0, 0, cx, cy);
}

LRESULT CVipVideoView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_OPEN_VIP_VIDEO) {
    if (lParam && m_webDlg.m_hWnd) {
      // The record is copied out of the sender's pointer first; a zero lParam or an uncreated
      // dialog drops the message, which still returns 0.
      const VideoPageRecord entry = *reinterpret_cast<const VideoPageRecord*>(lParam);
      m_webDlg.ShowWindow(SW_SHOW);
      m_webDlg.OpenPage(FieldText(entry.pageUrl).c_str());
    }
    return 0;
  }
  return CView::WindowProc(message, wParam, lParam);
}
