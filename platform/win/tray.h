// The notification-area icon (Shell_NotifyIcon's role): one icon per (window, id); mouse actions
// on it are posted to the window as its callback message, wParam = the id, lParam = the mouse
// message (WM_LBUTTONDBLCLK, WM_RBUTTONUP, WM_LBUTTONUP). Without a tray (Xvfb, offscreen) the
// icon is recorded and shows once a tray appears.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/win/wnd.h"

constexpr DWORD NIM_ADD = 0;
constexpr DWORD NIM_MODIFY = 1;
constexpr DWORD NIM_DELETE = 2;
constexpr UINT NIF_MESSAGE = 0x1;
constexpr UINT NIF_ICON = 0x2;
constexpr UINT NIF_TIP = 0x4;

struct NOTIFYICONDATA {
  DWORD cbSize = sizeof(NOTIFYICONDATA);
  HWND hWnd = nullptr;
  UINT uID = 0;
  UINT uFlags = 0;
  UINT uCallbackMessage = 0;
  HICON hIcon = nullptr;
  char szTip[128] = {};  // GBK
};
using PNOTIFYICONDATA = NOTIFYICONDATA*;

BOOL Shell_NotifyIcon(DWORD message, PNOTIFYICONDATA data);

namespace win {
// What the layer holds for an icon (tests read it back).
struct TrayIconState {
  bool exists = false;
  UINT callbackMessage = 0;
  HICON icon = nullptr;
  std::string tip;                  // GBK
  int width = 0, height = 0;        // the picture the tray shows, decoded from the icon
  std::vector<std::uint32_t> argb;  // row by row
};
TrayIconState GetTrayIcon(HWND hwnd, UINT id);
// A notification area is there to show icons (none under Xvfb, nor on a desktop without a tray).
bool HaveNotificationArea();
// The icon is on a notification area (one that appeared after the icon was added included).
bool TrayIconShown(HWND hwnd, UINT id);
// Hands a mouse action to the icon as the tray would (tests; a desktop tray calls it too).
void ActivateTrayIcon(HWND hwnd, UINT id, UINT mouseMessage);
}  // namespace win
