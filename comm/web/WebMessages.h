// Messages the web API client posts. None carries data except WM_PUSH_NOTICE (comm/broker):
// a receiver copies what it needs through the CThreadRequest getters.
#pragma once

#include "platform/win/messages.h"

// wParam = request code (REQ_*), lParam = 0, or -1 for a failed weekly schedule.
constexpr UINT WM_WEBDATA_READY = WM_USER + 13;    // 1037
constexpr UINT WM_SERIES_READY = WM_USER + 18;     // 1042, to the main window per series category
constexpr UINT WM_COURSES_READY = WM_USER + 19;    // 1043, per course parsed and per picture handled
constexpr UINT WM_OPINIONS_READY = WM_USER + 39;   // 1063
constexpr UINT WM_VIDEOLIST_READY = WM_USER + 57;  // 1081
