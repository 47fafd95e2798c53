// WM_NOTIFY: every notification starts with this head (lParam); the code is negative for the
// common ones. CWnd::OnNotify offers a notification to the control that sent it first.
#pragma once

#include "platform/win/types.h"

struct NMHDR {
  HWND hwndFrom = nullptr;
  UINT_PTR idFrom = 0;
  int code = 0;
};
using LPNMHDR = NMHDR*;
constexpr int NM_CLICK = -2;
constexpr int NM_DBLCLK = -3;
constexpr int NM_RCLICK = -5;
