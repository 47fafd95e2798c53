// Messages and timers of the quotes module and the index strip.
#pragma once

#include "platform/win/messages.h"

// The index strip's refresh while it is visible.
constexpr UINT_PTR INDEX_REFRESH_TIMER = 1045;
// From the strip's reply handler (network thread) to the strip: new values, repaint.
constexpr UINT WM_INDEX_QUOTES_CHANGED = WM_USER + 64;
