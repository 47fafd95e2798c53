// The whole installation after the folder is chosen, in its order: extraction and the install
// record, the TCP report, the menu entries, the user number, the desktop entry, the HTTP report.
// It blocks; the progress page runs it on a worker thread, auto mode on the main thread.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "comm/util/ClientIdentity.h"
#include "installer/lib/InstallPackage.h"
#include "installer/lib/InstallRecord.h"

struct InstallJob {
  std::string folder;  // prepared (PrepareInstallFolder), UTF-8
  bool desktopIcon = true;
  bool system = false;         // a root install: system menu, no desktop entry
  ClientIdentity identity{};   // of the installer's own folder
  std::string downloadSource;  // config.ini [DownLoadSource] source of the installer's own folder
  std::span<const unsigned char> payload;
};

struct InstallResult {
  InstallOutcome extraction;
  InstallRecord record;
  bool recordSaved = false;
  bool tcpReported = false;
  bool httpReported = false;
  std::vector<std::string> links;  // desktop entries written
  // Everything the user must know of: every entry that failed and a record that was not saved.
  bool ok() const { return extraction.ok() && recordSaved; }
  // One GBK line per failure, for the finish page.
  std::vector<std::string> Problems() const;
};

InstallResult RunInstallation(const InstallJob& job, const InstallProgress& progress = {});

// Reads the identity and the download source from .\config.ini of the current folder.
void ReadInstallerConfig(ClientIdentity& identity, std::string& downloadSource);

// Starts the updater of the folder (working folder = the folder, no arguments). Tests replace the
// start; an empty function goes back to starting the program.
bool StartUpdater(const std::string& folder);
void SetUpdaterStarter(std::function<bool(const std::string& program, const std::string& folder)> starter);
