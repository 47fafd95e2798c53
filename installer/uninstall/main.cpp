// vq_Uninstall: removes the installation it lies in, after asking. "-y" removes without asking
// (scripts); without a display it asks on the terminal, and without either it removes nothing.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "installer/lib/InstallerTexts.h"
#include "installer/lib/Uninstall.h"
#include "platform/sys/codepage.h"
#include "platform/win/app.h"
#include "ui/CMbDlg.h"
#include "ui/SkinResources.h"

namespace {

// Exit code 2 when no install record was found, 1 when any file could not be removed (each one is
// named on stderr), 0 otherwise.
int Report(const UninstallReport& r) {
  if (!r.recordFound) {
    std::fprintf(stderr, "vq_Uninstall: no install record in %s\n", ProgramFolder().c_str());
    return 2;
  }
  for (const std::string& f : r.failed) std::fprintf(stderr, "vq_Uninstall: cannot remove %s\n", f.c_str());
  return r.failed.empty() ? 0 : 1;
}

class UninstallApp : public CWinApp {
 public:
  // Only OK in the skinned question box uninstalls; the second box tells whether every file went,
  // and ExitInstance hands back m_nExitCode.
  BOOL InitInstance() override {
    CreateSkinResources();
    CMbDlg ask(nullptr, TRUE);
    ask.SetText("确定要卸载霁岚炒股吗？");
    if (ask.DoModal() == IDOK) {
      const UninstallReport r = UninstallFolder(ProgramFolder());
      m_nExitCode = Report(r);
      CMbDlg done(nullptr, FALSE);
      done.SetText(m_nExitCode == 0 ? "卸载完成" : "部分文件未能删除");
      done.DoModal();
    }
    return FALSE;
  }
  int ExitInstance() override {
    DeleteSkinResources();
    return m_nExitCode;
  }
};

}  // namespace

int main(int argc, char** argv) {
  bool yes = false;
  // An argument equal to -y or --yes anywhere on the command line skips every question.
  for (int i = 1; i < argc; ++i) yes = yes || std::strcmp(argv[i], "-y") == 0 || std::strcmp(argv[i], "--yes") == 0;
  if (yes) return Report(UninstallFolder(ProgramFolder()));
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  // A variable that is set but empty counts as no display.
  if ((display && *display) || (wayland && *wayland)) {
    UninstallApp app;
    return win::RunApplication(argc, argv);
  }
  // With neither a display nor a terminal there is no one to ask, so nothing is removed and the
  // exit code is 3.
  if (!::isatty(STDIN_FILENO)) {
    std::fprintf(stderr, "vq_Uninstall: nothing removed (run with -y to remove without asking)\n");
    return 3;
  }
  // The question is GBK text, converted to UTF-8 for the terminal.
  std::printf("%s [y/N] ", sys::GbkToUtf8("确定要卸载霁岚炒股吗？").c_str());
  std::fflush(stdout);
  std::string answer;
  std::getline(std::cin, answer);
  // Only a bare y or Y confirms; an empty line (the default N) or anything else exits with 3.
  if (answer != "y" && answer != "Y") return 3;
  return Report(UninstallFolder(ProgramFolder()));
}
