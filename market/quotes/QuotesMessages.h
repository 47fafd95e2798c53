// Messages and timers of the quotes module and the index strip.
#pragma once

#include "platform/win/messages.h"

// The index strip's refresh while it is visible.
constexpr UINT_PTR INDEX_REFRESH_TIMER = 1045;
// From the strip's reply handler (network thread) to the strip: new values, repaint.
constexpr UINT WM_INDEX_QUOTES_CHANGED = WM_USER + 64;

// The quote host's hunt for the quote program's window, every 500 ms.
constexpr UINT_PTR QUOTE_WINDOW_ADOPT_TIMER = 10001;
// The chooser fills its list once, a second after it opens.
constexpr UINT_PTR QUOTE_SOFTWARE_SCAN_TIMER = 100011;

// The chooser's controls.
constexpr int IDC_HQ_LIST = 1038;
constexpr int IDC_HQ_STATUS = 2116;
constexpr int IDC_HQ_CAPTION = 2117;
constexpr int IDC_HQ_SET_DEFAULT = 1024;
constexpr int IDC_HQ_PICK_FILE = 1025;
constexpr int IDC_HQ_DONE = 1026;
constexpr int IDC_HQ_LATER = 1027;
// The restart prompt's button.
constexpr int IDC_RESTART_NOW = 1024;
