// Progress bar (CProgressCtrl): range, position, step; StepIt wraps to the low end past the top.
#pragma once

#include "platform/win/wnd.h"

class CProgressCtrl : public CWnd {
 public:
  using CWnd::Create;  // the window-class form stays callable beside this one
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  void SetRange(short low, short high) { SetRange32(low, high); }
  void SetRange32(int low, int high);
  int SetPos(int pos);
  int GetPos() const;
  int SetStep(int step);
  int StepIt();

 protected:
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};
