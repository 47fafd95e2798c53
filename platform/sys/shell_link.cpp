#include "platform/sys/shell_link.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>

#include "platform/sys/atomic_file.h"
#include "platform/sys/codepage.h"
#include "platform/sys/mbcs.h"

namespace sys {
namespace {

std::string AsUtf8(std::string_view text) { return IsUtf8(text) ? std::string(text) : GbkToUtf8(text); }

// The file-level escapes of a desktop entry's string values.
std::string EscapeValue(std::string_view value) {
  std::string out;
  // Readers drop the blanks after "=": a leading one is written as "\s".
  if (!value.empty() && value.front() == ' ') {
    out += "\\s";
    value.remove_prefix(1);
  }
  for (const char c : value) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default: out.push_back(c);
    }
  }
  return out;
}

std::string UnescapeValue(std::string_view value) {
  std::string out;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] != '\\' || i + 1 == value.size()) {
      out.push_back(value[i]);
      continue;
    }
    const char c = value[++i];
    out.push_back(c == 's' ? ' ' : c == 'n' ? '\n' : c == 't' ? '\t' : c == 'r' ? '\r' : c);
  }
  return out;
}

// One word of a Windows command line that SplitCommandLine gives back unchanged: quoted when it
// is empty or holds a blank or a quote.
std::string CommandLineWord(const std::string& word) {
  if (!word.empty() && word.find_first_of(" \t\"") == std::string::npos) return word;
  return QuotedCommandLineWord(word);
}

bool IsExecutableFile(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

std::string FindInPath(const std::string& program) {
  const char* env = std::getenv("PATH");
  std::stringstream list(env ? env : "/usr/local/bin:/usr/bin:/bin");
  std::string dir;
  while (std::getline(list, dir, ':')) {
    if (dir.empty()) continue;
    std::string candidate = dir + "/" + program;
    if (IsExecutableFile(candidate)) return candidate;
  }
  return program;
}

// The launchers the reader looks through: "env NAME=value ... program" and the shell form below.
bool IsEnvWord(const std::string& word) { return word == "env" || word == "/usr/bin/env"; }
bool IsShellWord(const std::string& word) { return word == "sh" || word == "/bin/sh" || word == "/usr/bin/sh"; }

// "sh -c 'exec "$0" "$@"' program arguments..." starts exactly the program with its arguments. It
// names a program whose path has a "%": GLib looks for the Exec line's first word before it
// turns "%%" into "%", so that word must be one it finds (env cannot be: it would take a path
// with a "=" for a variable).
constexpr char kShellStart[] = "exec \"$0\" \"$@\"";

bool StartsShellForm(const std::vector<std::string>& words) {
  return words.size() >= 4 && IsShellWord(words[0]) && words[1] == "-c" && words[2] == kShellStart;
}

std::string StemOf(const std::string& path) {
  std::string name = path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
  const std::string ext = kShortcutExtension;
  if (name.size() > ext.size() && name.compare(name.size() - ext.size(), ext.size(), ext) == 0)
    name.resize(name.size() - ext.size());
  return name;
}

}  // namespace

std::string QuotedCommandLineWord(const std::string& word) {
  std::string out = "\"";
  for (std::size_t i = 0; i < word.size(); ++i) {
    std::size_t n = 0;
    while (i < word.size() && word[i] == '\\') ++n, ++i;
    if (i == word.size()) {
      out.append(2 * n, '\\');
      break;
    }
    if (word[i] == '"') {
      out.append(2 * n + 1, '\\');
    } else {
      out.append(n, '\\');
    }
    out.push_back(word[i]);
  }
  out.push_back('"');
  return out;
}

std::vector<std::string> SplitCommandLine(std::string_view line) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i == line.size()) break;
    std::string word;
    bool quoted = false;
    for (; i < line.size() && (quoted || (line[i] != ' ' && line[i] != '\t')); ++i) {
      if (line[i] == '\\') {
        // Backslashes are literal unless they precede a quote: 2n of them then give n and a
        // quote that counts, 2n + 1 give n and a literal quote.
        std::size_t n = 0;
        while (i < line.size() && line[i] == '\\') ++n, ++i;
        if (i < line.size() && line[i] == '"') {
          word.append(n / 2, '\\');
          if (n % 2) {
            word.push_back('"');
            continue;
          }
          quoted = !quoted;
          continue;
        }
        word.append(n, '\\');
        --i;
        continue;
      }
      if (line[i] == '"') quoted = !quoted;
      else word.push_back(line[i]);
    }
    words.push_back(word);
  }
  return words;
}

std::string ExecLine(const std::vector<std::string>& words) {
  std::string exec;
  for (const auto& word : words) {
    if (!exec.empty()) exec.push_back(' ');
    const bool plain = !word.empty() && word.find_first_of(" \t\n\"'\\><~|&;$*?#()`%=") == std::string::npos;
    if (plain) {
      exec += word;
      continue;
    }
    exec.push_back('"');
    for (const char c : word) {
      if (c == '"' || c == '`' || c == '$' || c == '\\') exec.push_back('\\');
      if (c == '%') exec.push_back('%');
      exec.push_back(c);
    }
    exec.push_back('"');
  }
  return exec;
}

std::vector<std::string> ParseExecLine(std::string_view exec) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < exec.size()) {
    while (i < exec.size() && (exec[i] == ' ' || exec[i] == '\t')) ++i;
    if (i == exec.size()) break;
    std::string word;
    bool fieldCode = false;
    while (i < exec.size() && exec[i] != ' ' && exec[i] != '\t') {
      if (exec[i] == '"') {
        for (++i; i < exec.size() && exec[i] != '"'; ++i) {
          if (i + 1 < exec.size() && (exec[i] == '\\' || (exec[i] == '%' && exec[i + 1] == '%'))) ++i;
          word.push_back(exec[i]);
        }
        ++i;
      } else if (exec[i] == '%' && i + 1 < exec.size()) {
        if (exec[i + 1] == '%') word.push_back('%');
        else fieldCode = true;
        i += 2;
      } else {
        word.push_back(exec[i++]);
      }
    }
    if (!(fieldCode && word.empty())) words.push_back(word);
  }
  return words;
}

bool SaveShellLink(const std::string& path, const ShellLink& link, std::string_view name) {
  const std::vector<std::string> arguments = SplitCommandLine(link.arguments);
  std::vector<std::string> program = {link.target};
  program.insert(program.end(), arguments.begin(), arguments.end());
  std::vector<std::string> words;
  if (link.target.find('%') != std::string::npos) {
    words = {"sh", "-c", kShellStart};
  } else if (IsEnvWord(link.target) || StartsShellForm(program)) {
    // A link that starts a launcher itself keeps it behind one, or the reader would look through it.
    words = {"env"};
  }
  words.insert(words.end(), program.begin(), program.end());
  std::string text = "[Desktop Entry]\nType=Application\n";
  text += "Name=" + EscapeValue(AsUtf8(name.empty() ? StemOf(path) : std::string(name))) + "\n";
  if (!link.description.empty()) text += "Comment=" + EscapeValue(AsUtf8(link.description)) + "\n";
  text += "Exec=" + EscapeValue(ExecLine(words)) + "\n";
  if (!link.workingDirectory.empty()) text += "Path=" + EscapeValue(link.workingDirectory) + "\n";
  if (!link.icon.empty()) text += "Icon=" + EscapeValue(link.icon) + "\n";
  text += "Terminal=false\n";
  return UpdateFile(path, text, 0755);  // the log-on entry, written again at every login
}

bool LoadShellLink(const std::string& path, ShellLink& link) {
  std::string text;
  if (!ReadWholeFile(path, text)) return false;
  std::istringstream in(text);
  std::string line, type, exec;
  ShellLink found;
  bool inEntry = false;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    if (line[0] == '[') {
      inEntry = line == "[Desktop Entry]";
      continue;
    }
    const auto eq = line.find('=');
    if (!inEntry || eq == std::string::npos) continue;
    std::string key = line.substr(0, eq);
    while (!key.empty() && key.back() == ' ') key.pop_back();
    std::string value = line.substr(eq + 1);
    while (!value.empty() && value.front() == ' ') value.erase(0, 1);
    value = UnescapeValue(value);
    if (key == "Type") type = value;
    else if (key == "Exec") exec = value;
    else if (key == "Path") found.workingDirectory = value;
    else if (key == "Comment") found.description = value;
    else if (key == "Icon") found.icon = value;
  }
  if (type != "Application") return false;
  std::vector<std::string> words = ParseExecLine(exec);
  // "env NAME=value ... program" and the shell form: the program is what starts.
  std::size_t first = 0;
  if (StartsShellForm(words)) {
    first = 3;
  } else if (!words.empty() && IsEnvWord(words[0])) {
    first = 1;
    while (first < words.size() && words[first].find('=') != std::string::npos && words[first][0] != '/') ++first;
  }
  if (first >= words.size() || words[first].empty()) return false;
  found.target = words[first].find('/') == std::string::npos ? FindInPath(words[first]) : words[first];
  std::vector<std::string> rest(words.begin() + static_cast<std::ptrdiff_t>(first) + 1, words.end());
  for (const auto& w : rest) {
    if (!found.arguments.empty()) found.arguments.push_back(' ');
    found.arguments += CommandLineWord(w);
  }
  link = found;
  return true;
}

}  // namespace sys
