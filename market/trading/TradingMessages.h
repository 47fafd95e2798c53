// Messages, control ids and timers of the simulated-trading module.
#pragma once

#include "comm/trading/CNetAsk.h"  // WM_TRADE_LOGIN_RESULT
#include "ui/UiMessages.h"         // WM_BUTTON_NOTIFY

// To the loading box: login done, login failed or timed out.
constexpr UINT WM_INITDATA_READY = WM_USER + 1;   // 1025
constexpr UINT WM_INITDATA_FAILED = WM_USER + 2;  // 1026
// To a trading page and on to its quote panel: wParam a StockKey, lParam 0 show, other clear.
constexpr UINT WM_SET_QUOTE_STOCK = WM_USER + 10;  // 1034
// To the view: show the sell page with a code (wParam a six-character code text).
constexpr UINT WM_SELL_STOCK = WM_USER + 23;  // 1047
// Replies copied on a network thread reach their page with these (lParam an owned copy).
constexpr UINT WM_ORDER_REPLY = WM_USER + 60;
constexpr UINT WM_FORM_QUOTE_REPLY = WM_USER + 61;
constexpr UINT WM_PANEL_QUOTE_REPLY = WM_USER + 62;
constexpr UINT WM_FUNDS_REPLY = WM_USER + 63;

// Tab strip: account buttons and page tabs; the account page's shortcuts to buy, sell, cancel.
constexpr int ID_CLASS_ACCOUNT = 10;
constexpr int ID_CONTEST_ACCOUNT = 11;
constexpr int ID_TAB_ACCOUNT = 1040;
constexpr int ID_TAB_BUY = 1041;
constexpr int ID_TAB_SELL = 1042;
constexpr int ID_TAB_CANCEL = 1043;
constexpr int ID_TAB_POSITIONS = 1044;
constexpr int ID_TAB_DEALS = 1045;
constexpr int ID_TAB_ORDERS = 1046;
constexpr int ID_TAB_HISTORY = 1047;
constexpr int ID_TAB_FUND_FLOW = 1048;
constexpr int ID_SHORTCUT_BUY = 1093;
constexpr int ID_SHORTCUT_SELL = 1094;
constexpr int ID_SHORTCUT_CANCEL = 1095;

// Order form controls.
constexpr int IDC_CODE_LABEL = 1024;
constexpr int IDC_CODE = 1025;
constexpr int IDC_NAME = 1026;
constexpr int IDC_PRICE_LABEL = 1027;
constexpr int IDC_PRICE = 1028;
constexpr int IDC_CASH_LABEL = 1029;
constexpr int IDC_MAX_LABEL = 1031;
constexpr int IDC_ALL = 1033;
constexpr int IDC_HALF = 1034;
constexpr int IDC_THIRD = 1035;
constexpr int IDC_QUARTER = 1036;
constexpr int IDC_FIFTH = 1037;
constexpr int IDC_QUANTITY_LABEL = 1038;
constexpr int IDC_QUANTITY = 1039;
constexpr int IDC_RESET = 1040;
constexpr int IDC_SUBMIT = 1041;
constexpr int IDC_CASH = 1044;
constexpr int IDC_MAX = 1045;

// Timers.
constexpr UINT_PTR TRADE_LOGIN_TIMER = 1045;
constexpr UINT_PTR TRADE_LOGIN_TIMEOUT_TIMER = 1047;
constexpr UINT_PTR INITDATA_CLOSE_TIMER = 1045;
constexpr UINT_PTR QUOTE_REFRESH_TIMER = 1001;
constexpr UINT_PTR FUNDS_POLL_TIMER = 100001;
constexpr UINT_PTR ACCOUNT_SYNC_TIMER = 1046;
constexpr UINT_PTR ORDER_FORM_REFRESH_TIMER = 10003;

// The record lists: a reply copied on a network thread (lParam an owned copy), and the page's
// controls.
constexpr UINT WM_LIST_REPLY = WM_USER + 70;
constexpr int IDC_QUERY_BUTTON = 1006;
constexpr int IDC_RECORD_LIST = 1038;
constexpr int IDC_POSITION_LIST = 1039;
constexpr int IDC_START_DATE = 1040;
constexpr int IDC_END_DATE = 1041;
constexpr int IDC_END_LABEL = 1042;
constexpr int IDC_START_LABEL = 1043;
constexpr int IDC_SUBPAGE_POSITIONS = 1009;  // 1009..1012: positions, deals, orders, cancelled
constexpr int IDC_CANCEL_ORDERS = 1015;
constexpr int IDC_REFRESH_DATA = 1062;
