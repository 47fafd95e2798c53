/*
 * Runs the installer either in its window or without one. InitInstance makes the skin resources,
 * shows the main dialog modally, then returns FALSE so the framework goes straight to
 * ExitInstance, which frees them. RunAutoInstall builds the same InstallJob that the progress page
 * builds, but runs it on the calling thread.
 */
#include "installer/lib/InstallerApp.h"

#include <cstdio>
#include <cstring>

#include "installer/lib/InstallPackage.h"
#include "installer/lib/RunInstallation.h"
#include "platform/sys/codepage.h"
#include "ui/SkinResources.h"

Cvq_InstallApp::Cvq_InstallApp() : CWinAppEx("vq_Install") {
  m_bDesktopIcon = 1;
  m_bRunAfter = 0;
}

BOOL Cvq_InstallApp::InitInstance() {
  CWinAppEx::InitInstance();
  CreateSkinResources();
  Cvq_InstallDlg dlg(*this);
  m_pMainWnd = &dlg;
  dlg.DoModal();
  m_pMainWnd = nullptr;
  return FALSE;
}

int Cvq_InstallApp::ExitInstance() {
  DeleteSkinResources();
  return CWinAppEx::ExitInstance();
}

bool IsAutoModeCommandLine(int argc, char** argv) {
  std::string line;
  for (int i = 0; i < argc; ++i) {
    if (i) line += ' ';
    line += argv[i];
  }
  // Plain substring match: an argument such as "administrator", or a program path that contains
  // "admin", also selects auto mode.
  return line.find("admin") != std::string::npos;
}

int RunAutoInstall() {
  InstallJob job;
  std::string why;
  // The default folder is computed again for the message, so the text shown is the folder that was
  // asked for.
  if (!PrepareInstallFolder(DefaultInstallFolder(), job.folder, why)) {
    std::fprintf(stderr, "vq_Install: %s: %s\n", DefaultInstallFolder().c_str(), sys::GbkToUtf8(why).c_str());
    return 1;
  }
  job.desktopIcon = true;
  job.system = IsSystemInstall();
  ReadInstallerConfig(job.identity, job.downloadSource);
  job.payload = InstallerPayload();
  const InstallResult result = RunInstallation(job);
  for (const std::string& line : result.Problems())
    std::fprintf(stderr, "vq_Install: %s\n", sys::GbkToUtf8(line).c_str());
  // Any problem makes the exit status 1.
  return result.ok() ? 0 : 1;
}
