// A control line for the end-to-end walk, off unless VQ_TEST_CONTROL names a socket path: the walk
// drives the program like a user with X input, and asks here what no screen shows (windows hidden in
// the tray, the tray icon under a display without a tray) and posts what no user can reach (modules
// without an opener). One command a line, one answer a line:
//   top                      every top-level window of ours: "<hwnd> <visible> <x> <y> <w> <h> <title hex>;..."
//   children <hwnd>          its child windows, depth first: "<hwnd> <id> <visible> <x> <y> <w> <h>;..."
//                            (screen coordinates)
//   post <hwnd> <msg> <wparam> <lparam>   PostMessage; "ok" or "error"
//   tray <hwnd>              its tray icons: "<id> <tip hex>;..." (empty: none)
//   trayclick <hwnd> <id> <mouse message>  as the tray hands a click to the icon
// Titles and tips are GBK bytes in hex. The socket is made with mode 0600.
#pragma once

namespace win {

// Starts listening when VQ_TEST_CONTROL is set; call once on the GUI thread after the application
// object exists. Does nothing otherwise.
void StartTestControl();

}  // namespace win
