// Buttons (CButton): push, check box, radio button, group box and owner-drawn, with the Win32
// press behaviour: the press captures the mouse, the button shows pressed while the pointer is
// inside, and a release inside sends BN_CLICKED to the parent. Owner-drawn buttons paint through
// WM_DRAWITEM (reflected to DrawItem) with ODS_SELECTED and ODS_FOCUS.
#pragma once

#include "platform/win/wnd.h"

class CButton : public CWnd {
 public:
  using CWnd::Create;  // the window-class form stays callable beside this one
  BOOL Create(LPCSTR caption, DWORD style, const RECT& rect, CWnd* parent, UINT id);
  int GetCheck() const;
  void SetCheck(int check);

 protected:
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};
