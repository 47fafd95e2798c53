#include "installer/lib/InstallPackage.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string_view>
#include <system_error>

#include "installer/lib/InstallerTexts.h"
#include "installer/lib/ZipArchive.h"
#include "platform/sys/codepage.h"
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
  for (int i = 0; i < n; ++i) {
    ZipEntry e;
    int result = ZipGetEntry(zip, e, i);
    if (result == kZipOk) result = ZipExtractEntry(zip, i, folder);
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
  std::string n = fs::path(text).lexically_normal().string();
  while (n.size() > 1 && n.back() == '/') n.pop_back();
  if (n == "/") {
    why = "不能安装到根目录";
    return false;
  }
  std::error_code ec;
  fs::create_directories(n, ec);
  if (!fs::is_directory(n, ec) || ::access(n.c_str(), W_OK | X_OK) != 0) {
    why = "无法写入安装位置";
    return false;
  }
  normal = n;
  return true;
}
