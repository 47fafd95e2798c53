/*
 * Builds, saves and reads the install record. The record is line-based text: key=value pairs under
 * [Uninstall], then one item per line under [Files], [Folders], [Entries] and [Created]. Save
 * skips any key, value or item that has a control byte, so every item stays on one line. Parse
 * clears the record first and keeps only the list lines that pass their section's check.
 * RegisterUninstaller fills the values through SetValue, which replaces a key in place. Other
 * helpers read the user number and the version text, and keep this user's list of installation
 * folders in a registry value.
 */
#include "installer/lib/InstallRecord.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <fstream>
#include <sstream>

#include "installer/lib/InstallerSettings.h"
#include "installer/lib/InstallerTexts.h"
#include "installer/lib/ZipArchive.h"
#include "platform/sys/atomic_file.h"
#include "platform/sys/codepage.h"
#include "platform/sys/mbcs.h"
#include "platform/sys/registry.h"
#include "platform/sys/shell_link.h"

namespace {

// Control bytes are those below 0x20 plus DEL; such bytes would split or corrupt a line.
bool HasControl(const std::string& s) {
  for (unsigned char c : s)
    if (c < 0x20 || c == 0x7F) return true;
  return false;
}

// A path is accepted only when SanitizeEntryName succeeds and leaves it unchanged. Any path that
// would need rewriting is rejected, not altered.
bool SafeRelative(const std::string& path) {
  std::string clean;
  return SanitizeEntryName(path, clean) && clean == path;
}

// An absolute desktop entry of one of the names the installer writes.
bool SafeEntry(const std::string& path) {
  // With no slash, rfind gives npos and npos + 1 wraps to 0, so the whole path is taken as the
  // name.
  const std::string name = path.substr(path.rfind('/') + 1);
  const bool ours = name == sys::GbkToUtf8(kRunLinkFile) + sys::kShortcutExtension ||
                    name == sys::GbkToUtf8(kUninstallLinkFile) + sys::kShortcutExtension;
  // Only a middle "/../" step needs the search, because a trailing "/.." leaves the name "..",
  // which is never one of ours.
  return !path.empty() && path[0] == '/' && ours && path.find("/../") == std::string::npos && !HasControl(path);
}

// An absolute folder without "." or ".." steps, doubled or trailing separators, never the root.
bool SafeCreatedFolder(const std::string& path) {
  // A size under 2 rejects both "" and "/".
  if (path.size() < 2 || path[0] != '/' || path.back() == '/' || HasControl(path)) return false;
  // The end is clamped to size so the last step, which has no slash after it, is checked too.
  // Example: "/opt//x" gives "opt", then an empty step at start 5, and fails.
  for (std::size_t start = 1; start <= path.size();) {
    const std::size_t end = std::min(path.find('/', start), path.size());
    const std::string step = path.substr(start, end - start);
    if (step.empty() || step == "." || step == "..") return false;
    start = end + 1;
  }
  return true;
}

// A command of one word in double quotes, as desktop entries quote: \", \`, \$ and \\ escaped.
std::string Quoted(const std::string& path) {
  std::string out = "\"";
  for (char c : path) {
    // Escapes the four characters that keep a special meaning inside double quotes.
    if (c == '"' || c == '`' || c == '$' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

}  // namespace

// Linear search that returns the first match. The pointer goes stale once `values` grows.
const std::string* InstallRecord::Find(const std::string& name) const {
  for (const auto& [k, v] : values)
    if (k == name) return &v;
  return nullptr;
}

bool InstallRecord::Save(const std::string& path) const {
  // The sections are always written in this fixed order, and Parse reads them in the same form.
  std::string text = "[Uninstall]\n";
  for (const auto& [k, v] : values)
    if (!HasControl(k) && !HasControl(v)) text += k + "=" + v + "\n";
  text += "[Files]\n";
  for (const auto& f : files)
    if (!HasControl(f)) text += f + "\n";
  text += "[Folders]\n";
  for (const auto& f : folders)
    if (!HasControl(f)) text += f + "\n";
  text += "[Entries]\n";
  for (const auto& e : entries)
    if (!HasControl(e)) text += e + "\n";
  text += "[Created]\n";
  for (const auto& f : created)
    if (!HasControl(f)) text += f + "\n";
  // The file is written with mode 0644.
  return sys::ReplaceFile(path, text, 0644);
}

bool InstallRecord::Load(const std::string& path) {
  std::string text;
  return sys::ReadWholeFile(path, text) && Parse(text);
}

bool InstallRecord::Parse(const std::string& text) {
  *this = InstallRecord{};
  std::istringstream in(text);
  std::string line, section;
  bool any = false;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    // Any bracketed line starts a section. Lines under a section name Parse does not know are
    // ignored.
    if (line.front() == '[' && line.back() == ']') {
      section = line;
      // The result depends only on whether an [Uninstall] header appears, even if that section is
      // empty.
      any = any || section == "[Uninstall]";
      // Separates a record whose [Created] list is empty from a record with no [Created] list at
      // all.
      createdListed = createdListed || section == "[Created]";
      continue;
    }
    if (section == "[Uninstall]") {
      const std::size_t eq = line.find('=');
      // Splits at the first '=', so a value may itself contain '='. Lines with no '=' are dropped.
      // A repeated key is kept twice, and Find returns the first copy.
      if (eq != std::string::npos) values.emplace_back(line.substr(0, eq), line.substr(eq + 1));
    } else if (section == "[Files]") {
      if (SafeRelative(line)) files.push_back(line);
    } else if (section == "[Folders]") {
      if (SafeRelative(line)) folders.push_back(line);
    } else if (section == "[Entries]") {
      if (SafeEntry(line)) entries.push_back(line);
    } else if (section == "[Created]") {
      if (SafeCreatedFolder(line)) created.push_back(line);
    }
  }
  return any;
}

namespace {

// Overwrites the first matching key in place, keeping its position, or appends the pair at the
// end.
void SetValue(InstallRecord& record, const std::string& k, const std::string& v) {
  for (auto& [key, old] : record.values)
    if (key == k) {
      old = v;
      return;
    }
  record.values.emplace_back(k, v);
}

}  // namespace

int SetUninstallValue(InstallRecord& record, const char* value, const char* name) {
  // A null value or name, or an empty name, sets nothing. An empty value is allowed.
  if (!value || !name || !*name) return 0;
  SetValue(record, sys::GbkToUtf8(name), sys::GbkToUtf8(value));
  return 1;
}

void RegisterUninstaller(InstallRecord& record, const std::string& folder, bool system) {
  const std::string uninstaller = folder + "/" + kUninstallerProgram;
  SetUninstallValue(record, kProductName, "DisplayName");
  SetUninstallValue(record, InstallerSettings::Get().publisher.c_str(), "Publisher");
  // Paths are the file system's bytes already.
  SetValue(record, "UninstallString", Quoted(uninstaller));
  // The icon path is stored unquoted, unlike UninstallString.
  SetValue(record, "DisplayIcon", uninstaller);
  SetValue(record, "InstallLocation", folder);
  char version[32];
  // The result is ignored: on failure the buffer is all zeros, so `v` ends up empty.
  ReadVersionText(folder, version);
  // strnlen is needed because a full 32-byte read leaves no terminator in the buffer.
  std::string v(version, strnlen(version, sizeof version));
  while (!v.empty() && (v.back() == '\r' || v.back() == '\n' || v.back() == ' ')) v.pop_back();
  // Text that is not valid UTF-8 is treated as GBK and converted.
  SetValue(record, "DisplayVersion", sys::IsUtf8(v) ? v : sys::GbkToUtf8(v));
  SetUninstallValue(record, system ? "system" : "user", "Scope");
}

int ReadUserNumber(char (&buffer)[260]) {
  // Zeroing first supplies the terminator, since at most 259 bytes are copied.
  std::memset(buffer, 0, sizeof buffer);
  sys::RegistryKey key;
  if (!key.Open(sys::RegistryRoot::kCurrentUser, "Software\\VQ\\DRNWB")) return 0;
  std::uint32_t type = 0;
  std::string data;
  if (!key.Query("ykno", type, data) || type != sys::kRegSz) return 0;
  while (!data.empty() && data.back() == '\0') data.pop_back();
  // The check uses >= so one byte is left for the terminator; data of 260 bytes is rejected.
  if (data.size() >= sizeof buffer) return 0;
  std::memcpy(buffer, data.data(), data.size());
  return 1;
}

// Returns 0 for "0", for any non-digit and for values above INT_MAX. Example: "2147483648" passes
// INT_MAX on its last digit and gives 0. n stays at most INT_MAX before each multiply, so long
// long cannot overflow.
int UserNumberOf(const char* text) {
  if (!text || !*text) return 0;
  long long n = 0;
  for (const char* p = text; *p; ++p) {
    if (*p < '0' || *p > '9') return 0;
    n = n * 10 + (*p - '0');
    if (n > INT_MAX) return 0;
  }
  return static_cast<int>(n);
}

bool ReadVersionText(const std::string& folder, char (&version)[32]) {
  std::memset(version, 0, sizeof version);
  // A short file leaves the rest of the buffer zero. A short read still returns true.
  std::ifstream in(folder + "/version.data", std::ios::binary);
  if (!in) return false;
  in.read(version, sizeof version);
  return true;
}

namespace {

constexpr char kInstallationsKey[] = "Software\\VQ\\Installations";

}  // namespace

// A missing key or value gives an empty list. Lines not starting with '/' are skipped.
std::vector<std::string> ListedInstallations() {
  sys::RegistryKey key;
  std::string text;
  std::vector<std::string> folders;
  if (!key.Open(sys::RegistryRoot::kCurrentUser, kInstallationsKey) || !key.QueryString("Folders", text))
    return folders;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line))
    if (!line.empty() && line[0] == '/') folders.push_back(line);
  return folders;
}

// Empty text or text with control bytes changes nothing, which keeps the one-folder-a-line format
// intact.
void ListInstallation(const std::string& folder, bool listed) {
  if (folder.empty() || HasControl(folder)) return;
  std::vector<std::string> folders = ListedInstallations();
  // Removes every copy first, so the folder is listed at most once, and listing it again moves it
  // to the end.
  std::erase(folders, folder);
  if (listed) folders.push_back(folder);
  std::string text;
  for (const std::string& f : folders) text += f + "\n";
  sys::RegistryKey key;
  // If the key cannot be created, the list is left unchanged without any report.
  if (key.Create(sys::RegistryRoot::kCurrentUser, kInstallationsKey)) key.SetString("Folders", text);
}
