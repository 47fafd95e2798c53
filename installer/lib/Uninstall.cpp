#include "installer/lib/Uninstall.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "installer/lib/InstallPackage.h"
#include "installer/lib/InstallRecord.h"

namespace {

// A listed file or entry: removed when it is a file or a link (never followed); a folder in its
// place is left alone.
void RemoveFile(const std::string& path, UninstallReport& report) {
  struct stat st{};
  if (::lstat(path.c_str(), &st) != 0) return;  // already gone
  if (S_ISDIR(st.st_mode) || ::unlink(path.c_str()) != 0) report.failed.push_back(path);
  else report.removed.push_back(path);
}

// The folders the installation made outside its folder, deepest first, each only when nothing is
// left in it; a folder it did not make is never removed. A record of an earlier version lists
// none: the product's menu folder goes once its entries are gone, as it did then.
void RemoveCreatedFolders(const InstallRecord& record, UninstallReport& report) {
  std::vector<std::string> created = record.createdListed ? record.created : ProductMenuFolders(record);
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
  const std::string recordPath = folder + "/" + kInstallRecordFile;
  InstallRecord record;
  if (!record.Load(recordPath)) return report;
  report.recordFound = true;
  for (const std::string& f : record.files) RemoveFile(folder + "/" + f, report);
  for (const std::string& e : record.entries) RemoveFile(e, report);
  // Folders deepest first; one that still holds something (the user's own files) stays.
  std::vector<std::string> folders = record.folders;
  std::stable_sort(folders.begin(), folders.end(), [](const std::string& a, const std::string& b) {
    return std::count(a.begin(), a.end(), '/') > std::count(b.begin(), b.end(), '/');
  });
  for (const std::string& f : folders) {
    const std::string path = folder + "/" + f;
    if (::rmdir(path.c_str()) == 0) report.removed.push_back(path);
  }
  RemoveCreatedFolders(record, report);
  RemoveFile(recordPath, report);
  if (::rmdir(folder.c_str()) == 0) report.removed.push_back(folder);
  return report;
}

std::string ProgramFolder() {
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : exe.parent_path().string();
}
