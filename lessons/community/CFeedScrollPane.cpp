/*
 * Keeps the pane's own bar on its right edge and turns WM_SCROLL_CONTENT into scrolling: a wheel
 * request steps the bar, any other request clamps a new offset and repaints.
 */
#include "lessons/community/CFeedScrollPane.h"

#include "lessons/courses/CourseGridLayout.h"
#include "ui/UiMessages.h"

void CFeedScrollPane::PlaceScrollBar() {
  if (!m_scroll.m_hWnd) return;
  CRect client;
  GetClientRect(&client);
  // The bar is placed even while hidden, so it is already in position when the content grows.
  m_scroll.MoveWindow(client.Width() - m_nBarWidth, 0, m_nBarWidth, client.Height());
  if (client.Height() < m_nContentHeight) {
    m_scroll.ShowWindow(SW_SHOW);
  } else {
    m_nScrollOffset = 0;
    m_scroll.m_nThumbPos = 0;
    m_scroll.ShowWindow(SW_HIDE);
  }
}

void CFeedScrollPane::OnScrollContent(int delta, LPARAM source) {
  if (source == SCROLL_CONTENT_WHEEL) {
    // Only the sign of a wheel delta counts: one bar step per request, and nothing while the
    // content fits or before the bar exists.
    if (m_nContentHeight > m_nViewHeight && m_scroll.m_hWnd) m_scroll.Step(delta > 0 ? 1 : -1);
    return;
  }
  // ClampScroll keeps the offset inside the content; an unchanged offset skips the repaint.
  const int moved = ClampScroll(m_nScrollOffset, delta, m_nContentHeight, m_nViewHeight);
  if (moved != m_nScrollOffset) {
    m_nScrollOffset = moved;
    Invalidate();
  }
}

LRESULT CFeedScrollPane::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SCROLL_CONTENT) {
    OnScrollContent(static_cast<int>(static_cast<INT_PTR>(wParam)), lParam);
    return 0;
  }
  return CDialogEx::WindowProc(message, wParam, lParam);
}
