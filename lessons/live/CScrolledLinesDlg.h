// A pane of chat lines with its own thin scroll bar on the right: the message list and the list of
// own questions. A subclass measures its lines and calls SetContentHeight; the wheel and the bar
// move m_nScrollOffset (WM_SCROLL_CONTENT, WM_SCROLL_CONTENT + 1), and the pane repaints.
#pragma once

#include "platform/win/dialog.h"
#include "ui/CMyScrollWnd.h"

class CScrolledLinesDlg : public CDialogEx {
 public:
  CScrolledLinesDlg(UINT templateId, CWnd* parent) : CDialogEx(templateId, parent) {}

  CMyScrollWnd m_scroll;
  int m_nScrollOffset = 0;
  int m_nContentHeight = 0;
  int m_nViewHeight = 0;

 protected:
  // The lines' height and the view's: the bar's range, shown only when the lines do not fit.
  void SetContentHeight(int content, int view);
  void OnSize(UINT type, int cx, int cy) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};
