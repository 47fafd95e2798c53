// Mouse cursor, capture, hover/leave tracking and key state.
#pragma once

#include "platform/win/geometry.h"
#include "platform/win/wnd_types.h"

// Standard cursors only (instance null): the handle is the cursor id.
HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name);
// Shows the cursor over the window under the pointer; returns the previous one.
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
// The pointer's screen position as the layer last saw it.
BOOL GetCursorPos(LPPOINT point);

HWND SetCapture(HWND hwnd);
BOOL ReleaseCapture();
HWND GetCapture();

// TME_LEAVE posts WM_MOUSELEAVE once the pointer leaves the client area (or enters a child);
// TME_HOVER posts WM_MOUSEHOVER when it rests for the hover time. Each request fires once.
BOOL TrackMouseEvent(LPTRACKMOUSEEVENT track);

// High bit set while the key or button is down.
short GetKeyState(int virtualKey);
short GetAsyncKeyState(int virtualKey);
