// The installer's application object: the user's choice, and the two ways it runs: with its
// window, or in auto mode ("admin" anywhere in the command line) with no window at all.
#pragma once

#include <string>

#include "installer/lib/InstallerWindows.h"
#include "platform/win/app.h"

class Cvq_InstallApp : public CWinAppEx, public InstallState {
 public:
  Cvq_InstallApp();
  BOOL InitInstance() override;
  int ExitInstance() override;
};

// "admin" anywhere in the command line, the program path included.
bool IsAutoModeCommandLine(int argc, char** argv);

// Auto mode: installs into the default folder on this thread, makes the shortcuts (the desktop
// one too), sends both reports, starts nothing. 0 when everything was written; 1 otherwise (what
// failed goes to standard error).
int RunAutoInstall();
