#include "platform/sys/process.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace sys {
namespace {

std::string ReadLink(const std::string& path) {
  char buf[4096];
  const ssize_t n = ::readlink(path.c_str(), buf, sizeof buf - 1);
  if (n <= 0) return {};
  return std::string(buf, static_cast<size_t>(n));
}

std::string FirstLine(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

std::string BaseName(std::string path) {
  // A replaced executable reads back as "<path> (deleted)".
  static const std::string kDeleted = " (deleted)";
  if (path.size() > kDeleted.size() && path.compare(path.size() - kDeleted.size(), kDeleted.size(), kDeleted) == 0)
    path.erase(path.size() - kDeleted.size());
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::vector<int> ProcessIds() {
  std::vector<int> ids;
  DIR* dir = ::opendir("/proc");
  if (!dir) return ids;
  while (dirent* e = ::readdir(dir)) {
    char* end = nullptr;
    const long id = std::strtol(e->d_name, &end, 10);
    if (end && *end == '\0' && id > 0) ids.push_back(static_cast<int>(id));
  }
  ::closedir(dir);
  std::sort(ids.begin(), ids.end());
  return ids;
}

bool Reap(int pid, bool wait) {
  int status = 0;
  for (;;) {
    const pid_t r = ::waitpid(pid, &status, wait ? 0 : WNOHANG);
    if (r == pid) return true;
    if (r < 0 && errno == EINTR) continue;
    return r < 0 && errno == ECHILD;  // not ours, or reaped already: nothing left to wait for
  }
}

}  // namespace

int StartProgram(const std::string& path, const std::vector<std::string>& argv, const std::string& folder) {
  if (path.empty() || ::access(path.c_str(), X_OK) != 0) return 0;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return 0;
  std::vector<std::string> args = argv.empty() ? std::vector<std::string>{path} : argv;
  std::vector<char*> raw;
  raw.reserve(args.size() + 1);
  for (auto& a : args) raw.push_back(a.data());
  raw.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attr);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  // Its own session: no signal meant for our terminal or process group reaches it.
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &all);
  pid_t pid = 0;
  const int rc = ::posix_spawn(&pid, path.c_str(), &actions, &attr, raw.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  return rc == 0 ? static_cast<int>(pid) : 0;
}

bool ChildRunning(int pid) {
  if (pid <= 0) return false;
  int status = 0;
  const pid_t r = ::waitpid(pid, &status, WNOHANG);
  return r == 0;
}

bool EndProgram(int pid, int graceMs) {
  if (pid <= 0 || pid == ::getpid()) return false;
  int status = 0;
  const pid_t first = ::waitpid(pid, &status, WNOHANG);
  if (first < 0) return false;  // not our child
  // The program leads its own process group: a launcher's children go with it.
  ::kill(-pid, SIGTERM);
  if (first == pid) return true;  // had exited already; its group is told all the same
  ::kill(pid, SIGTERM);
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(graceMs);
  while (std::chrono::steady_clock::now() < until) {
    const pid_t r = ::waitpid(pid, &status, WNOHANG);
    if (r == pid || (r < 0 && errno == ECHILD)) {
      ::kill(-pid, SIGKILL);  // whatever of its group still stands
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ::kill(-pid, SIGKILL);
  ::kill(pid, SIGKILL);
  return Reap(pid, true);
}

int FindProcessByExeName(const std::string& exeName) {
  if (exeName.empty()) return 0;
  for (const int id : ProcessIds()) {
    const std::string dir = "/proc/" + std::to_string(id);
    // An ended process not yet reaped is no longer running.
    const std::string stat = FirstLine(dir + "/stat");
    const auto close = stat.rfind(") ");
    if (close == std::string::npos || stat[close + 2] == 'Z' || stat[close + 2] == 'X') continue;
    std::string name;
    const std::string exe = ReadLink(dir + "/exe");
    if (!exe.empty()) name = BaseName(exe);
    else name = FirstLine(dir + "/comm");
    if (name == exeName) return id;
  }
  return 0;
}

int GetParentProcessId(int pid) {
  if (pid <= 0) return 0;
  const std::string stat = FirstLine("/proc/" + std::to_string(pid) + "/stat");
  // "pid (comm) state ppid ...": comm may hold spaces and parentheses, so read after the last ')'.
  const auto close = stat.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream rest(stat.substr(close + 1));
  std::string state;
  int ppid = 0;
  if (!(rest >> state >> ppid)) return 0;
  return ppid;
}

std::string OwnExecutablePath() { return ReadLink("/proc/self/exe"); }

bool StartProgramAfterExit(int pid, const std::string& path) {
  if (pid <= 0 || path.empty()) return false;
  // Waits while the process exists and is not a zombie, then becomes the program. The pid and the
  // path are arguments of the script, never part of its text.
  static const char kScript[] =
      "while [ -r /proc/$1/stat ]; do"
      " read -r s < /proc/$1/stat 2>/dev/null || break;"
      " case \"${s##*) }\" in Z*|X*) break;; esac;"
      " sleep 0.1;"
      " done;"
      " exec \"$2\"";
  const std::vector<std::string> argv = {"/bin/sh", "-c", kScript, "vq-restart", std::to_string(pid), path};
  char cwd[4096];
  const std::string here = ::getcwd(cwd, sizeof cwd) ? std::string(cwd) : std::string();
  const int watcher = StartProgram("/bin/sh", argv, here);
  return watcher != 0;
}

}  // namespace sys
