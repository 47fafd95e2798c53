// The XDG base folders of the user, from the environment as the XDG rules give them.
#pragma once

#include <string>
#include <vector>

namespace sys {

std::string HomeFolder();  // $HOME, else the password database
std::string ConfigHome();  // $XDG_CONFIG_HOME or ~/.config
std::string DataHome();
std::string CacheHome();              // $XDG_CACHE_HOME or ~/.cache             // $XDG_DATA_HOME or ~/.local/share
std::vector<std::string> DataDirs();  // $XDG_DATA_DIRS or /usr/local/share, /usr/share
// The user's desktop: XDG_DESKTOP_DIR of user-dirs.dirs, else ~/Desktop.
std::string DesktopFolder();

}  // namespace sys
