// Module 1015: one advanced-course lesson page in a plain browser dialog. The lesson entry of
// WM_OPEN_VIP_VIDEO travels as a VideoPageRecord; only its page address is read.
#pragma once

#include "platform/win/docview/view.h"
#include "session/CWebBroDlg.h"
#include "session/VideoPageRecord.h"

class CVipVideoView : public CView {
 public:
  CVipVideoView();
  ~CVipVideoView() override;
  void OnInitialUpdate() override;
  void OnDraw(CDC* dc) override;

  CWebBroDlg m_webDlg;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnSize(UINT type, int cx, int cy) override;
};
