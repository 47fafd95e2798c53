#include "installer/lib/InstallPackage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string_view>
#include <system_error>

#include "installer/lib/FolderFd.h"
#include "installer/lib/InstallerTexts.h"
#include "installer/lib/ZipArchive.h"
#include "platform/sys/codepage.h"
#include "platform/sys/mbcs.h"
#include "platform/sys/xdg_paths.h"
#include "platform/win/resource/resource.h"

namespace {

void AddFolders(const std::string& name, bool itself, std::set<std::string>& seen, std::vector<std::string>& out) {
  std::size_t at = 0;
  for (;;) {
    const std::size_t slash = name.find('/', at);
    if (slash == std::string::npos) break;
    const std::string parent = name.substr(0, slash);
    if (seen.insert(parent).second) out.push_back(parent);
    at = slash + 1;
  }
  if (itself && seen.insert(name).second) out.push_back(name);
}

}  // namespace

InstallOutcome InstallPackage(const std::string& folder, std::span<const unsigned char> archive,
                              const InstallProgress& progress) {
  InstallOutcome outcome;
  ZipHandle* zip = archive.empty() ? nullptr : ZipOpenMemory(archive.data(), archive.size());
  if (!zip) {
    outcome.lastResult = kZipCannotOpen;
    outcome.failures.push_back({"ZIP", kZipCannotOpen});
    return outcome;
  }
  ZipEntry count;
  ZipGetEntry(zip, count, -1);
  const int n = count.index;
  std::set<std::string> seen;
  // Opened once: whatever becomes of the path while the entries are written, they land here.
  const FolderFd root = OpenFolderNoFollow(folder);
  for (int i = 0; i < n; ++i) {
    ZipEntry e;
    int result = ZipGetEntry(zip, e, i);
    if (result == kZipOk) result = ZipExtractEntryAt(zip, i, root);
    outcome.lastResult = result;
    const std::string shown = e.name.empty() ? e.storedName : e.name;
    if (result != kZipOk) {
      outcome.failures.push_back({shown.empty() ? "#" + std::to_string(i) : shown, result});
    } else if (e.attr & kZipAttrFolder) {
      AddFolders(e.name, true, seen, outcome.folders);
    } else {
      AddFolders(e.name, false, seen, outcome.folders);
      outcome.files.push_back(e.name);
    }
    if (progress) progress(i + 1, n);
  }
  ZipClose(zip);
  return outcome;
}

std::span<const unsigned char> InstallerPayload() { return win::resource::Find("ZIP", 146); }

std::string ProductFolderName() { return sys::GbkToUtf8(kProductName); }

bool IsSystemInstall() {
  // VQ_INSTALL_SCOPE=user makes a per-user install even for root (tests, containers).
  const char* scope = std::getenv("VQ_INSTALL_SCOPE");
  if (scope && std::string_view(scope) == "user") return false;
  return ::geteuid() == 0;
}

std::string DefaultInstallFolder() {
  return (IsSystemInstall() ? std::string("/opt") : sys::DataHome()) + "/" + ProductFolderName();
}

namespace {

bool WritableByOthers(const struct stat& st) { return (st.st_mode & (S_IWGRP | S_IWOTH)) != 0; }

// The existing part of `path` with its links resolved, and the missing steps below it.
bool SplitExisting(const std::string& path, std::string& existing, std::vector<std::string>& missing) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path p = path;
  while (fs::symlink_status(p, ec).type() == fs::file_type::not_found) {
    missing.insert(missing.begin(), p.filename().string());
    p = p.parent_path();
  }
  const fs::path real = fs::canonical(p, ec);
  if (ec) return false;
  existing = real.string();
  return true;
}

}  // namespace

bool CheckInstallFolder(const std::string& normal, std::string& why) {
  std::string existing;
  std::vector<std::string> missing;
  if (!SplitExisting(normal, existing, missing)) {
    why = "无法写入安装位置";
    return false;
  }
  const uid_t me = ::geteuid();
  // Every folder on the way must be ours or root's, and none that someone else may write: she could
  // put her own folder (and her own programs) in place of ours. A sticky folder (/tmp) guards a
  // folder of ours in it, but a folder the install would make there is open to the race.
  std::string at;
  std::size_t start = 0;
  for (;;) {
    const std::size_t slash = existing.find('/', start + 1);
    at = existing.substr(0, slash);
    if (at.empty()) at = "/";
    struct stat st {};
    if (::lstat(at.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
      why = "无法写入安装位置";
      return false;
    }
    const bool last = slash == std::string::npos;
    const bool installFolder = last && missing.empty();
    if (st.st_uid != me && (st.st_uid != 0 || installFolder)) {
      why = "安装位置属于其他用户: " + sys::Utf8ToGbk(at);
      return false;
    }
    if (WritableByOthers(st) && (last || !(st.st_mode & S_ISVTX))) {
      why = "安装位置可被其他用户写入: " + sys::Utf8ToGbk(at);
      return false;
    }
    if (last) break;
    start = slash;
  }
  if (::access(existing.c_str(), W_OK | X_OK) != 0) {
    why = "无法写入安装位置";
    return false;
  }
  return true;
}

bool PrepareInstallFolder(const std::string& folder, std::string& normal, std::string& why) {
  namespace fs = std::filesystem;
  std::string text = folder;
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  if (text.empty()) {
    why = "请选择安装位置";
    return false;
  }
  if (text[0] != '/') {
    why = "安装位置必须是完整路径";
    return false;
  }
  // The folder's name goes into desktop entries, which are UTF-8 and one line a value.
  bool control = false;
  for (unsigned char c : text) control = control || c < 0x20 || c == 0x7F;
  if (!sys::IsUtf8(text) || control) {
    why = "安装位置的名称含有无法使用的字符";
    return false;
  }
  std::string n = fs::path(text).lexically_normal().string();
  while (n.size() > 1 && n.back() == '/') n.pop_back();
  if (n == "/") {
    why = "不能安装到根目录";
    return false;
  }
  if (!CheckInstallFolder(n, why)) return false;
  std::string existing;
  std::vector<std::string> missing;
  if (!SplitExisting(n, existing, missing)) {
    why = "无法写入安装位置";
    return false;
  }
  // Made one step at a time below the checked folder, never through a link.
  FolderFd at = OpenFolderNoFollow(existing);
  for (const std::string& step : missing) {
    if (at.ok() && ::mkdirat(at.fd(), step.c_str(), 0755) != 0 && errno != EEXIST) at = FolderFd();
    at = OpenFolderAt(at, step);
    existing += "/" + step;
  }
  struct stat st {};
  if (!at.ok() || ::fstat(at.fd(), &st) != 0 || st.st_uid != ::geteuid() || WritableByOthers(st)) {
    why = "无法写入安装位置";
    return false;
  }
  normal = existing;
  return true;
}
