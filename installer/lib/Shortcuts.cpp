#include "installer/lib/Shortcuts.h"

#include <filesystem>
#include <system_error>

#include "installer/lib/InstallerTexts.h"
#include "platform/sys/codepage.h"
#include "platform/sys/special_folders.h"

namespace {

std::string Trimmed(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

// The folders of `path` that do not exist yet, parents first (a link counts as existing).
std::vector<std::string> MissingFolders(const std::string& path) {
  std::vector<std::string> missing;
  std::error_code ec;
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
  const std::vector<std::string> missing = MissingFolders(inSubfolder ? subfolder : folder);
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
