/*
 * Runs the installation steps in a fixed order and collects each outcome in an InstallResult
 * instead of stopping at the first failure. An install record already in the folder is merged into
 * the new one, so the uninstaller still knows older files, entries and created folders. The record
 * is saved right after extraction and again at the end. Starting the updater goes through a
 * replaceable function and otherwise spawns the program.
 */
#include "installer/lib/RunInstallation.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>

#include "installer/lib/InstallerSettings.h"
#include "installer/lib/InstallerTexts.h"
#include "installer/lib/Reports.h"
#include "installer/lib/Shortcuts.h"
#include "installer/lib/Uninstall.h"
#include "installer/lib/ZipArchive.h"
#include "platform/sys/codepage.h"
#include "platform/sys/profile.h"
#include "platform/sys/special_folders.h"

extern char** environ;

namespace {

// A function-local static, so the starter exists before its first use. While it is empty,
// StartUpdater spawns the real program.
std::function<bool(const std::string&, const std::string&)>& Starter() {
  static std::function<bool(const std::string&, const std::string&)> starter;
  return starter;
}

// What an earlier installation into the folder wrote stays listed, so that the uninstaller also
// removes the files a newer payload no longer carries.
void AddMissing(std::vector<std::string>& to, const std::vector<std::string>& from) {
  for (const std::string& item : from)
    if (std::find(to.begin(), to.end(), item) == to.end()) to.push_back(item);
}

void SaveRecord(const InstallJob& job, InstallResult& r) {
  r.recordSaved = r.record.Save(job.folder + "/" + kInstallRecordFile);
}

}  // namespace

std::vector<std::string> InstallResult::Problems() const {
  std::vector<std::string> lines;
  for (const InstallFailure& f : extraction.failures)
    lines.push_back(sys::Utf8ToGbk(f.what) + ": " + ZipResultText(f.code));
  if (!recordSaved) lines.push_back("安装记录: 无法写入");
  return lines;
}

InstallResult RunInstallation(const InstallJob& job, const InstallProgress& progress) {
  InstallResult r;
  InstallRecord earlier;
  // Only a record that loads marks this as a reinstall, and only then are the earlier lists merged
  // below.
  const bool reinstall = earlier.Load(job.folder + "/" + kInstallRecordFile);
  r.extraction = InstallPackage(job.folder, job.payload, progress);
  r.record.files = r.extraction.files;
  r.record.folders = r.extraction.folders;
  if (reinstall) {
    AddMissing(r.record.files, earlier.files);
    AddMissing(r.record.folders, earlier.folders);
  }
  RegisterUninstaller(r.record, job.folder, job.system);
  SaveRecord(job, r);  // before anything else, so the uninstaller finds what was written
  if (r.recordSaved) ListInstallation(job.folder, true);

  r.tcpReported = ReportSetupBySocket(job.folder, job.identity);
  const ShellLinks links = PrepareShellLinks(job.folder);
  std::vector<std::string> created;
  for (auto [kind, name] :
       {std::pair{LinkKind::kRun, kRunLinkFile}, std::pair{LinkKind::kUninstall, kUninstallLinkFile}}) {
    const std::string path = CreateShortcut(sys::kCsidlPrograms, links, kind, name, true, job.system, &created);
    if (!path.empty()) r.links.push_back(path);
  }
  char number[260];
  // Zero means no user number; SetupReportUrl then sends an empty ykUserNo.
  const int user = ReadUserNumber(number) ? UserNumberOf(number) : 0;
  if (job.desktopIcon) {
    const std::string path =
        CreateShortcut(sys::kCsidlDesktopDirectory, links, LinkKind::kRun, kRunLinkFile, false, job.system, &created);
    if (!path.empty()) r.links.push_back(path);
  }
  r.httpReported = ReportSetupByHttp(job.identity, user, job.downloadSource.c_str());
  r.record.entries = r.links;
  r.record.created = created;
  if (reinstall) {
    AddMissing(r.record.entries, earlier.entries);
    // If the earlier record did not list its created folders, they are taken from
    // ProductMenuFolders of that record.
    AddMissing(r.record.created, earlier.createdListed ? earlier.created : ProductMenuFolders(earlier));
  }
  // Saves again with the entries and created folders only if the first save worked; the result of
  // this save then replaces recordSaved.
  if (r.recordSaved) SaveRecord(job, r);
  return r;
}

void ReadInstallerConfig(ClientIdentity& identity, std::string& downloadSource) {
  ReadClientIdentity(identity, InstallerSettings::Get().updateHost);
  char source[513] = {};
  // The relative path reads config.ini of the current working folder; the default applies when the
  // file or the key is missing.
  GetPrivateProfileStringA("DownLoadSource", "source", kDefaultDownloadSource, source, sizeof source, ".\\config.ini");
  downloadSource = source;
}

void SetUpdaterStarter(std::function<bool(const std::string& program, const std::string& folder)> starter) {
  Starter() = std::move(starter);
}

bool StartUpdater(const std::string& folder) {
  const std::string program = folder + "/" + kUpdaterProgram;
  if (Starter()) return Starter()(program, folder);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child runs with the installation folder as its working folder, and argv holds only the
  // program name.
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  std::string arg0 = kUpdaterProgram;
  char* argv[] = {arg0.data(), nullptr};
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  // True means only that the spawn started; the child is not waited for.
  return rc == 0;
}
