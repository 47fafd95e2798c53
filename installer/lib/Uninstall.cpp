#include "installer/lib/Uninstall.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string_view>
#include <utility>

#include "installer/lib/FolderFd.h"
#include "installer/lib/InstallPackage.h"
#include "installer/lib/InstallRecord.h"
#include "installer/lib/Shortcuts.h"

namespace {

using Folder = FolderFd;

// The folder `path` (its last component no link).
Folder OpenFolder(const std::string& path) {
  return Folder(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

// `name` in `dir`: removed when it is a file or a link (never followed); a folder in its place
// is left alone and reported.
void RemoveFileAt(const Folder& dir, const std::string& name, const std::string& shown, UninstallReport& report) {
  struct stat st {};
  if (!dir.ok() || ::fstatat(dir.fd(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return;  // already gone
  if (S_ISDIR(st.st_mode) || ::unlinkat(dir.fd(), name.c_str(), 0) != 0) report.failed.push_back(shown);
  else report.removed.push_back(shown);
}

std::pair<std::string_view, std::string> SplitLast(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return {{}, std::string(path)};
  return {path.substr(0, slash), std::string(path.substr(slash + 1))};
}

// A listed folder: removed when empty. A link in its place goes too (never followed).
void RemoveFolderAt(const Folder& root, const std::string& relative, const std::string& shown,
                    UninstallReport& report) {
  const auto [parentPath, name] = SplitLast(relative);
  const Folder parent = OpenFolderBelow(root, parentPath);
  struct stat st {};
  if (!parent.ok() || ::fstatat(parent.fd(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return;
  const int flags = S_ISDIR(st.st_mode) ? AT_REMOVEDIR : S_ISLNK(st.st_mode) ? 0 : -1;
  if (flags >= 0 && ::unlinkat(parent.fd(), name.c_str(), flags) == 0) report.removed.push_back(shown);
}

bool ReadRecord(const Folder& root, InstallRecord& record) {
  const int fd = ::openat(root.fd(), kInstallRecordFile, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  std::string text;
  char buffer[4096];
  ssize_t n;
  while ((n = ::read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(n));
  ::close(fd);
  return n == 0 && record.Parse(text);
}

// The folders the installation made outside its folder, deepest first, each only when nothing is
// left in it; a folder it did not make is never removed. A record of an earlier version lists
// none: the product's menu folder goes once its entries are gone, as it did then.
void RemoveCreatedFolders(const InstallRecord& record, UninstallReport& report) {
  std::vector<std::string> created = record.createdListed ? record.created : ProductMenuFolders(record);
  const std::vector<std::string> ours = ShortcutFolderChain();
  std::erase_if(created, [&](const std::string& f) { return std::find(ours.begin(), ours.end(), f) == ours.end(); });
  std::stable_sort(created.begin(), created.end(), [](const std::string& a, const std::string& b) {
    return std::count(a.begin(), a.end(), '/') > std::count(b.begin(), b.end(), '/');
  });
  for (const std::string& f : created)
    if (::rmdir(f.c_str()) == 0) report.removed.push_back(f);  // a link or a folder in use stays
}

}  // namespace

std::vector<std::string> ProductMenuFolders(const InstallRecord& record) {
  std::vector<std::string> folders;
  for (const std::string& e : record.entries) {
    const std::string parent = std::filesystem::path(e).parent_path().string();
    if (std::filesystem::path(parent).filename() == ProductFolderName() &&
        std::find(folders.begin(), folders.end(), parent) == folders.end())
      folders.push_back(parent);
  }
  return folders;
}

UninstallReport UninstallFolder(const std::string& folderIn) {
  UninstallReport report;
  std::string folder = folderIn;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  const Folder root = OpenFolder(folder);
  InstallRecord record;
  if (!root.ok() || !ReadRecord(root, record)) return report;
  report.recordFound = true;
  for (const std::string& f : record.files) {
    const auto [parent, name] = SplitLast(f);
    // A file below a folder that is now a link is not in the installation any more.
    RemoveFileAt(OpenFolderBelow(root, parent), name, folder + "/" + f, report);
  }
  // Desktop entries only where the installer writes them; the product's menu subfolder goes
  // once its entries are gone.
  const std::vector<std::string> places = ShortcutFolders();
  for (const std::string& e : record.entries) {
    if (!IsInstallerEntry(e)) continue;
    const std::filesystem::path entry(e);
    RemoveFileAt(OpenFolder(entry.parent_path().string()), entry.filename().string(), e, report);
  }
  for (const std::string& e : record.entries) {
    const std::filesystem::path place = std::filesystem::path(e).parent_path();
    if (place.filename() != ProductFolderName() ||
        std::find(places.begin(), places.end(), place.string()) == places.end())
      continue;
    const Folder menu = OpenFolder(place.parent_path().string());
    if (menu.ok() && ::unlinkat(menu.fd(), place.filename().c_str(), AT_REMOVEDIR) == 0)
      report.removed.push_back(place.string());
  }
  // Folders deepest first; one that still holds something (the user's own files) stays.
  std::vector<std::string> folders = record.folders;
  std::stable_sort(folders.begin(), folders.end(), [](const std::string& a, const std::string& b) {
    return std::count(a.begin(), a.end(), '/') > std::count(b.begin(), b.end(), '/');
  });
  for (const std::string& f : folders) RemoveFolderAt(root, f, folder + "/" + f, report);
  RemoveCreatedFolders(record, report);
  RemoveFileAt(root, kInstallRecordFile, folder + "/" + kInstallRecordFile, report);
  if (::rmdir(folder.c_str()) == 0) report.removed.push_back(folder);
  return report;
}

std::string ProgramFolder() {
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : exe.parent_path().string();
}
