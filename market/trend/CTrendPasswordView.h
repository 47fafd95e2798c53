// Module 1014 "趋势密码": the trend chart on the left and the side panel, 280 pixels wide, on the
// right. Passes WM_SHOW_STOCK_LINE on to the chart.
#pragma once

#include "market/trend/CTrendLineDlg.h"
#include "market/trend/CTrendRightDlg.h"
#include "platform/win/docview/view.h"

class CTrendPasswordView : public CView {
 public:
  CTrendPasswordView() = default;
  void OnInitialUpdate() override;
  void OnDraw(CDC*) override {}

  CTrendLineDlg m_lineDlg;
  CTrendRightDlg m_rightDlg;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnSize(UINT type, int cx, int cy) override;
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
};
