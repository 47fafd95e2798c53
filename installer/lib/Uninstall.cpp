#include "installer/lib/Uninstall.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <utility>

#include "installer/lib/FolderFd.h"
#include "installer/lib/InstallPackage.h"
#include "installer/lib/InstallRecord.h"
#include "installer/lib/Shortcuts.h"
#include "platform/inet/cookie_store.h"
#include "platform/sys/data_protection.h"
#include "platform/sys/registry.h"
#include "platform/sys/shell_link.h"
#include "platform/sys/xdg_paths.h"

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

// `name` in `dir` with everything below it; nothing is followed, a link goes as a link.
void RemoveTreeAt(const Folder& dir, const std::string& name, const std::string& shown, UninstallReport& report) {
  struct stat st {};
  if (!dir.ok() || ::fstatat(dir.fd(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return;
  if (!S_ISDIR(st.st_mode)) return RemoveFileAt(dir, name, shown, report);
  const Folder sub = OpenFolderAt(dir, name);
  std::vector<std::string> names;
  const int listed = sub.ok() ? ::fcntl(sub.fd(), F_DUPFD_CLOEXEC, 0) : -1;
  if (DIR* d = listed >= 0 ? ::fdopendir(listed) : nullptr) {
    while (const dirent* e = ::readdir(d))
      if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.emplace_back(e->d_name);
    ::closedir(d);
  } else if (listed >= 0) {
    ::close(listed);
  }
  for (const std::string& n : names) RemoveTreeAt(sub, n, shown + "/" + n, report);
  if (::unlinkat(dir.fd(), name.c_str(), AT_REMOVEDIR) == 0) report.removed.push_back(shown);
  else report.failed.push_back(shown);
}

// What the client writes in its own folder as it runs, which no record lists: the remembered
// login, the quick account and nickname, the stock names, the quote program's choice, the log,
// the updater's swap file, and the picture and chat caches.
constexpr const char* kClientFiles[] = {"user.dat", "user.txt",       "password.txt", "YkNickName.txt",
                                        "log.txt",  "stockname.data", "hqconfig.ini", "temp_vqUpdate"};
constexpr const char* kClientTrees[] = {"videoPicture", "latestCoursePic", "datafile/ChatRecordData"};

void RemoveClientFiles(const Folder& root, const std::string& folder, UninstallReport& report) {
  for (const char* name : kClientFiles) RemoveFileAt(root, name, folder + "/" + name, report);
  for (const char* tree : kClientTrees) {
    const auto [parent, name] = SplitLast(tree);
    RemoveTreeAt(OpenFolderBelow(root, parent), name, folder + "/" + tree, report);
    // The folder the client made it in, when the payload had none there and it is empty now.
    if (!parent.empty()) RemoveFolderAt(root, std::string(parent), folder + "/" + std::string(parent), report);
  }
}

bool InFolder(const std::string& path, const std::string& folder) { return path.rfind(folder + "/", 0) == 0; }

constexpr char kRunKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr char kRunValue[] = "VQCLIENT";
constexpr char kAutostartEntry[] = "vqclient.desktop";

// The client's start at log-on (the Run value and the autostart entry it brings) when it starts
// this installation's updater; one that starts another installation stays.
void RemoveAutostart(const std::string& folder, UninstallReport& report) {
  sys::RegistryKey run;
  std::string command;
  if (run.Open(sys::RegistryRoot::kLocalMachine, kRunKey) && run.QueryString(kRunValue, command)) {
    const std::vector<std::string> words = sys::SplitCommandLine(command);
    if (!words.empty() && InFolder(words[0], folder) && run.DeleteValue(kRunValue))
      report.removed.push_back(std::string("HKEY_LOCAL_MACHINE\\") + kRunKey + "\\" + kRunValue);
  }
  const std::string entry = sys::AutostartFolder() + "/" + kAutostartEntry;
  sys::ShellLink link;
  if (sys::LoadShellLink(entry, link) && InFolder(link.target, folder))
    RemoveFileAt(OpenFolder(sys::AutostartFolder()), kAutostartEntry, entry, report);
}

// Whether another installation of this user is still there: one the installer listed, or one in a
// default folder (installed before the list was kept).
bool OtherInstallation(const std::string& folder) {
  std::vector<std::string> candidates = ListedInstallations();
  candidates.push_back(sys::DataHome() + "/" + ProductFolderName());
  candidates.push_back("/opt/" + ProductFolderName());
  for (const std::string& c : candidates) {
    struct stat st {};
    if (c != folder && ::lstat((c + "/" + kInstallRecordFile).c_str(), &st) == 0 && S_ISREG(st.st_mode)) return true;
  }
  return false;
}

// The user's data the client keeps beside the installations (the key that opens the remembered
// passwords, the cookies), and its folder when nothing else is left in it.
void RemoveUserData(UninstallReport& report) {
  const std::string key = sys::DataProtectionKeyFile();
  for (const std::string& path : {key, inet::CookieStoreFile()}) {
    const auto [parent, name] = SplitLast(path);
    RemoveFileAt(OpenFolder(std::string(parent)), name, path, report);
  }
  const std::string data(SplitLast(key).first);
  if (::rmdir(data.c_str()) == 0) report.removed.push_back(data);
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
  RemoveClientFiles(root, folder, report);
  // Folders deepest first; one that still holds something (the user's own files) stays.
  std::vector<std::string> folders = record.folders;
  std::stable_sort(folders.begin(), folders.end(), [](const std::string& a, const std::string& b) {
    return std::count(a.begin(), a.end(), '/') > std::count(b.begin(), b.end(), '/');
  });
  for (const std::string& f : folders) RemoveFolderAt(root, f, folder + "/" + f, report);
  RemoveCreatedFolders(record, report);
  RemoveAutostart(folder, report);
  ListInstallation(folder, false);
  if (!OtherInstallation(folder)) RemoveUserData(report);
  RemoveFileAt(root, kInstallRecordFile, folder + "/" + kInstallRecordFile, report);
  if (::rmdir(folder.c_str()) == 0) report.removed.push_back(folder);
  return report;
}

std::string ProgramFolder() {
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : exe.parent_path().string();
}
