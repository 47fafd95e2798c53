// Internal: the few questions the window layer asks the X server itself (xcb platform only).
#pragma once

#include <QImage>
#include <QRect>

#include <string>
#include <vector>

namespace win::detail::x11 {

// True when Qt runs on X (the xcb platform).
bool Available();
// Qt's connection to the X server has broken (the server went away); false off X.
bool ConnectionBroken();
// A window manager holds the screen's WM_S selection.
bool WindowManagerRunning();

struct ClientWindow {
  unsigned long id = 0;
  std::string title;      // UTF-8
  std::string className;  // the class part of WM_CLASS
  QRect rect;             // on the screen
  bool viewable = false;
  bool maximisable = true;  // false when its size hints fix its size (minimum = maximum)
};
// The top-level client windows of every program on the display, topmost first.
std::vector<ClientWindow> ClientWindows();
// One window's description (id 0 when it does not exist).
ClientWindow Describe(unsigned long id);

// The process of another program's window: _NET_WM_PID, else the X resource extension's answer
// for the client that made it; 0 when neither knows.
int ProcessOfWindow(unsigned long id);

// Embedding another program's top-level window into one of ours. Embed takes it from the window
// manager (the withdrawal of the conventions, waiting a moment for the manager to let go), puts it
// into `host` at (0, 0) with the given size, maps it, and adds it to our save-set so it outlives
// our connection; a click in it gives it the keyboard focus. Release puts it back on the root at
// `at` (screen coordinates), mapped when `show`, and forgets it; the server has done so on return.
bool Embed(unsigned long id, unsigned long host, int width, int height);
void MoveResize(unsigned long id, int x, int y, int width, int height);
void Release(unsigned long id, QPoint at, bool show);
void Map(unsigned long id);
void Raise(unsigned long id);
void Focus(unsigned long id);
bool IsEmbedded(unsigned long id);
// What a window manager needs to keep an owned pop-up above its owner, written on the unmapped
// window just before it maps (Qt writes the transient owner and the dialog type itself): the
// drop-down type for a drop-down, and _NET_WM_STATE_MODAL, merged with the states there, for a
// modal one.
void SetPopupRole(unsigned long id, bool dropDown, bool modal);
// Asks a window not mapped to be mapped in the normal state (WM_HINTS' initial state). Qt writes
// the iconic state there when it minimises a window and clears it only when it restores the window
// itself: a window the window manager restored would map iconic at its next show.
void MapInNormalState(unsigned long id);
// Asks the window manager to activate a mapped window, stamped with the server's current time so
// that focus-stealing prevention takes it as fresh as the user's own action.
void Activate(unsigned long id);
// The parent of a window (0 when it does not exist); the root's id.
unsigned long ParentOf(unsigned long id);
unsigned long RootWindow();

// The background of a window not yet mapped: `picture` (the window's size, its first paint), so
// the server shows it from the first frame the window is on the screen; a null image sets none
// again (the server then leaves the window's pixels to its own drawing, as Qt wants).
void SetBackground(unsigned long id, const QImage& picture);

}  // namespace win::detail::x11
