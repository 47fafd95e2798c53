/*
 * Hosts a hidden web dialog that fills the view and shows a video page on request. OnInitialUpdate
 * creates the dialog once, OnSize keeps its size and video area in step, and WM_OPEN_VIDEO_PAGE
 * copies the record and opens its page through OpenRecord. The video area is the client size less
 * the strip width and the bar height.
 */
#include "lessons/video/CVideoView.h"

#include <cstdio>
#include <cstring>

#include "comm/web/WebMessages.h"
#include "session/ShellMessages.h"

std::string VideoPageAddress(const VideoPageRecord& record, int pageWidth, int pageHeight) {
  // The address is built in a buffer the size of the record's field. For an address containing
  // "letv" the page size is appended, and snprintf cuts it short when the buffer is full.
  char address[sizeof record.pageUrl];
  const std::string url = FieldText(record.pageUrl);
  SetFieldText(address, url);
  if (url.find("letv") != std::string::npos) {
    const size_t used = std::strlen(address);
    std::snprintf(address + used, sizeof address - used, "&width=%d&height=%d", pageWidth, pageHeight);
  }
  return FieldText(address);
}

CVideoView::CVideoView() = default;
CVideoView::~CVideoView() = default;

BOOL CVideoView::Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                        void* createParams) {
  return CView::Create(className, windowName, style & ~WS_BORDER, rect, parent, id, createParams);
}

void CVideoView::OnInitialUpdate() {
  CView::OnInitialUpdate();
  // A second initial update keeps the existing dialog.
  if (m_webDlg.m_hWnd) return;
  m_webDlg.m_bCoursePage = true;
  m_webDlg.m_nHandlerOff = 0;
  m_webDlg.m_nStripWidth = kStripWidth;
  m_webDlg.m_nBarHeight = kBarHeight;
  m_webDlg.Create(CWebBroDlg::kTemplateId, this);
  m_webDlg.ShowWindow(SW_HIDE);
  RECT client;
  GetClientRect(&client);
  m_webDlg.m_nVideoWidth = client.right - kStripWidth;
  m_webDlg.m_nVideoHeight = client.bottom - kBarHeight;
  m_webDlg.MoveWindow(0, 0, client.right, client.bottom);
}

void CVideoView::OnDraw(CDC*) {}

void CVideoView::OnSize(UINT type, int cx, int cy) {
  CView::OnSize(type, cx, cy);
  if (!m_webDlg.m_hWnd) return;
  m_webDlg.m_nVideoWidth = cx - kStripWidth;
  m_webDlg.m_nVideoHeight = cy - kBarHeight;
  m_webDlg.MoveWindow(0, 0, cx, cy);
}

void CVideoView::OpenRecord(const VideoPageRecord& record) {
  if (!m_webDlg.m_hWnd) return;
  // The address uses the video size from the latest resize, taken before the dialog is shown.
  const std::string address = VideoPageAddress(record, m_webDlg.m_nVideoWidth, m_webDlg.m_nVideoHeight);
  m_webDlg.SetPageInfo("public_void", FieldText(record.id), FieldText(record.title));
  m_webDlg.ShowWindow(SW_SHOW);
  m_webDlg.OpenPage(address.c_str());
  m_webDlg.SetPageTitle(FieldText(record.title));
  SetFieldText(m_webDlg.m_szSeriesKey, FieldText(record.group));
  SetFieldText(m_webDlg.m_szCurrentId, FieldText(record.id));
  m_webDlg.LoadRelatedCourses();
}

LRESULT CVideoView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_OPEN_VIDEO_PAGE:
      // The record is copied here; the sender's may change or go once this returns.
      if (lParam) {
        const VideoPageRecord record = *reinterpret_cast<const VideoPageRecord*>(lParam);
        OpenRecord(record);
      }
      return 0;
    case WM_COURSES_READY:
      // Forwarded only once the dialog exists; before that, the message is dropped.
      if (m_webDlg.m_hWnd) m_webDlg.SendMessage(WM_COURSES_READY, wParam, lParam);
      return 0;
    default: return CView::WindowProc(message, wParam, lParam);
  }
}
