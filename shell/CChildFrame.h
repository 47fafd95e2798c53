// The child frame around one module view: no caption, no border; the view fills it.
#pragma once

#include "platform/win/docview/frame.h"

class CChildFrame : public CMDIChildWndEx {
 protected:
  int OnCreate(LPCREATESTRUCT cs) override;
  void OnSize(UINT type, int cx, int cy) override;
  LRESULT OnNcHitTest(CPoint screenPoint) override;
  void OnPaint() override;
};
