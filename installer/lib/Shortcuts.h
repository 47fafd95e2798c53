// The installer's shortcuts: desktop entries that start the updater and the uninstaller, in the
// applications menu (inside the product's subfolder) and on the desktop.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/sys/shell_link.h"

struct ShellLinks {
  std::optional<sys::ShellLink> run;        // the updater
  std::optional<sys::ShellLink> uninstall;  // the uninstaller
};

enum class LinkKind { kRun, kUninstall };

// Both links for the installation folder (its trailing separators dropped).
ShellLinks PrepareShellLinks(const std::string& folder);

// Writes `kind`'s link as `fileName` (GBK, without extension) in the special folder (the
// applications menu or the desktop), inside the product's subfolder when asked; a system-wide
// install uses the system's applications folder and writes nothing on a desktop. The path
// written, empty on failure. The folders it had to make (the special folder, the subfolder) are
// added to `created`, parents first, so that the uninstaller can remove them again.
std::string CreateShortcut(int csidl, const ShellLinks& links, LinkKind kind, const char* fileName, bool inSubfolder,
                           bool system, std::vector<std::string>* created = nullptr);

// Every folder the installer may write an entry in: the product's subfolder of the user's and of
// the system's applications menus, and the user's desktop. The uninstaller removes no entry
// elsewhere.
std::vector<std::string> ShortcutFolders();

// Whether `path` is an entry the installer itself writes: "霁岚炒股" or "卸载" in a product menu
// folder, "霁岚炒股" on the desktop (UTF-8 names, ".desktop"). The uninstaller removes no other.
bool IsInstallerEntry(const std::string& path);

// The folders the installer may have had to make for its entries: each shortcut folder and the
// folders above it up to the user's home (not included) or up to the system data folder it lies
// in (included). The uninstaller removes no other folder outside the installation.
std::vector<std::string> ShortcutFolderChain();
