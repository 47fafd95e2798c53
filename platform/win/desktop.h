// The desktop and the top-level windows on it: ours and, on an X display, other programs'.
// Another program's window gets a handle of its own here, so that FindWindow, GetWindowText and
// the enumeration work on it as on one of ours (it has no messages).
#pragma once

#include <string>
#include <vector>

#include "platform/win/wnd.h"

using WNDENUMPROC = BOOL (*)(HWND, LPARAM);
// Every top-level window, topmost first; stops when the callback answers FALSE.
BOOL EnumWindows(WNDENUMPROC proc, LPARAM lParam);

namespace win {

struct TopLevelWindow {
  HWND hwnd = nullptr;
  unsigned long nativeId = 0;  // the X11 window, 0 without one
  bool ours = false;
  bool visible = false;
  std::string title;      // GBK
  std::string className;  // ours: the window class; another program's: the class of its WM_CLASS
  RECT rect{};            // screen coordinates
};
std::vector<TopLevelWindow> TopLevelWindows();

// The X11 window of one of our windows, made native when it was not; 0 without X. A window that
// turns from a child into a top-level window (or back) gets a new native window: ask again.
unsigned long NativeWindowId(HWND hwnd);
// Our window on that native window, or the handle of another program's window (0: none).
HWND HandleOfNativeWindow(unsigned long nativeId);
bool IsForeignWindow(HWND hwnd);

}  // namespace win
