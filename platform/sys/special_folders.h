// The shell's special folders, from the XDG rules: the desktop and the applications menu of the
// user and of the system. The system has no desktop folder of its own under XDG.
#pragma once

#include <string>
#include <vector>

namespace sys {

enum SpecialFolder : int {
  kCsidlDesktop = 0x0000,                 // the user's desktop
  kCsidlPrograms = 0x0002,                // the user's applications ($XDG_DATA_HOME/applications)
  kCsidlDesktopDirectory = 0x0010,        // the user's desktop
  kCsidlCommonPrograms = 0x0017,          // the system's applications ($XDG_DATA_DIRS/applications)
  kCsidlCommonDesktopDirectory = 0x0019,  // none
};

// Every folder the id stands for, in the XDG order (the system's applications may be several).
std::vector<std::string> SpecialFolderPaths(int csidl);
// The first of them, created when `create` is set and it is missing; false when there is none.
bool GetSpecialFolderPath(int csidl, std::string& path, bool create);

}  // namespace sys
