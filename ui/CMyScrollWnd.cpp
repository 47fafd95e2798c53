/*
 * A vertical scroll bar that drives its parent through WM_SCROLL_CONTENT deltas. SetRange supplies
 * the content and view heights, and the thumb's length and moves scale by view over content.
 * Dragging, track clicks and Step each shift m_nThumbPos and tell the parent how far to move the
 * content.
 */
#include "ui/CMyScrollWnd.h"

#include <algorithm>
#include <cmath>

#include "platform/sys/debug_output.h"
#include "platform/win/cursor.h"
#include "platform/win/gdi/CDC.h"
#include "ui/BufferedPaint.h"
#include "ui/UiMessages.h"

BOOL CMyScrollWnd::Create(const RECT& rect, CWnd* parent, UINT id, DWORD style) {
  return CWnd::Create("VQSCROLLBAR", "", style | WS_CHILD, rect, parent, id);
}

int CMyScrollWnd::OnCreate(LPCREATESTRUCT cs) {
  ModifyStyle(0, WS_CLIPSIBLINGS);
  return CWnd::OnCreate(cs);
}

void CMyScrollWnd::SetRange(int contentHeight, int viewHeight) {
  // Hidden whenever the content fits the view.
  ShowWindow(contentHeight > viewHeight ? SW_SHOW : SW_HIDE);
  m_nContentHeight = contentHeight;
  m_nViewHeight = viewHeight;
}

int CMyScrollWnd::BarHeight() const {
  RECT rc;
  GetClientRect(&rc);
  return rc.bottom - rc.top;
}

int CMyScrollWnd::ThumbLength() const {
  if (m_nContentHeight <= 0) return 0;  // nothing to scroll: no thumb, and no division by zero
  const double v = m_nViewHeight;
  // The thumb takes view/content of the view height: view 200 and content 800 give 50.
  return static_cast<int>(std::trunc(v * (v / m_nContentHeight)));
}

void CMyScrollWnd::Clamp() {
  const int limit = BarHeight() - ThumbLength();
  if (m_nThumbPos < 0) m_nThumbPos = 0;
  if (m_nThumbPos > limit) m_nThumbPos = limit;
}

void CMyScrollWnd::Notify(int d) {
  CWnd* parent = GetParent();
  const int h = BarHeight();
  if (!parent || h <= 0) return;  // a bar of no height moves nothing
  // A thumb move scales to content pixels by the bar's height: 10 pixels on a 200-pixel bar with
  // 800 of content is 40, sent negated as -40.
  const double pixels = static_cast<double>(d) / h * m_nContentHeight;
  parent->SendMessage(WM_SCROLL_CONTENT, static_cast<WPARAM>(-static_cast<int>(std::trunc(pixels))),
                      SCROLL_CONTENT_DELTA);
}

void CMyScrollWnd::RedrawNow() { RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW); }

void CMyScrollWnd::Step(int direction) {
  // The thumb moves the step scaled by view/content and rounded: view 200, content 800 and step 20
  // give 5.
  const int move =
      m_nContentHeight > 0
          ? static_cast<int>(std::trunc(static_cast<double>(m_nViewHeight) / m_nContentHeight * m_nStep + 0.5))
          : 0;
  int content = 0;
  if (direction > 0) {
    m_nThumbPos += move;
    content = -m_nStep;
  } else {
    m_nThumbPos -= move;
    content = m_nStep;
  }
  Clamp();
  // A whole step even at an end of the track: the panel's own clamp stops the content.
  if (CWnd* parent = GetParent())
    parent->SendMessage(WM_SCROLL_CONTENT, static_cast<WPARAM>(content), SCROLL_CONTENT_DELTA);
  RedrawNow();
}

BOOL CMyScrollWnd::OnEraseBkgnd(CDC*) {
  OutputDebugStringA("1111\n");
  return TRUE;
}

void CMyScrollWnd::OnPaint() {
  if (m_nContentHeight == 0) {
    CPaintDC nothing(m_hWnd);  // no content: nothing is painted at all
    return;
  }
  BufferedPaint paint(*this, m_memDC);
  if (!paint) return;
  CDC& dc = paint.dc();
  const CRect& client = paint.area();
  const int h = client.Height();
  m_nThumbWidth = client.Width();
  m_nThumbLength = ThumbLength();
  dc.FillSolidRect(&client, m_style.back);
  // The drawn thumb never runs past the bar's bottom, even if m_nThumbPos does.
  const int top = std::min(m_nThumbPos, h - m_nThumbLength);
  m_rcThumb = CRect(client.left, top, client.right, top + m_nThumbLength);
  dc.FillSolidRect(&m_rcThumb, m_style.thumb);
}

void CMyScrollWnd::OnLButtonDown(UINT flags, CPoint point) {
  if (m_rcThumb.PtInRect(point)) {
    m_nLastX = point.x;
    m_nLastY = point.y;
    m_bDragging = true;
    TRACKMOUSEEVENT track;
    track.dwFlags = TME_LEAVE;
    track.hwndTrack = m_hWnd;
    track.dwHoverTime = 1000;
    TrackMouseEvent(&track);
    // Capture keeps moves coming while the pointer strays off the bar during the drag.
    SetCapture();
  } else {
    // A click on the track: the thumb's near edge jumps to the click point.
    int d = point.y - m_nThumbPos;
    // Below the thumb, the near edge is its bottom. With the thumb at 50 and length 40, a click at
    // 120 gives d 30 and the thumb spans 80-120; a click at 20 gives d -30.
    if (d > 0) d -= ThumbLength();
    m_nThumbPos += d;
    Notify(d);
    Invalidate();
  }
  CWnd::OnLButtonDown(flags, point);
}

void CMyScrollWnd::OnMouseMove(UINT flags, CPoint point) {
  if (m_bDragging && (flags & MK_LBUTTON)) {
    const int d = point.y - m_nLastY;
    m_nThumbPos += d;
    Clamp();
    Notify(d);
    RedrawNow();
    // Each move is measured from the last one, not from the press.
    m_nLastX = point.x;
    m_nLastY = point.y;
  }
  CWnd::OnMouseMove(flags, point);
}

void CMyScrollWnd::OnLButtonUp(UINT flags, CPoint point) {
  m_bDragging = false;
  ReleaseCapture();
  CWnd::OnLButtonUp(flags, point);
}
