// A pane of the community feed that draws its content at an offset beside a bar of its own on the
// right: the feed's list and the post page's body. The bar and wheel requests arrive as
// WM_SCROLL_CONTENT; a wheel request steps the bar, which moves the content by its step.
#pragma once

#include "platform/win/dialog.h"
#include "ui/CMyScrollWnd.h"

class CFeedScrollPane : public CDialogEx {
 public:
  static constexpr UINT kScrollId = 1042;

  CFeedScrollPane(UINT templateId, CWnd* parent, int barWidth) : CDialogEx(templateId, parent), m_nBarWidth(barWidth) {}

  CMyScrollWnd m_scroll;
  int m_nScrollOffset = 0;  // <= 0
  int m_nContentHeight = 0;
  int m_nViewHeight = 0;

 protected:
  // The bar along the right edge, shown while the content is taller than the pane; a pane whose
  // content fits goes back to its top.
  void PlaceScrollBar();
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void OnScrollContent(int delta, LPARAM source);

  int m_nBarWidth;
};
