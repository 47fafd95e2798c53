/*
 * Keeps a registry as one text file per root. Every call loads the whole file into a list of keys
 * and their values. Changes go through Modify, which holds an flock on a companion .lock file
 * while it loads, edits and saves. A RegistryKey only remembers its root, its path parts and
 * whether it opened; Query reloads the file on each call. Setting or deleting the VQCLIENT value
 * of the machine Run key also writes or removes an autostart desktop entry.
 */
#include "platform/sys/registry.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <system_error>

#include "platform/sys/atomic_file.h"
#include "platform/sys/mbcs.h"
#include "platform/sys/shell_link.h"
#include "platform/sys/xdg_paths.h"

namespace sys {
namespace {

struct Value {
  std::string name;
  // A value read from the file takes the stored type; kRegSz is only the starting value.
  std::uint32_t type = kRegSz;
  std::string data;
};

struct Key {
  // Find matches without regard to case, so the spelling kept is the one from the Create call that
  // first made the key.
  std::vector<std::string> path;  // as first written
  std::vector<Value> values;
};

using Hive = std::vector<Key>;

// Empty parts are dropped, so "A\\B/" and "A/B" both give the same two parts.
std::vector<std::string> SplitPath(std::string_view text) {
  std::string path(text);
  NormalizeSeparators(path);  // "\\" to "/", sparing GBK trail bytes
  std::vector<std::string> parts;
  std::stringstream in(path);
  std::string part;
  while (std::getline(in, part, '/'))
    if (!part.empty()) parts.push_back(part);
  return parts;
}

bool SamePath(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (!EqualsNoCase(a[i], b[i])) return false;
  return true;
}

bool Below(const std::vector<std::string>& key, const std::vector<std::string>& top) {
  if (key.size() < top.size()) return false;
  // A key counts as below itself, because a prefix of equal length is the whole path.
  return SamePath(std::vector<std::string>(key.begin(), key.begin() + static_cast<std::ptrdiff_t>(top.size())), top);
}

// Bytes that would break the line format become %XX.
std::string Escape(std::string_view s) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    // Escaping '[' and ']' keeps a value line from looking like a key line. Escaping '/' keeps key
    // parts apart, '=' stops a name from ending early, and control bytes cannot split a line. ':'
    // needs no escape because the type before it is all digits. For example, a=b becomes a%3Db.
    if (c < 0x20 || c == 0x7F || ch == '%' || ch == '=' || ch == '[' || ch == ']' || ch == '/' || ch == '\\') {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 0xF]);
    } else {
      out.push_back(ch);
    }
  }
  return out;
}

std::string Unescape(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    // A '%' that is not followed by two hex digits is kept as it is, so "%4" at the end stays
    // "%4".
    if (s[i] == '%' && i + 2 < s.size() && std::isxdigit(static_cast<unsigned char>(s[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(s[i + 2]))) {
      out.push_back(static_cast<char>(std::strtoul(std::string(s.substr(i + 1, 2)).c_str(), nullptr, 16)));
      i += 2;
    } else {
      out.push_back(s[i]);
    }
  }
  return out;
}

std::string HivePath(RegistryRoot root) {
  return RegistryFolder() + (root == RegistryRoot::kCurrentUser ? "/HKEY_CURRENT_USER.reg" : "/HKEY_LOCAL_MACHINE.reg");
}

// Format: "[a/b/c]" lines open a key (parts escaped), "name=type:data" lines hold its values.
Hive Load(RegistryRoot root) {
  Hive hive;
  std::string text;
  // A missing or unreadable file gives an empty hive.
  if (!ReadWholeFile(HivePath(root), text)) return hive;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    // Key lines are recognised only when no blanks surround the brackets.
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
      Key key;
      std::stringstream parts(line.substr(1, line.size() - 2));
      std::string part;
      while (std::getline(parts, part, '/'))
        if (!part.empty()) key.path.push_back(Unescape(part));
      hive.push_back(std::move(key));
      continue;
    }
    const auto eq = line.find('=');
    // The colon is searched for from the '=' onward, so the type is whatever lies between them.
    const auto colon = line.find(':', eq == std::string::npos ? 0 : eq);
    // Value lines that come before any key line, or that lack either separator, are dropped.
    if (hive.empty() || eq == std::string::npos || colon == std::string::npos) continue;
    Value v;
    v.name = Unescape(line.substr(0, eq));
    // A type that is not made of digits reads as 0.
    v.type = static_cast<std::uint32_t>(std::strtoul(line.substr(eq + 1, colon - eq - 1).c_str(), nullptr, 10));
    v.data = Unescape(line.substr(colon + 1));
    hive.back().values.push_back(std::move(v));
  }
  return hive;
}

bool Save(RegistryRoot root, const Hive& hive) {
  std::string text;
  // Every key is written, including empty ones, so a key made by Create survives even without
  // values.
  for (const auto& key : hive) {
    text += "[";
    for (std::size_t i = 0; i < key.path.size(); ++i) {
      if (i) text += '/';
      text += Escape(key.path[i]);
    }
    text += "]\n";
    for (const auto& v : key.values)
      text += Escape(v.name) + "=" + std::to_string(v.type) + ":" + Escape(v.data) + "\n";
  }
  std::error_code ec;
  std::filesystem::create_directories(RegistryFolder(), ec);
  return UpdateFile(HivePath(root), text, 0600);  // a value set again as it was costs no write
}

Key* Find(Hive& hive, const std::vector<std::string>& path) {
  // The first key with a matching path wins.
  for (auto& key : hive)
    if (SamePath(key.path, path)) return &key;
  return nullptr;
}

// Runs `change` on the hive under an exclusive lock that other processes respect too.
bool Modify(RegistryRoot root, const std::function<bool(Hive&)>& change) {
  std::error_code ec;
  std::filesystem::create_directories(RegistryFolder(), ec);
  const std::string lockPath = HivePath(root) + ".lock";
  // The lock lives in a file of its own, so holding it does not depend on the hive file.
  const int fd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  // Load runs while the lock is held, so the load-edit-save sequences of two processes never
  // interleave and neither loses the other's change.
  flock(fd, LOCK_EX);
  Hive hive = Load(root);
  // When the change returns false, nothing is saved.
  const bool ok = change(hive) && Save(root, hive);
  flock(fd, LOCK_UN);
  close(fd);
  return ok;
}

bool IsRunKey(RegistryRoot root, const std::vector<std::string>& path, std::string_view name) {
  // Only this path under the local machine root, with the name VQCLIENT in any case, is mirrored
  // into autostart.
  static const std::vector<std::string> run = SplitPath("Software\\Microsoft\\Windows\\CurrentVersion\\Run");
  return root == RegistryRoot::kLocalMachine && SamePath(path, run) && EqualsNoCase(name, "VQCLIENT");
}

std::string AutostartEntryPath() { return AutostartFolder() + "/vqclient.desktop"; }

// The login writes the updater's quoted path and " -auto": the entry starts exactly that.
void WriteAutostart(std::string_view commandLine) {
  const auto words = SplitCommandLine(commandLine);
  // An empty command line writes no entry.
  if (words.empty()) return;
  ShellLink link;
  link.target = words[0];
  // The arguments are the words after the program, as the same splitting found them (a quote in
  // the program's path must not end it).
  for (std::size_t i = 1; i < words.size(); ++i) link.arguments += (i > 1 ? " " : "") + QuotedCommandLineWord(words[i]);
  std::error_code ec;
  std::filesystem::create_directories(AutostartFolder(), ec);
  // The entry goes to vqclient.desktop in the autostart folder, which is created first.
  SaveShellLink(AutostartEntryPath(), link, "VQCLIENT");
}

}  // namespace

std::string RegistryFolder() {
  const char* dir = std::getenv("VQ_REGISTRY_DIR");
  // VQ_REGISTRY_DIR overrides the folder only when it is set and not empty.
  if (dir && *dir) return dir;
  return ConfigHome() + "/vqClient";
}

std::string AutostartFolder() { return ConfigHome() + "/autostart"; }

bool RegistryKey::Open(RegistryRoot root, std::string_view path) {
  Hive hive = Load(root);
  const auto parts = SplitPath(path);
  // An empty path opens the root without reading the file; any other path must already exist, and
  // Open never creates it.
  open_ = parts.empty() || Find(hive, parts) != nullptr;
  root_ = root;
  path_ = parts;
  return open_;
}

bool RegistryKey::Create(RegistryRoot root, std::string_view path) {
  const auto parts = SplitPath(path);
  // Every missing prefix is added, so creating A\B also creates A. When all the keys already
  // exist, nothing is added but the hive is still saved.
  const bool ok = parts.empty() || Modify(root, [&](Hive& hive) {
                    for (std::size_t n = 1; n <= parts.size(); ++n) {
                      std::vector<std::string> prefix(parts.begin(), parts.begin() + static_cast<std::ptrdiff_t>(n));
                      if (!Find(hive, prefix)) hive.push_back(Key{prefix, {}});
                    }
                    return true;
                  });
  // The root and path are set even on failure, with open_ left false so later calls refuse.
  open_ = ok;
  root_ = root;
  path_ = parts;
  return ok;
}

bool RegistryKey::Query(std::string_view name, std::uint32_t& type, std::string& data) const {
  if (!open_) return false;
  // The file is reloaded on every call, so a key deleted since Open makes the query fail. type and
  // data are left unchanged on failure.
  Hive hive = Load(root_);
  const Key* key = Find(hive, path_);
  if (!key) return false;
  for (const auto& v : key->values) {
    if (EqualsNoCase(v.name, name)) {
      type = v.type;
      data = v.data;
      return true;
    }
  }
  return false;
}

bool RegistryKey::QueryString(std::string_view name, std::string& value) const {
  std::uint32_t type;
  // The stored type is not checked, so the data of a value of any type is returned.
  return Query(name, type, value);
}

bool RegistryKey::Set(std::string_view name, std::uint32_t type, std::string_view data) {
  if (!open_) return false;
  const bool ok = Modify(root_, [&](Hive& hive) {
    Key* key = Find(hive, path_);
    if (!key) return false;  // deleted since it was opened
    auto it = std::find_if(key->values.begin(), key->values.end(),
                           [&](const Value& v) { return EqualsNoCase(v.name, name); });
    // A new value keeps the caller's spelling of the name. An existing value keeps its stored
    // spelling, and only its type and data change.
    if (it == key->values.end()) it = key->values.insert(key->values.end(), Value{std::string(name), type, {}});
    it->type = type;
    it->data = std::string(data);
    return true;
  });
  // Autostart is updated only after a string value has been saved successfully.
  if (ok && type == kRegSz && IsRunKey(root_, path_, name)) WriteAutostart(data);
  return ok;
}

bool RegistryKey::DeleteValue(std::string_view name) {
  if (!open_) return false;
  bool found = false;
  const bool ok = Modify(root_, [&](Hive& hive) {
    Key* key = Find(hive, path_);
    if (!key) return false;
    const auto before = key->values.size();
    std::erase_if(key->values, [&](const Value& v) { return EqualsNoCase(v.name, name); });
    found = key->values.size() != before;
    // Returning false when nothing matched also skips the save.
    return found;
  });
  // ok is true only when a value matched, so the autostart entry is removed only when the value
  // existed.
  if (ok && IsRunKey(root_, path_, name)) std::remove(AutostartEntryPath().c_str());
  return ok && found;
}

bool DeleteRegistryKey(RegistryRoot root, std::string_view path) {
  const auto parts = SplitPath(path);
  // An empty path is refused because every key lies below the root, so all of them would be
  // erased.
  if (parts.empty()) return false;
  bool found = false;
  const bool ok = Modify(root, [&](Hive& hive) {
    const auto before = hive.size();
    // The key and every key beneath it are removed, matched by path prefix without regard to case.
    std::erase_if(hive, [&](const Key& k) { return Below(k.path, parts); });
    found = hive.size() != before;
    return found;
  });
  return ok && found;
}

}  // namespace sys
