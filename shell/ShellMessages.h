// Messages the main frame sends to or relays between module views (the module ids and
// WM_OPEN_MODULE are in ui/UiMessages.h).
#pragma once

#include "comm/broker/NoticeRecord.h"  // WM_PUSH_NOTICE
#include "ui/UiMessages.h"

constexpr UINT WM_SHOW_LOGIN = WM_USER + 1;              // 1025
constexpr UINT WM_OPEN_VIDEO_PAGE = WM_USER + 16;        // 1040, a VideoPageRecord
constexpr UINT WM_CLEAR_MODULE_SELECTION = WM_USER + 20; // 1044
constexpr UINT WM_OPEN_VIP_VIDEO = WM_USER + 26;         // 1050
constexpr UINT WM_MODULE_OPENED = WM_USER + 45;          // 1069
constexpr UINT WM_STOP_PLAYERS = WM_USER + 50;           // 1074
constexpr UINT WM_REFRESH_SCHEDULE = WM_USER + 51;       // 1075
constexpr UINT WM_LOGIN_CHANGED = WM_USER + 53;          // 1077
