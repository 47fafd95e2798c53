// Messages the main frame sends to or relays between module views (the module ids and
// WM_OPEN_MODULE are in ui/UiMessages.h).
#pragma once

#include "comm/broker/NoticeRecord.h"  // WM_PUSH_NOTICE
#include "ui/UiMessages.h"

constexpr UINT WM_SHOW_LOGIN = WM_USER + 1;               // 1025
constexpr UINT WM_OPEN_VIDEO_PAGE = WM_USER + 16;         // 1040, a VideoPageRecord
constexpr UINT WM_CLEAR_MODULE_SELECTION = WM_USER + 20;  // 1044
constexpr UINT WM_OPEN_VIP_VIDEO = WM_USER + 26;          // 1050
constexpr UINT WM_MODULE_OPENED = WM_USER + 45;           // 1069
constexpr UINT WM_STOP_PLAYERS = WM_USER + 50;            // 1074
constexpr UINT WM_REFRESH_SCHEDULE = WM_USER + 51;        // 1075
constexpr UINT WM_LOGIN_CHANGED = WM_USER + 53;           // 1077
constexpr UINT WM_TRAY_NOTIFY = WM_USER + 4;              // 1028, from the tray icon
constexpr UINT WM_CLOSE_MODULE = WM_USER + 7;             // 1031, wParam the module id
constexpr UINT WM_OPEN_LIVE_LESSON = WM_USER + 41;        // 1065, wParam a LiveInfo*, lParam 1
constexpr UINT WM_SWITCH_MODULE = WM_USER + 56;           // 1080, close wParam, open lParam
constexpr UINT WM_CLOSE_MAIN = 10111;

// Commands of the title bar's settings menu and the tray menu.
constexpr UINT ID_MENU_QUOTE_SETTINGS = 3001;
constexpr UINT ID_MENU_ACCEPT_NOTICES = 1020;
constexpr UINT ID_MENU_ABOUT = 1021;
constexpr UINT ID_MENU_EXIT = 1022;
constexpr UINT ID_APP_ABOUT = 57664;

// Usage events of the shell.
constexpr int USAGE_START = 1000001;
constexpr int USAGE_EVENT = 1000002;
constexpr int USAGE_END = 1000003;
