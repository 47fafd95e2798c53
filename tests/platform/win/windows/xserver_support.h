// The window tests on a real X server: an Xvfb of the test's own, optionally with openbox as its
// window manager, and a second X connection that looks at our windows from outside (map state,
// input focus, size hints), moves them as another client would and moves the pointer (XTest).
#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>

#include <functional>
#include <string>
#include <vector>

#include "platform/win/wnd.h"

namespace xtest {

// Starts Xvfb on a display of its own choosing and points DISPLAY at it; false without Xvfb.
bool StartServer();
void StopServer();
bool HaveServer();
// Starts or stops a window manager on that display and waits until it holds (or left) the
// screen; starting one stops another that runs. xfwm4 reads its settings from xfconf, so it runs
// with a session bus of its own (dbus-run-session), ended with it.
enum class WindowManager { kOpenbox, kMetacity, kXfwm4 };
bool StartWindowManager(WindowManager wm = WindowManager::kOpenbox);
void StopWindowManager();
bool WindowManagerRunning();

// An outside view of the display.
struct Outside {
  Outside();
  ~Outside();
  bool ok() const { return display != nullptr; }
  void* display = nullptr;

  bool Viewable(unsigned long window);
  // The ICCCM state the window manager gave the window (WM_STATE: 0 withdrawn, 1 normal, 3
  // iconic), and the one the window asks to be mapped in (WM_HINTS); -1 when it has none.
  int WmState(unsigned long window);
  int InitialState(unsigned long window);
  unsigned long FocusWindow();
  QSize MinimumSizeHint(unsigned long window);
  QRect Geometry(unsigned long window);  // on the screen
  void MoveResize(unsigned long window, const QRect& r);
  void Iconify(unsigned long window);
  void PointerTo(QPoint p);
  void Button(bool down);
  // A plain window of another program, mapped; returns its id.
  unsigned long CreateForeign(const QRect& r, const std::string& utf8Title, const std::string& cls);
  // That window in use: raised, given the focus and a user time of now, as typing into it would.
  void UseForeign(unsigned long window);
  // What a window says of itself to the window manager.
  unsigned long TransientFor(unsigned long window);
  std::vector<std::string> AtomList(unsigned long window, const char* property);
  // The window's place in the stacking of the screen's top-level windows (its frame's, under a
  // window manager): higher is above; -1 when not there.
  int StackingIndex(unsigned long window);
  void Destroy(unsigned long window);
  void Sync();
};

// The main of such a test: its Xvfb (none while listing the tests: then offscreen), the
// application, the tests, and the server stopped.
int RunTestsOnOwnServer(int argc, char** argv);
// Pumps our event loop until done() or the time is up.
bool WaitFor(const std::function<bool()>& done, int ms = 5000);
// The X window of one of our windows (its top-level's native window).
unsigned long NativeOf(const CWnd& wnd);
// What the X server shows in a screen rectangle.
QImage GrabScreen(const QRect& r);

}  // namespace xtest
