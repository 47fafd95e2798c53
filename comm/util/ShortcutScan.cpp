/*
 * Gathers every file under four special folders and keeps those whose path holds the shortcut
 * extension. It reads each kept file's target with one ShellLinkReader, reused for all files. The
 * name and target are cut into fixed 512-byte fields. Entries stay in scan order, and a later
 * shortcut with a target already listed is dropped.
 */
#include "comm/util/ShortcutScan.h"

#include <algorithm>
#include <cstring>

#include "comm/util/FileUtil.h"
#include "platform/sys/codepage.h"
#include "platform/sys/mbcs.h"
#include "platform/sys/special_folders.h"

namespace {

// The zero-fill comes first and at most 511 bytes are copied, so the field always ends in a zero.
// The cut counts bytes, not characters.
void CopyCut(char (&out)[512], const std::string& text) {
  std::memset(out, 0, sizeof out);
  std::memcpy(out, text.data(), std::min(text.size(), sizeof out - 1));
}

}  // namespace

void ShellLinkReader::Open(const std::string& path) {
  path_ = path;
  link_ = {};
  ok_ = sys::LoadShellLink(path, link_);
}

std::string ShellLinkReader::Target() const { return ok_ ? link_.target : std::string(); }

void ShellLinkReader::Release() {
  ok_ = false;
  link_ = {};
  path_.clear();
}

void ScanShortcuts(std::vector<QuoteProgramEntry>& list) {
  list.clear();
  std::vector<FileRecord> files;
  for (const int csidl :
       {sys::kCsidlDesktop, sys::kCsidlCommonDesktopDirectory, sys::kCsidlCommonPrograms, sys::kCsidlPrograms})
    for (const auto& folder : sys::SpecialFolderPaths(csidl)) ListFilesRecursive(folder, files);

  const std::string ext = sys::kShortcutExtension;
  ShellLinkReader reader;
  for (const auto& file : files) {
    std::string path = file.path;
    const auto at = path.find(ext);
    // The extension may occur anywhere in the path, but not at its very start.
    if (path.size() < 5 || at == std::string::npos || at == 0) continue;
    sys::NormalizeSeparators(path);
    const auto slash = path.rfind('/');
    if (slash == std::string::npos || slash == 0) continue;

    std::string name = path.substr(slash + 1);
    // Every occurrence of the extension is removed from the name, not only the last one.
    for (auto p = name.find(ext); p != std::string::npos; p = name.find(ext)) name.erase(p, ext.size());
    // File names are the file system's UTF-8; the chooser shows GBK.
    if (sys::IsUtf8(name)) name = sys::Utf8ToGbk(name);

    // Open resets the reader before loading, so a failed load makes Target return "" instead of
    // the previous file's target.
    reader.Open(path);
    std::string target = reader.Target();
    sys::NormalizeSeparators(target);
    const auto targetSlash = target.find('/', 1);
    // A target needs a '/' after its first character, so the empty target of a failed read is
    // skipped here.
    if (target.size() < 2 || targetSlash == std::string::npos) continue;
    QuoteProgramEntry entry{};
    CopyCut(entry.name, name);
    CopyCut(entry.target, target);
    // Duplicates are judged on the stored, possibly cut target; the first shortcut found in folder
    // order names the entry.
    const bool known = std::any_of(
        list.begin(), list.end(), [&](const QuoteProgramEntry& e) { return std::strcmp(e.target, entry.target) == 0; });
    if (known) continue;
    list.push_back(entry);
  }
  reader.Release();
}
