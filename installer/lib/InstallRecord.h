// The install record: what the uninstall registration holds (display name, publisher, the
// uninstall command, icon, folder, version, scope) and the manifest of every file, folder and
// desktop entry the installation wrote. It lies in the installation folder; the uninstaller
// removes exactly what it lists.
#pragma once

#include <string>
#include <utility>
#include <vector>

inline constexpr char kInstallRecordFile[] = "install-record.ini";

struct InstallRecord {
  std::vector<std::pair<std::string, std::string>> values;  // in the order set, UTF-8
  std::vector<std::string> files;                           // relative to the folder
  std::vector<std::string> folders;                         // relative to the folder, parents first
  std::vector<std::string> entries;                         // absolute paths of desktop entries
  // Absolute paths of the folders outside the installation folder that the installation made
  // (the applications folder, the product's menu folder, the desktop folder), parents first.
  std::vector<std::string> created;
  bool createdListed = false;  // the record has that list (records of earlier versions have none)

  const std::string* Find(const std::string& name) const;
  // Writes the record, replacing an older one in one step; false on failure.
  bool Save(const std::string& path) const;
  // Reads a record; false when the file is missing or not a record. Manifest lines that could
  // point outside the folder (or, for entries, at anything but a desktop entry of a name the
  // installer writes) are dropped.
  bool Load(const std::string& path);
  // The same from the record's text.
  bool Parse(const std::string& text);
};

// Sets one value of the registration (GBK text as the program holds it; stored as UTF-8). 1 when set; 0 when
// either text is missing or the name is empty. A value set again replaces the old one.
int SetUninstallValue(InstallRecord& record, const char* value, const char* name);

// The four values of the registration, in their order: DisplayName, Publisher, UninstallString
// (the uninstaller's command, quoted), DisplayIcon; then the folder, version and scope.
void RegisterUninstaller(InstallRecord& record, const std::string& folder, bool system);

// HKEY_CURRENT_USER "Software\VQ\DRNWB" value "ykno" into the buffer. 1 when it is there as a
// text that fits; 0 when the key or the value is missing, not a text, or too long.
int ReadUserNumber(char (&buffer)[260]);
// The user number a "ykno" text gives: its decimal value when it is digits only, not "0" and fits
// a positive int; otherwise 0 (reported as empty).
int UserNumberOf(const char* text);

// The first 32 bytes of version.data in the folder, zero-filled; false when it cannot be read.
bool ReadVersionText(const std::string& folder, char (&version)[32]);

// The installations of this user, as the installer lists them (HKEY_CURRENT_USER
// "Software\VQ\Installations" value "Folders", one folder a line), so that the uninstaller of one
// knows whether another still uses what they share (the data key, the cookies).
std::vector<std::string> ListedInstallations();
// Adds the folder to the list, or takes it off.
void ListInstallation(const std::string& folder, bool listed);
