// A control line for the end-to-end walk, off unless the program is started with the switch
// --test-control=<socket>: the walk
// drives the program like a user with X input, and asks here what no screen shows (windows hidden in
// the tray, the tray icon under a display without a tray) and posts what no user can reach (modules
// without an opener). One command a line, one answer a line:
//   top                      every top-level window of ours: "<hwnd> <visible> <x> <y> <w> <h> <title hex>;..."
//   children <hwnd>          its child windows, depth first: "<hwnd> <id> <visible> <x> <y> <w> <h>;..."
//                            (screen coordinates)
//   post <hwnd> <msg> <wparam> <lparam>   PostMessage; "ok" or "error"
//   tray <hwnd>              its tray icons: "<id> <tip hex>;..." (empty: none)
//   trayclick <hwnd> <id> <mouse message>  as the tray hands a click to the icon
//   timers                   the running SetTimer timers: "<hwnd> <id> <ms> <ticks> <visible> <class>;..."
//                            (the class as the compiler names its type): what wakes an idle client
//   repaint <hwnd> <count>   invalidates and repaints the window at once, `count` times after one
//                            warm-up; "<microseconds of all of them>" (the start-up benchmark's)
// Titles and tips are GBK bytes in hex. The socket is the user's own: mode 0600 in a folder of
// mode 0700 that belongs to the user (made when missing); in any other folder nothing listens.
#pragma once

#include <string>

namespace win {

inline constexpr char kTestControlSwitch[] = "--test-control=";

// The socket the switch names; empty when the command line has no such switch.
std::string TestControlSocket(int argc, char** argv);

// Starts listening on `socket` (nothing when it is empty, or its folder is not the user's own);
// call once on the GUI thread after the application object exists. True when it listens.
bool StartTestControl(const std::string& socket);

}  // namespace win
