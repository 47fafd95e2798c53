// Pop-up menus (CMenu): items with ids, check marks and separators; TrackPopupMenu shows the
// menu at a screen point and returns the chosen id (TPM_RETURNCMD) or posts it as WM_COMMAND.
#pragma once

#include <string>
#include <vector>

#include "platform/win/wnd.h"

class CMenu {
 public:
  CMenu() = default;
  ~CMenu();
  CMenu(const CMenu&) = delete;
  CMenu& operator=(const CMenu&) = delete;

  BOOL CreatePopupMenu();
  BOOL DestroyMenu();
  BOOL AppendMenu(UINT flags, UINT_PTR id = 0, LPCSTR text = nullptr);
  UINT CheckMenuItem(UINT id, UINT check);
  UINT GetMenuState(UINT id, UINT flags) const;
  // Blocks in the menu's own loop (timers and posted messages keep running); 0 when dismissed.
  BOOL TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, LPCRECT ignored = nullptr);
  HMENU m_hMenu = nullptr;

 private:
  struct Item {
    UINT flags;
    UINT_PTR id;
    std::string text;  // GBK
  };
  Item* Find(UINT key, UINT flags);
  std::vector<Item> items_;
};

// The menu being shown by TrackPopupMenu, for tests that choose an item (nullptr when none).
namespace win {
bool ChooseOpenMenuItem(UINT id);  // chooses the item with that id and closes the menu
bool DismissOpenMenu();
}  // namespace win
