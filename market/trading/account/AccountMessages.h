// Messages, control ids and timers of the account page, the ranking and the profit curve.
#pragma once

#include "market/trading/TradingMessages.h"

// The pager to the ranking page: wParam the zero-based page.
constexpr UINT WM_PAGE_CHANGED = WM_USER + 7;  // 1031
// The class chooser to the ranking page: wParam the address of the chosen value text.
constexpr UINT WM_RANK_CLASS_SELECTED = WM_USER + 9189;  // 10213
// Replies copied on a network thread reach their window with these (lParam an owned copy).
constexpr UINT WM_STATISTICS_FUNDS_REPLY = WM_USER + 80;
constexpr UINT WM_RANK_REPLY = WM_USER + 81;
constexpr UINT WM_CURVE_REPLY = WM_USER + 82;
constexpr UINT WM_SIGN_UP_REPLY = WM_USER + 83;

constexpr int ID_VIEW_POSITIONS = 1087;
constexpr int ID_PAGER_PREVIOUS = 1088;
constexpr int ID_PAGER_NEXT = 1089;
constexpr int ID_RANK_DROP = 1089;
constexpr int ID_CURVE_MONTH = 1043;
constexpr int ID_CURVE_QUARTER = 1044;
constexpr int ID_CURVE_YEAR = 1045;
constexpr int ID_CURVE_TAB = 10;
constexpr int ID_CONTEST_TAB = 11;
constexpr int ID_SIGN_UP = 10;
constexpr int ID_CONTEST_SCROLL = 1042;
constexpr int ID_CONTEST_PAGE = 10111;

constexpr UINT_PTR STATISTICS_POLL_TIMER = 1045;
