// Module 1011 ("实战课"): the tab column on the left, the picture band and strip across the top,
// the course grid below. A clicked course opens in module 1016 with its record (by value).
#pragma once

#include "lessons/courses/CMfkTabDlg.h"
#include "lessons/courses/CMfkViewDlg.h"
#include "lessons/courses/CoursesStyle.h"
#include "platform/win/docview/view.h"
#include "platform/win/image/CImage.h"

struct MfkViewLayout {
  CRect tabs, leftBand, rightBand, bandGap, strip, grid;
};
// Where the view's parts go in a client area of cx x cy (band pictures at their own sizes).
MfkViewLayout LayOutMfkView(int cx, int cy, CSize leftBand, CSize rightBand, const CoursesStyle& style = CoursesLook());

class CMfkView : public CView {
 public:
  CMfkView();
  ~CMfkView() override;
  BOOL Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
              void* createParams = nullptr) override;
  void OnInitialUpdate() override;
  void OnDraw(CDC* dc) override;

  CMfkTabDlg m_tabDlg;
  CMfkViewDlg m_gridDlg;
  CImage m_imgLeftBand, m_imgRightBand;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnSize(UINT type, int cx, int cy) override;
  BOOL OnMouseWheel(UINT flags, short delta, CPoint screenPoint) override;
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }

 private:
  MfkViewLayout Layout() const;
  void PlaceChildren();
};
