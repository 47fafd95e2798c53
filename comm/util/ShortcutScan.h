// The shortcuts of the desktop and the applications menu, for the quote-program chooser.
// Shortcuts here are desktop entries (".desktop" where Windows has ".lnk").
#pragma once

#include <string>
#include <vector>

#include "platform/sys/shell_link.h"

struct QuoteProgramEntry {
  char name[512];    // the shortcut's file name without ".desktop", GBK
  char target[512];  // the program it starts, "/" separated
};

// Reads one shortcut: Open loads it (ok() false when that fails), Target gives the program or "".
class ShellLinkReader {
 public:
  void Open(const std::string& path);
  std::string Target() const;
  void Release();
  bool ok() const { return ok_; }

 private:
  bool ok_ = false;
  sys::ShellLink link_;
  std::string path_;
};

// Empties the list and fills it from the user's desktop, the system's desktop, the system's and
// then the user's applications menu; of several shortcuts to one target only the first is kept.
void ScanShortcuts(std::vector<QuoteProgramEntry>& list);
