/*
 * Maps shell special-folder ids to XDG folders; GetSpecialFolderPath takes the first folder
 * SpecialFolderPaths gives and, when asked, creates it with its parents.
 */
#include "platform/sys/special_folders.h"

#include <filesystem>
#include <system_error>

#include "platform/sys/xdg_paths.h"

namespace sys {

std::vector<std::string> SpecialFolderPaths(int csidl) {
  switch (csidl) {
    case kCsidlDesktop:
    case kCsidlDesktopDirectory: return {DesktopFolder()};
    case kCsidlPrograms: return {DataHome() + "/applications"};
    case kCsidlCommonPrograms: {
      std::vector<std::string> folders;
      for (const auto& dir : DataDirs()) folders.push_back(dir + "/applications");
      return folders;
    }
    // Ids with no XDG folder, the system's desktop among them, give an empty list, so
    // GetSpecialFolderPath returns false for them.
    default: return {};
  }
}

bool GetSpecialFolderPath(int csidl, std::string& path, bool create) {
  const auto folders = SpecialFolderPaths(csidl);
  if (folders.empty()) return false;
  if (create) {
    std::error_code ec;
    std::filesystem::create_directories(folders.front(), ec);
    if (ec) return false;
  }
  path = folders.front();
  return true;
}

}  // namespace sys
