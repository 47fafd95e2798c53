// The extraction step of the installation: every entry of the payload archive below the
// installation folder, with what was written and what failed.
#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <vector>

struct InstallFailure {
  std::string what;  // the entry's name (UTF-8) or the step that failed
  int code = 0;      // ZipResult, or 0 for a step without one
};

struct InstallOutcome {
  std::vector<std::string> files;    // written, relative to the folder, in archive order
  std::vector<std::string> folders;  // every folder the entries lie in or name, relative, parents first
  std::vector<InstallFailure> failures;
  int lastResult = 0;  // the last entry's result code, as the extractor keeps it
  bool ok() const { return failures.empty(); }
};

// Called after each entry with (entries done, entries in all); it runs on the installing thread.
using InstallProgress = std::function<void(int done, int count)>;

// Extracts `archive` into `folder` (absolute, existing, UTF-8). An archive that cannot be opened
// is one failure; no entry's failure stops the others.
InstallOutcome InstallPackage(const std::string& folder, std::span<const unsigned char> archive,
                              const InstallProgress& progress = {});

// The installer's own payload (resource "ZIP" 146), empty when the program carries none.
std::span<const unsigned char> InstallerPayload();

// The product's folder name and the default installation folder: below the user's data folder,
// or /opt for root (unless VQ_INSTALL_SCOPE=user). UTF-8.
std::string ProductFolderName();
std::string DefaultInstallFolder();
bool IsSystemInstall();

// Whether a root or user install may use the folder (absolute, normal): every folder on its way
// (links resolved) is the user's or root's, and none is writable by group or others, except a
// sticky one (/tmp) above a folder of the user's own; the folder itself, when it exists, is the
// user's. False with the reason (GBK) that names the folder at fault.
bool CheckInstallFolder(const std::string& normal, std::string& why);

// The folder as the installation takes it: trailing separators removed, made absolute-normal,
// its links resolved, made (0755) step by step without following links. False with a reason (GBK)
// when it is empty, relative, the root, not UTF-8 or has a control character, fails
// CheckInstallFolder, or cannot be made or written.
bool PrepareInstallFolder(const std::string& folder, std::string& normal, std::string& why);
