/*
 * Holds the scroll state shared by the line panes and turns scroll messages into an offset,
 * repainting after each.
 */
#include "lessons/live/CScrolledLinesDlg.h"

#include <algorithm>

#include "ui/UiMessages.h"

void CScrolledLinesDlg::SetContentHeight(int content, int view) {
  m_nContentHeight = content;
  m_nViewHeight = view;
  if (m_scroll.m_hWnd) {
    m_scroll.SetRange(m_nContentHeight, m_nViewHeight);
    m_scroll.ShowWindow(m_nContentHeight > m_nViewHeight ? SW_SHOW : SW_HIDE);
  }
}

void CScrolledLinesDlg::OnSize(UINT type, int cx, int cy) {
  CDialogEx::OnSize(type, cx, cy);
  if (!m_scroll.m_hWnd) return;
  // A 5-pixel bar on the right edge; once the lines fit again, the offset returns to 0.
  m_scroll.MoveWindow(cx - 5, 0, 5, cy);
  if (m_nContentHeight > cy) {
    m_scroll.ShowWindow(SW_SHOW);
  } else {
    m_scroll.ShowWindow(SW_HIDE);
    m_nScrollOffset = 0;
  }
}

LRESULT CScrolledLinesDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SCROLL_CONTENT) {
    if (m_nContentHeight <= m_nViewHeight) return 0;
    // lParam 1 moves the bar one step in the sign of wParam; otherwise wParam is a signed pixel
    // delta clamped to [0, content - view], e.g. offset 90 plus 30 with 300 over 200 stops at 100.
    if (lParam == 1) {
      m_scroll.Step(static_cast<int>(static_cast<LONG_PTR>(wParam)) > 0 ? 1 : -1);
    } else {
      m_nScrollOffset = std::clamp(m_nScrollOffset + static_cast<int>(static_cast<LONG_PTR>(wParam)), 0,
                                   m_nContentHeight - m_nViewHeight);
    }
    Invalidate();
    return 0;
  }
  if (message == WM_SCROLL_CONTENT + 1) {
    // An absolute offset from the bar, taken as given.
    m_nScrollOffset = static_cast<int>(static_cast<LONG_PTR>(wParam));
    Invalidate();
    return 0;
  }
  return CDialogEx::WindowProc(message, wParam, lParam);
}
