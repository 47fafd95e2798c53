// vq_Install: installs the client from the archive it carries.
#include "installer/lib/InstallerApp.h"

Cvq_InstallApp theApp;

int main(int argc, char** argv) {
  // Auto mode shows no window at all, so it needs no display.
  if (IsAutoModeCommandLine(argc, argv)) return RunAutoInstall();
  return win::RunApplication(argc, argv);
}
