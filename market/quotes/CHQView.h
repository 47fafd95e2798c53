// The quotes module's view ("行情"): the quote host alone, filling the view.
#pragma once

#include "market/quotes/CHQDlg.h"
#include "platform/win/docview/view.h"

class CHQView : public CView {
 public:
  CHQView();
  ~CHQView() override;
  void OnInitialUpdate() override;

  CHQDlg m_hqDlg;

 protected:
  void OnDraw(CDC* dc) override;
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  void OnSize(UINT type, int cx, int cy) override;
};
