/*
 * Reads and writes the chosen quote program in INI files through the Win32 profile calls, and
 * builds the chooser's list from the installed entries, the current choice and the recognised
 * names. Paths are compared only after every backslash becomes a slash, so either separator
 * matches. BelongsToProgram walks up parent processes through a callback, so it needs no process
 * API itself.
 */
#include "market/quotes/QuoteProgram.h"

#include <cstring>

#include "platform/sys/profile.h"

namespace {

std::string ReadValue(const char* section, const char* key, const char* iniPath, unsigned limit) {
  // The call returns the number of characters copied, without the terminator, and the resize trims
  // the buffer to that. Values of limit characters or more come back cut.
  std::string buffer(limit, '\0');
  const auto n = GetPrivateProfileStringA(section, key, "", buffer.data(), limit, iniPath);
  buffer.resize(n);
  return buffer;
}

// strnlen stops at the field's 512 bytes, so a field with no terminator still yields a bounded
// string.
std::string Text(const char (&field)[512]) { return std::string(field, strnlen(field, sizeof field)); }

}  // namespace

QuoteChoice ReadQuoteChoice(const char* iniPath) {
  QuoteChoice c;
  c.exe = ReadValue(kHqSection, "defaultexe", iniPath, kHqValueLimit);
  c.name = ReadValue(kHqSection, "defaultname", iniPath, kHqValueLimit);
  return c;
}

bool WriteQuoteChoice(const QuoteChoice& choice, const char* iniPath) {
  const bool exe = WritePrivateProfileStringA(kHqSection, "defaultexe", choice.exe.c_str(), iniPath);
  const bool name = WritePrivateProfileStringA(kHqSection, "defaultname", choice.name.c_str(), iniPath);
  // Both writes are always attempted. The result is true only when both succeed.
  return exe && name;
}

std::vector<std::string> RecognisedProgramNames(const char* iniPath) {
  const std::string all = ReadValue(kHqSection, "exe", iniPath, 512);
  std::vector<std::string> names;
  size_t from = 0;
  // Example: "a.exe,,b.exe" yields the parts "a.exe", "" and "b.exe", and the empty one is
  // dropped. With a trailing comma, `from` equals the size, the last part is empty and the loop
  // ends at npos.
  while (from <= all.size()) {
    const size_t comma = all.find(',', from);
    const std::string part = all.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
    if (!part.empty()) names.push_back(part);
    if (comma == std::string::npos) break;
    from = comma + 1;
  }
  return names;
}

std::string WithSlashes(std::string path) {
  for (char& c : path)
    if (c == '\\') c = '/';
  return path;
}

bool SamePath(const std::string& a, const std::string& b) { return WithSlashes(a) == WithSlashes(b); }

ProgramLocation LocateProgram(const std::string& path) {
  ProgramLocation l;
  l.path = WithSlashes(path);
  const auto slash = l.path.rfind('/');
  // A path such as "/x.exe", with its only slash first, stays not ok, as does one with no slash.
  if (slash == std::string::npos || slash == 0) return l;
  l.folder = l.path.substr(0, slash);
  l.exe = l.path.substr(slash + 1);
  l.ok = true;
  return l;
}

std::vector<QuoteProgramEntry> ChooserEntries(const std::vector<QuoteProgramEntry>& installed,
                                              const QuoteChoice& current, const std::vector<std::string>& names) {
  std::vector<QuoteProgramEntry> out;
  // The current default is prepended only when both its name and its path are set and no installed
  // target matches its path.
  if (!current.name.empty() && !current.exe.empty()) {
    bool listed = false;
    for (const auto& e : installed) listed = listed || SamePath(Text(e.target), current.exe);
    if (!listed) {
      QuoteProgramEntry mine{};
      // The entry is zero-initialised and at most size - 1 bytes are copied, so both fields stay
      // terminated.
      std::strncpy(mine.name, current.name.c_str(), sizeof mine.name - 1);
      std::strncpy(mine.target, current.exe.c_str(), sizeof mine.target - 1);
      out.push_back(mine);
    }
  }
  for (const auto& e : installed) {
    const ProgramLocation l = LocateProgram(Text(e.target));
    // A target with no usable slash is compared whole, with its slashes normalised.
    const std::string file = l.ok ? l.exe : WithSlashes(Text(e.target));
    for (const auto& n : names)
      if (file == n) {
        out.push_back(e);
        break;
      }
  }
  return out;
}

std::string ChooserRowText(const QuoteProgramEntry& entry, const QuoteChoice& current) {
  // The default's row shows the stored default name, not the entry's own name.
  if (!current.exe.empty() && SamePath(Text(entry.target), current.exe)) return current.name + "(默认)";
  return Text(entry.name);
}

bool BelongsToProgram(int windowPid, int programPid, int self, const std::function<int(int)>& parentOf) {
  if (windowPid <= 0 || programPid <= 0 || programPid == self || windowPid == self) return false;
  int pid = windowPid;
  // Generation 0 tests windowPid itself, followed by at most kAncestorLimit parent steps. With no
  // parentOf, only a direct match counts.
  for (int generation = 0; generation <= kAncestorLimit; ++generation) {
    if (pid == programPid) return true;
    if (generation == kAncestorLimit || !parentOf) break;
    pid = parentOf(pid);
    if (pid <= 0) break;
  }
  return false;
}
