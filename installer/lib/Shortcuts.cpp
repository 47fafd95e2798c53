/*
 * Creates and recognises the product's menu and desktop entries. PrepareShellLinks describes the
 * run and uninstall links of an installation folder. CreateShortcut chooses the special folder (a
 * system install uses the common menu and skips the desktop), creates missing folders, reports
 * which of them now exist and saves the link. The remaining functions list the places where
 * entries go, test whether a path is one of the installer's entries, and list those places with
 * their parent folders up to a top.
 */
#include "installer/lib/Shortcuts.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "installer/lib/InstallerTexts.h"
#include "platform/sys/codepage.h"
#include "platform/sys/special_folders.h"
#include "platform/sys/xdg_paths.h"

namespace {

// Drops trailing slashes but keeps a lone "/": "/opt/vq//" becomes "/opt/vq".
std::string Trimmed(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

// The folders of `path` that do not exist yet, parents first (a link counts as existing).
std::vector<std::string> MissingFolders(const std::string& path) {
  std::vector<std::string> missing;
  std::error_code ec;
  // Walks upward and stops at the first part that exists or at the root. For "/a/b/c" with only
  // "/a" present, the result is {"/a/b", "/a/b/c"}.
  for (std::filesystem::path p = path; p.has_relative_path(); p = p.parent_path()) {
    if (std::filesystem::symlink_status(p, ec).type() != std::filesystem::file_type::not_found) break;
    missing.insert(missing.begin(), p.string());
  }
  return missing;
}

}  // namespace

ShellLinks PrepareShellLinks(const std::string& installFolder) {
  const std::string folder = Trimmed(installFolder);
  std::string icon;
  std::error_code ec;
  // The icon stays empty when vqClient.png is absent.
  if (std::filesystem::exists(folder + "/vqClient.png", ec)) icon = folder + "/vqClient.png";
  ShellLinks links;
  links.run = sys::ShellLink{folder + "/" + kUpdaterProgram, "", folder, kRunLinkDescription, icon};
  links.uninstall = sys::ShellLink{folder + "/" + kUninstallerProgram, "", folder, kUninstallLinkDescription, icon};
  return links;
}

std::string CreateShortcut(int csidl, const ShellLinks& links, LinkKind kind, const char* fileName, bool inSubfolder,
                           bool system, std::vector<std::string>* created) {
  const std::optional<sys::ShellLink>& link = kind == LinkKind::kRun ? links.run : links.uninstall;
  if (!link || !fileName || !*fileName) return {};
  int where = csidl;
  if (system) {
    if (csidl == sys::kCsidlDesktopDirectory || csidl == sys::kCsidlDesktop) return {};
    if (csidl == sys::kCsidlPrograms) where = sys::kCsidlCommonPrograms;
  }
  std::string folder;
  if (!sys::GetSpecialFolderPath(where, folder, false)) return {};
  const std::string subfolder = folder + "/" + sys::GbkToUtf8(kProductName);
  // The missing folders are taken before anything is created. Afterwards, those that now exist are
  // reported as created, even when the link itself then fails.
  const std::vector<std::string> missing = MissingFolders(inSubfolder ? subfolder : folder);
  // This second lookup, with creation on, makes the special folder itself.
  const bool made = sys::GetSpecialFolderPath(where, folder, true);
  if (made && inSubfolder) {
    std::error_code ec;
    std::filesystem::create_directories(subfolder, ec);
  }
  std::error_code ec;
  if (created)
    for (const std::string& f : missing)
      if (std::filesystem::is_directory(f, ec)) created->push_back(f);
  if (!made) return {};
  if (inSubfolder) {
    folder = subfolder;
    if (!std::filesystem::is_directory(folder, ec)) return {};
  }
  // The GBK name is converted for the path, while SaveShellLink still receives the GBK name.
  std::string path = folder + "/" + sys::GbkToUtf8(fileName) + sys::kShortcutExtension;
  if (!sys::SaveShellLink(path, *link, fileName)) return {};
  return path;
}

std::vector<std::string> ShortcutFolders() {
  std::vector<std::string> folders;
  for (const int menu : {sys::kCsidlPrograms, sys::kCsidlCommonPrograms})
    for (const std::string& f : sys::SpecialFolderPaths(menu))
      folders.push_back(f + "/" + sys::GbkToUtf8(kProductName));
  for (const std::string& f : sys::SpecialFolderPaths(sys::kCsidlDesktopDirectory)) folders.push_back(f);
  return folders;
}

namespace {

bool Contains(const std::vector<std::string>& list, const std::string& item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

bool IsBelow(const std::string& path, const std::string& top) {
  // The character after the prefix must be '/', so "/home/ab" is not below "/home/a", and a path
  // is never below itself.
  return path.size() > top.size() && path.compare(0, top.size(), top) == 0 && path[top.size()] == '/';
}

}  // namespace

bool IsInstallerEntry(const std::string& path) {
  const std::filesystem::path p(path);
  const std::string place = p.parent_path().string();
  const std::string name = p.filename().string();
  const std::string run = sys::GbkToUtf8(kRunLinkFile) + sys::kShortcutExtension;
  const std::string uninstall = sys::GbkToUtf8(kUninstallLinkFile) + sys::kShortcutExtension;
  std::vector<std::string> menus;
  for (const int menu : {sys::kCsidlPrograms, sys::kCsidlCommonPrograms})
    for (const std::string& f : sys::SpecialFolderPaths(menu)) menus.push_back(f + "/" + sys::GbkToUtf8(kProductName));
  // A menu subfolder counts for both the run and the uninstall entry; a desktop folder counts only
  // for the run entry.
  if (Contains(menus, place)) return name == run || name == uninstall;
  return Contains(sys::SpecialFolderPaths(sys::kCsidlDesktopDirectory), place) && name == run;
}

std::vector<std::string> ShortcutFolderChain() {
  const std::string home = sys::HomeFolder();
  const std::vector<std::string> bases = sys::DataDirs();
  std::vector<std::string> chain;
  for (const std::string& place : ShortcutFolders()) {
    std::string top;  // where the chain stops
    bool withTop = false;
    // A place under home climbs to just below home, and home is never listed. A place under a data
    // dir climbs to that dir and lists the dir too; when several dirs match, the last one wins.
    // Any other place is listed alone. With home /home/u, the place
    // /home/u/.local/share/applications/P adds P, applications, share and .local, deepest first.
    // Duplicates are skipped.
    if (IsBelow(place, home)) {
      top = home;
    } else {
      for (const std::string& base : bases)
        if (IsBelow(place, base)) top = base, withTop = true;
    }
    if (top.empty()) {
      if (!Contains(chain, place)) chain.push_back(place);
      continue;
    }
    for (std::filesystem::path p = place; IsBelow(p.string(), top); p = p.parent_path())
      if (!Contains(chain, p.string())) chain.push_back(p.string());
    if (withTop && !Contains(chain, top)) chain.push_back(top);
  }
  return chain;
}
