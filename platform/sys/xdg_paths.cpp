/*
 * Works out the user's home and XDG base folders from the environment, with the password database
 * and the XDG defaults as fallbacks; DesktopFolder also reads XDG_DESKTOP_DIR from user-dirs.dirs
 * under ConfigHome.
 */
#include "platform/sys/xdg_paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>

#include "platform/sys/atomic_file.h"

namespace sys {
namespace {

// An unset variable and one set to the empty string both give "", so callers treat both as unset.
std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v && *v ? v : "";
}

// Only absolute folders count; the rules say to ignore relative ones.
std::string AbsoluteOr(const std::string& value, const std::string& fallback) {
  return !value.empty() && value.front() == '/' ? value : fallback;
}

}  // namespace

std::string HomeFolder() {
  std::string home = Env("HOME");
  if (home.empty()) {
    passwd pw{}, *result = nullptr;
    char buf[4096];
    if (getpwuid_r(getuid(), &pw, buf, sizeof buf, &result) == 0 && result && result->pw_dir) home = result->pw_dir;
  }
  while (home.size() > 1 && home.back() == '/') home.pop_back();
  return home;
}

std::string ConfigHome() { return AbsoluteOr(Env("XDG_CONFIG_HOME"), HomeFolder() + "/.config"); }

std::string DataHome() { return AbsoluteOr(Env("XDG_DATA_HOME"), HomeFolder() + "/.local/share"); }

std::string CacheHome() { return AbsoluteOr(Env("XDG_CACHE_HOME"), HomeFolder() + "/.cache"); }

std::vector<std::string> DataDirs() {
  std::vector<std::string> dirs;
  std::stringstream list(Env("XDG_DATA_DIRS"));
  std::string dir;
  // Entries are split on ":"; trailing slashes are trimmed but "/" itself is kept, and empty or
  // relative entries are dropped, so "/opt/share/::rel" gives just "/opt/share".
  while (std::getline(list, dir, ':')) {
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    if (!dir.empty() && dir.front() == '/') dirs.push_back(dir);
  }
  if (dirs.empty()) dirs = {"/usr/local/share", "/usr/share"};
  return dirs;
}

std::string DesktopFolder() {
  const std::string home = HomeFolder();
  std::string text;
  if (ReadWholeFile(ConfigHome() + "/user-dirs.dirs", text)) {
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
      const std::string key = "XDG_DESKTOP_DIR=";
      // Only a line starting exactly with the key counts; the first one whose value ends up
      // absolute wins.
      if (line.compare(0, key.size(), key) != 0) continue;
      std::string value = line.substr(key.size());
      if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
      // One surrounding quote pair is stripped first, then "$HOME/Bureau" becomes the home folder
      // plus "/Bureau".
      if (value.compare(0, 5, "$HOME") == 0) value = home + value.substr(5);
      if (!value.empty() && value.front() == '/') return value;
    }
  }
  return home + "/Desktop";
}

}  // namespace sys
