// The two form views whose templates the application makes but no module opens: the day's lessons
// beside a browser (CWebBrowserView) and a sample replay page with an empty lesson strip (CZBView).
#pragma once

#include <vector>

#include "comm/util/PaintUtil.h"
#include "comm/web/LiveInfo.h"
#include "lessons/live/CZbFrameDlg.h"
#include "platform/win/dialog.h"
#include "platform/win/docview/view.h"
#include "platform/win/image/CImage.h"
#include "session/CWebBroDlg.h"

class CWebBrowserView : public CFormView {
 public:
  CWebBrowserView();
  ~CWebBrowserView() override;
  void OnInitialUpdate() override;
  void OnDraw(CDC* dc) override;

  CZbFrameDlg m_dlgSchedule;
  CWebBroDlg m_webDlg;
  CImage m_imgStatus;
  LiveInfo m_current{};
  CRect m_rcLink;
  int m_bLinkHover = 0;
  int m_bLinkPlain = 1;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnSize(UINT type, int cx, int cy) override;
  void OnMouseMove(UINT flags, CPoint point) override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) override;
  BOOL OnMouseWheel(UINT flags, short delta, CPoint screenPoint) override;
};

class CZbkcbDlg : public CDialogEx {
 public:
  explicit CZbkcbDlg(CWnd* parent = nullptr);
  ~CZbkcbDlg() override;
  std::vector<CRect> m_first, m_second;  // nothing fills them
  int m_nFirst = -1, m_nSecond = -1;

 protected:
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnOK() override {}
  void OnCancel() override {}
};

class CZBView : public CFormView {
 public:
  CZBView();
  ~CZBView() override;
  void OnInitialUpdate() override;

  CWebBroDlg m_webDlg;
  CZbkcbDlg m_dlgLessons;

 protected:
  void OnSize(UINT type, int cx, int cy) override;
};
