/*
 * Implements the private-profile read and write calls over a file held as a list of lines. Each
 * call reads the whole file through ReadOwnFile and splits it with ReadLines. FindSection then
 * finds the section's body and FindKey finds the key within it. Reads go through Lookup, while the
 * writer edits the line list and writes it all back with ReplaceFile. Nothing is kept between
 * calls, so every call sees the file as it currently is.
 */
#include "platform/sys/profile.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sys/atomic_file.h"
#include "platform/sys/mbcs.h"
#include "platform/sys/own_file.h"

namespace {

std::string_view Trim(std::string_view s) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

std::string FilePath(const char* path) {
  std::string p = path ? path : "";
  // Backslashes outside GBK characters become slashes, so ".\x.ini" opens "./x.ini".
  sys::NormalizeSeparators(p);
  return p;
}

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

bool ReadLines(const std::string& text, std::vector<std::string>& lines) {
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    // Lines ending in CRLF lose the CR, so both kinds of line end parse the same way.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // A line ends at a NUL byte, as the text a reader hands on does: what follows it is not part
    // of the value, and a value written back reads the same.
    if (const auto nul = line.find('\0'); nul != std::string::npos) line.erase(nul);
    lines.push_back(line);
  }
  // The UTF-8 mark is removed from the first line only, so it never becomes part of a section or
  // key name; the writer adds it back.
  if (!lines.empty() && lines[0].starts_with(kUtf8Mark)) lines[0].erase(0, kUtf8Mark.size());
  // This always returns true: malformed lines do not make parsing fail, they just match nothing.
  return true;
}

// The section name of a "[name]" line, or false.
bool SectionName(std::string_view line, std::string_view& name) {
  line = Trim(line);
  if (line.empty() || line.front() != '[') return false;
  const auto close = line.find(']');
  // Without a closing ']' the rest of the line is the name, so "[abc" names abc.
  name = Trim(line.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
  return true;
}

// The key and value of a "key = value" line, or false.
bool KeyValue(std::string_view line, std::string_view& key, std::string_view& value) {
  const auto trimmed = Trim(line);
  // A line whose first non-blank character is ';' is a comment and holds no key, even if it
  // contains '='.
  if (trimmed.empty() || trimmed.front() == ';') return false;
  // The first '=' splits the line, so "a = b = c" gives key a and value "b = c".
  const auto eq = line.find('=');
  if (eq == std::string_view::npos) return false;
  key = Trim(line.substr(0, eq));
  value = Trim(line.substr(eq + 1));
  return true;
}

// Index of the first line of the section's body and one past its last line; false when missing.
// Names are matched without their surrounding blanks, as the file's own are read.
bool FindSection(const std::vector<std::string>& lines, std::string_view section, std::size_t& begin,
                 std::size_t& end) {
  section = Trim(section);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string_view name;
    if (SectionName(lines[i], name) && sys::EqualsNoCase(name, section)) {
      begin = i + 1;
      end = begin;
      while (end < lines.size() && !SectionName(lines[end], name)) ++end;
      return true;
    }
  }
  return false;
}

bool FindKey(const std::vector<std::string>& lines, std::size_t begin, std::size_t end, std::string_view key,
             std::size_t& at, std::string_view& value) {
  key = Trim(key);
  // The first matching key in the body wins.
  for (std::size_t i = begin; i < end; ++i) {
    std::string_view k;
    if (KeyValue(lines[i], k, value) && sys::EqualsNoCase(k, key)) {
      at = i;
      return true;
    }
  }
  return false;
}

bool Lookup(const char* section, const char* key, const char* path, std::string& value) {
  if (!section || !key) return false;
  std::string text;
  std::vector<std::string> lines;
  // A missing, refused or unreadable file gives no value, so the caller falls back to its default.
  if (!sys::ReadOwnFile(FilePath(path), text) || !ReadLines(text, lines)) return false;
  std::size_t begin, end, at;
  std::string_view v;
  if (!FindSection(lines, section, begin, end) || !FindKey(lines, begin, end, key, at, v)) return false;
  // One pair of matching quotes is removed, so "abc" in double quotes gives abc. A lone quote, or
  // quotes that do not match, stay as they are.
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) v = v.substr(1, v.size() - 2);
  value = std::string(v);
  return true;
}

}  // namespace

std::uint32_t GetPrivateProfileStringA(const char* section, const char* key, const char* defaultValue, char* buffer,
                                       std::uint32_t size, const char* path) {
  // With no room even for the terminating zero, nothing is written and 0 is returned.
  if (!buffer || size == 0) return 0;
  std::string value;
  if (!Lookup(section, key, path, value)) {
    // The default loses its trailing blanks only; leading ones are part of it.
    std::string_view def = defaultValue ? defaultValue : "";
    while (!def.empty() && def.back() == ' ') def.remove_suffix(1);
    value = std::string(def);
  }
  // For example, value hello with size 4 copies hel, puts the zero at buffer[3] and returns 3.
  const std::size_t n = std::min<std::size_t>(value.size(), size - 1);
  std::memcpy(buffer, value.data(), n);
  buffer[n] = '\0';
  return static_cast<std::uint32_t>(n);
}

int GetPrivateProfileIntA(const char* section, const char* key, int defaultValue, const char* path) {
  std::string value;
  // A key that is present but empty gives the default; a value such as abc gives 0.
  if (!Lookup(section, key, path, value) || value.empty()) return defaultValue;
  std::size_t i = 0;
  while (i < value.size() && std::isspace(static_cast<unsigned char>(value[i]))) ++i;
  bool negative = false;
  if (i < value.size() && (value[i] == '-' || value[i] == '+')) negative = value[i++] == '-';
  int base = 10;
  // 0x is recognised only right after the optional sign, so "-0x1A" reads as 26 and becomes -26.
  if (i + 1 < value.size() && value[i] == '0' && (value[i + 1] == 'x' || value[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  std::uint32_t result = 0;  // wraps like the 32-bit original
  for (; i < value.size(); ++i) {
    const char c = value[i];
    int digit;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (base == 16 && std::isxdigit(static_cast<unsigned char>(c))) digit = std::tolower(c) - 'a' + 10;
    else break;
    // Overflow wraps modulo 2^32, and the final cast to int keeps the same bit pattern.
    result = result * static_cast<std::uint32_t>(base) + static_cast<std::uint32_t>(digit);
  }
  return static_cast<int>(negative ? 0u - result : result);
}

bool WritePrivateProfileStringA(const char* sectionName, const char* keyName, const char* value, const char* path) {
  if (!sectionName) return false;
  // The section and key are stored trimmed, the same way they are matched when looked up.
  const std::string section(Trim(sectionName));
  const std::optional<std::string> key = keyName ? std::optional<std::string>(Trim(keyName)) : std::nullopt;
  const std::string file = FilePath(path);
  std::string text;
  std::vector<std::string> lines;
  // A missing or unreadable file starts as no lines, with text left empty.
  if (sys::ReadOwnFile(file, text)) ReadLines(text, lines);
  // New files get Windows line ends, as the shipped ones have; a file keeps its own.
  const std::string eol =
      text.find('\n') != std::string::npos && text.find("\r\n") == std::string::npos ? "\n" : "\r\n";

  std::size_t begin = 0, end = 0;
  // begin and end are meaningful only when hasSection is true.
  const bool hasSection = FindSection(lines, section, begin, end);
  if (!key) {
    // A null key removes the section header at begin - 1 together with its whole body. When no
    // such section exists, the lines are left unchanged.
    if (hasSection)
      lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(begin - 1),
                  lines.begin() + static_cast<std::ptrdiff_t>(end));
  } else if (!hasSection) {
    // Removing a key from a section that does not exist writes nothing and still counts as
    // success.
    if (!value) return true;
    // A new section goes at the end of the file, written as [section] followed by key=value with
    // no spaces.
    lines.push_back("[" + section + "]");
    lines.push_back(*key + "=" + value);
  } else {
    std::size_t at;
    std::string_view old;
    if (FindKey(lines, begin, end, *key, at, old)) {
      // An existing key line is rewritten as key=value using the caller's spelling of the key,
      // which drops the old line's spacing.
      if (value) lines[at] = *key + "=" + value;
      else lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(at));
    } else if (value) {
      // A new key goes after the body's last non-blank line, so blank lines before the next
      // section stay in place. For example, a body of a=1 followed by a blank line becomes a=1,
      // the new key, then the blank line.
      std::size_t last = end;
      while (last > begin && Trim(lines[last - 1]).empty()) --last;
      lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(last), *key + "=" + value);
    }
  }

  // A file that starts with a UTF-8 mark keeps it.
  std::string out(text.starts_with(kUtf8Mark) ? kUtf8Mark : std::string_view());
  // Every line, including the last, ends with the chosen line end.
  for (const auto& line : lines) out += line + eol;
  // The lines are written back even when nothing changed, and the result of ReplaceFile is the
  // result of the call.
  return sys::ReplaceFile(file, out);
}
