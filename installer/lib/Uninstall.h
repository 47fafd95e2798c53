// Removing an installation: exactly what its install record lists (files, desktop entries, then
// the folders that are empty), the record itself, and the folder when nothing else is left in it.
#pragma once

#include <string>
#include <vector>

struct UninstallReport {
  std::vector<std::string> removed;
  std::vector<std::string> failed;  // listed, present, and not removable
  bool recordFound = false;
};

UninstallReport UninstallFolder(const std::string& folder);

struct InstallRecord;
// The product's menu folders of a record's desktop entries: what a record of an earlier version,
// which lists no made folders, had the uninstaller remove.
std::vector<std::string> ProductMenuFolders(const InstallRecord& record);

// The folder of the running program.
std::string ProgramFolder();
