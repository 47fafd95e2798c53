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
  std::string title;        // GBK
  std::string className;    // ours: the window class; another program's: the class of its WM_CLASS
  RECT rect{};              // screen coordinates
  int pid = 0;              // its process (ours: this one), 0 when unknown
  bool maximisable = true;  // another program's: false when its size hints fix its size
};
std::vector<TopLevelWindow> TopLevelWindows();

// The X11 window of one of our windows, made native when it was not; 0 without X. A window that
// turns from a child into a top-level window (or back) gets a new native window: ask again.
unsigned long NativeWindowId(HWND hwnd);
// Our window on that native window, or the handle of another program's window (0: none).
HWND HandleOfNativeWindow(unsigned long nativeId);
bool IsForeignWindow(HWND hwnd);

// The process behind a window: this one for ours; for another program's, its _NET_WM_PID, else the
// X resource extension's answer; 0 when unknown.
int ProcessOfWindow(HWND hwnd);
// Another program's window still exists on the display.
bool ForeignWindowExists(HWND hwnd);

// Other programs' windows inside ours (X11 only; false everywhere else, a Wayland session included).
bool CanEmbedForeignWindows();
// Takes `foreign` from the window manager and makes it a child of `host` at (0, 0) with the
// host's client size; it survives our end (the X save-set) and takes the focus when clicked.
bool EmbedForeignWindow(HWND foreign, HWND host);
void MoveEmbeddedWindow(HWND foreign, int x, int y, int width, int height);
void RaiseEmbeddedWindow(HWND foreign);
void FocusEmbeddedWindow(HWND foreign);
// Hands an embedded window back to the desktop: a top-level window again where it was on the
// screen, shown unless `show` is false (a program about to be ended). Call before its host goes
// (a host's end takes its children with it).
void ReleaseEmbeddedWindow(HWND foreign, bool show = true);
// Maps (shows) another program's top-level window.
void ShowForeignWindow(HWND foreign);
unsigned long ForeignNativeId(HWND foreign);

}  // namespace win
