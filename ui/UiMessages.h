// Messages of the widget kit and the module ids the kit's windows ask the main frame for.
// Each number means what its receiving class makes of it (the same number can mean different
// things at different receivers).
#pragma once

#include "platform/win/messages.h"

// A kit button or a child dialog reports a click to its parent: wParam 0, lParam the control id.
constexpr UINT WM_BUTTON_NOTIFY = WM_USER + 3;
// The same number at the main frame: open a module (wParam the module id, lParam a payload).
constexpr UINT WM_OPEN_MODULE = WM_USER + 3;
// From a CMyScrollWnd to its parent (lParam 0: wParam content pixels to move, signed), or a
// wheel request to a scrolling panel (lParam 1: wParam 10 toward the user, -10 away).
constexpr UINT WM_SCROLL_CONTENT = WM_USER + 8;
constexpr LPARAM SCROLL_CONTENT_DELTA = 0;
constexpr LPARAM SCROLL_CONTENT_WHEEL = 1;
// From a CComboList to its notify window when a row was clicked (wParam 0, lParam 0).
constexpr UINT WM_COMBO_CHOSEN = WM_CHANGEUISTATE;

// Module ids of the main frame.
constexpr int ID_MODULE_LIVE = 1009;
constexpr int ID_MODULE_QUOTE = 1010;
constexpr int ID_MODULE_FREECOURSE = 1011;
constexpr int ID_MODULE_VIPCOURSE = 1012;
constexpr int ID_MODULE_SIMTRADE = 1013;
constexpr int ID_MODULE_TREND = 1014;
constexpr int ID_MODULE_VIPVIDEO = 1015;
constexpr int ID_MODULE_VIDEO = 1016;
