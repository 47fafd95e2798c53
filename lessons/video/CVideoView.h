// Module 1016: the page of one course video in a browser dialog framed as a course page (title
// bar and related-courses strip). WM_OPEN_VIDEO_PAGE opens a record's page; WM_COURSES_READY
// rebuilds the strip.
#pragma once

#include <string>

#include "platform/win/docview/view.h"
#include "session/CWebBroDlg.h"
#include "session/VideoPageRecord.h"

// The address a record's page opens with: addresses on the outside video service ("letv") get
// "&width=" and "&height=" with the page size; the copy stays within the record's field.
std::string VideoPageAddress(const VideoPageRecord& record, int pageWidth, int pageHeight);

class CVideoView : public CView {
 public:
  static constexpr int kStripWidth = 300;
  static constexpr int kBarHeight = 40;

  CVideoView();
  ~CVideoView() override;
  BOOL Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
              void* createParams = nullptr) override;
  void OnInitialUpdate() override;
  void OnDraw(CDC* dc) override;

  CWebBroDlg m_webDlg;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnSize(UINT type, int cx, int cy) override;

 private:
  void OpenRecord(const VideoPageRecord& record);
};
