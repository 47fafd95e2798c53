// Messages, timers and control ids of the trend-signal module, its charts and the stock search.
#pragma once

#include "platform/win/messages.h"

// wParam a StockKey: open the small time-sharing chart of that stock.
constexpr UINT WM_SHOW_STOCK_LINE = WM_USER + 55;
// From a chart's or the list's reply handler (network thread) to its window: repaint.
constexpr UINT WM_TREND_DATA_CHANGED = WM_USER + 71;
// Posted by a modal box of the module to itself once it is up: tells its m_onOpen (tests).
constexpr UINT WM_TREND_DIALOG_OPENED = WM_USER + 72;

constexpr UINT_PTR SIGNAL_LIST_TIMER = 1;
constexpr UINT_PTR TREND_REQUEST_TIMER = 2000;
constexpr UINT_PTR TREND_BLINK_TIMER = 2001;
constexpr UINT_PTR STOCK_LINE_REQUEST_TIMER = 2001;

constexpr UINT kTrendCloseButtonId = 1001;
constexpr UINT kSearchEditId = 1053;
constexpr UINT kSearchListId = 1038;
