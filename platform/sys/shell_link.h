// Shortcuts (the shell links of the programs) as XDG desktop entries: a link file is a
// ".desktop" file in the desktop or applications folder, and its target is the program that its
// Exec line starts. Paths are bytes as the file system has them; the display texts given (name,
// description) may be GBK and are written as UTF-8, which desktop entries require.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sys {

// What a link file name ends with here, where Windows has ".lnk".
inline constexpr char kShortcutExtension[] = ".desktop";

struct ShellLink {
  std::string target;            // the program
  std::string arguments;         // Windows-style command-line text after the program
  std::string workingDirectory;  // Path=
  std::string description;       // Comment=
  std::string icon;              // Icon=
};

// Writes the entry; its Name is the file name without ".desktop" (or `name` when given).
bool SaveShellLink(const std::string& path, const ShellLink& link, std::string_view name = {});
// A target whose path has a "%" is started through "sh -c 'exec "$0" "$@"'", which GLib loads (it
// looks for the first word before it expands "%%"); a target the reader would look through (env,
// or sh in that form) is written behind "env". Any other target is the Exec line's first word.
// Reads an application entry; false for a file that is no such entry or starts nothing. A
// program named without a folder is looked up in PATH; "env VAR=x program" and the sh form above
// start the program.
bool LoadShellLink(const std::string& path, ShellLink& link);

// The words of a Windows command line ("\"C:\\a b\\x.exe\" -auto" gives two).
std::vector<std::string> SplitCommandLine(std::string_view commandLine);
// `word` in double quotes as a Windows command line writes it (a quote inside as \", backslashes
// doubled before a quote and at the end), so that SplitCommandLine gives it back.
std::string QuotedCommandLineWord(const std::string& word);
// An Exec value (before the file's own escaping) that starts exactly these words.
std::string ExecLine(const std::vector<std::string>& words);
// The words an Exec value starts, field codes (%f, %u, ...) dropped.
std::vector<std::string> ParseExecLine(std::string_view exec);

}  // namespace sys
