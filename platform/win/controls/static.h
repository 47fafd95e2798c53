// Static text (CStatic). Without SS_NOTIFY it is transparent to the mouse (HTTRANSPARENT), so
// clicks reach the window beneath; with it, a click sends STN_CLICKED. Drawn over the parent's
// pixels in the colours of the parent's WM_CTLCOLORSTATIC answer.
#pragma once

#include "platform/win/wnd.h"

class CStatic : public CWnd {
 public:
  using CWnd::Create;  // the window-class form stays callable beside this one
  BOOL Create(LPCSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id = 0xFFFF);

 protected:
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};
