// A thin vertical scroll bar drawn by hand beside a panel that draws its own content at an
// offset: dragging the thumb, clicking the track or a wheel step tells the parent how many
// content pixels to move (WM_SCROLL_CONTENT, lParam 0).
#pragma once

#include "comm/util/PaintUtil.h"
#include "platform/win/wnd.h"
#include "ui/SkinNames.h"

struct ScrollBarStyle {
  COLORREF back = palette::black, thumb = palette::white;
};

class CMyScrollWnd : public CWnd {
 public:
  explicit CMyScrollWnd(const ScrollBarStyle& style = {}) : m_style(style) {}
  // A child of `parent` (the panel).
  BOOL Create(const RECT& rect, CWnd* parent, UINT id, DWORD style = WS_CHILD);
  // Shown when the content is taller than the view, hidden otherwise.
  void SetRange(int contentHeight, int viewHeight);
  // One wheel step: direction > 0 down, otherwise up.
  void Step(int direction);

  // Thumb length for the bar's height: view x (view / content); 0 without content.
  int ThumbLength() const;

  bool m_bDragging = false;
  CRect m_rcThumb;  // where the thumb was last painted
  int m_nContentHeight = 0;
  int m_nViewHeight = 0;
  int m_nStep = 30;  // content pixels per wheel step
  int m_nThumbPos = 0;
  ScrollBarStyle m_style;
  int m_nThumbWidth = 0, m_nThumbLength = 0;
  int m_nLastX = 0, m_nLastY = 0;

 protected:
  int OnCreate(LPCREATESTRUCT cs) override;
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC* dc) override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnMouseMove(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;

 private:
  int BarHeight() const;
  void Clamp();
  // Tells the parent to move the content for a thumb movement of d bar pixels.
  void Notify(int d);
  void RedrawNow();

  MemDC m_memDC;
};
