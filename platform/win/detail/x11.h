// Internal: the few questions the window layer asks the X server itself (xcb platform only).
#pragma once

#include <QRect>

#include <string>
#include <vector>

namespace win::detail::x11 {

// True when Qt runs on X (the xcb platform).
bool Available();
// A window manager holds the screen's WM_S selection.
bool WindowManagerRunning();

struct ClientWindow {
  unsigned long id = 0;
  std::string title;      // UTF-8
  std::string className;  // the class part of WM_CLASS
  QRect rect;             // on the screen
  bool viewable = false;
};
// The top-level client windows of every program on the display, topmost first.
std::vector<ClientWindow> ClientWindows();
// One window's description (id 0 when it does not exist).
ClientWindow Describe(unsigned long id);

}  // namespace win::detail::x11
