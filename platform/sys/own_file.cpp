/*
 * Opens files and judges each one only after it is open, with fstat on the descriptor, so the file
 * that is checked is the file that is then read or appended to. OwnerProblem holds the owner and
 * write-permission rules, which ForeignFileProblem and ForeignFolderProblem apply after their type
 * test. Checked applies them to an open descriptor. On refusal, Refuse closes the descriptor,
 * reports once through SayRefused and sets EACCES. OpenOwnStream and ReadOwnFile are built on
 * OpenOwnFile and OpenOwnFileToAppend.
 */
#include "platform/sys/own_file.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <mutex>
#include <set>

#include "platform/sys/debug_output.h"

namespace sys {
namespace {

std::string OwnerProblem(const struct stat& st, bool groupToo) {
  // Files owned by root or by this process's effective user count as the user's own. Any other
  // owner is refused before the permission bits are looked at.
  if (st.st_uid != 0 && st.st_uid != geteuid())
    return "belongs to another user (uid " + std::to_string(st.st_uid) + ")";
  if (st.st_mode & S_IWOTH) return "can be written by other users";
  // Group write is refused only when the caller asks for it with groupToo; write by others is
  // always refused.
  if (groupToo && (st.st_mode & S_IWGRP)) return "can be written by its group";
  return {};
}

// Refused with its reason said, and errno set for the caller.
int Refuse(int fd, const std::string& path, const std::string& why) {
  if (fd >= 0) ::close(fd);
  SayRefused(path, why);
  errno = EACCES;
  return -1;
}

// The opened file, checked; a link also by its own owner.
int Checked(int fd, const std::string& path, bool viaLink) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return Refuse(fd, path, "cannot be examined");
  std::string why = ForeignFileProblem(st);
  // When a link was followed, the target passes fstat, and then the link itself must also belong
  // to root or to this user. The link's permission bits are not checked.
  if (why.empty() && viaLink) {
    struct stat link {};
    if (::lstat(path.c_str(), &link) != 0) why = "cannot be examined";
    else if (link.st_uid != 0 && link.st_uid != geteuid())
      why = "is a link of another user (uid " + std::to_string(link.st_uid) + ")";
  }
  if (!why.empty()) return Refuse(fd, path, why);
  // Opened without waiting (a pipe in its place would have stopped the reader); reads block again.
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

}  // namespace

std::string ForeignFileProblem(const struct stat& st, bool groupToo) {
  if (!S_ISREG(st.st_mode)) return "is not a plain file";
  return OwnerProblem(st, groupToo);
}

std::string ForeignFolderProblem(const struct stat& st, bool groupToo) {
  if (!S_ISDIR(st.st_mode)) return "is not a folder";
  return OwnerProblem(st, groupToo);
}

void SayRefused(const std::string& path, const std::string& why) {
  static std::mutex mutex;
  static std::set<std::string> said;
  {
    std::lock_guard<std::mutex> lock(mutex);
    // The key is the path and the reason together, so the same file refused for a new reason is
    // reported again. The lock covers only the set, not the writing.
    if (!said.insert(path + "\n" + why).second) return;
  }
  // program_invocation_short_name is glibc's short program name.
  const std::string line = std::string(program_invocation_short_name) + ": " + path + " not used: it " + why + "\n";
  // Always on stderr, where a start from a shell shows it; the debugger output has it too.
  if (DebugOutputEnabled()) {
    OutputDebugStringA(line.c_str());
  } else {
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
  }
}

int OpenOwnFile(const std::string& path) {
  // O_NONBLOCK keeps open from waiting on a FIFO placed where the file should be. O_NOFOLLOW makes
  // a final symlink fail with ELOOP instead of being followed.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
  if (fd >= 0) return Checked(fd, path, false);
  // Only ELOOP, meaning the last path part is a link, leads to a second try; every other error
  // returns with its errno unchanged.
  if (errno != ELOOP) return -1;
  fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  // This time the link is followed, and Checked also checks who owns the link.
  return fd < 0 ? -1 : Checked(fd, path, true);
}

int OpenOwnFileToAppend(const std::string& path, unsigned mode) {
  // mode is used only when the file is created, and the process umask still applies to it.
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW,
                        static_cast<mode_t>(mode));
  if (fd >= 0) return Checked(fd, path, false);
  // A link is refused for appending no matter who owns it.
  return errno == ELOOP ? Refuse(-1, path, "is a link") : -1;
}

std::FILE* OpenOwnStream(const std::string& path, const char* mode) {
  // Any mode that starts with 'a' appends; every other mode, including null, opens for reading.
  const bool append = mode && mode[0] == 'a';
  const int fd = append ? OpenOwnFileToAppend(path) : OpenOwnFile(path);
  if (fd < 0) return nullptr;
  std::FILE* f = ::fdopen(fd, mode);
  // When fdopen fails, the descriptor still belongs to this code, so it is closed here.
  if (!f) ::close(fd);
  return f;
}

bool ReadOwnFile(const std::string& path, std::string& contents, std::size_t maxBytes) {
  const int fd = OpenOwnFile(path);
  if (fd < 0) return false;
  std::string out;
  char buffer[16384];
  bool ok = true;
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
      out.append(buffer, static_cast<std::size_t>(n));
      // The size is checked after each append, so up to one buffer more than maxBytes is read
      // before giving up. Exactly maxBytes bytes still succeed.
      if (out.size() > maxBytes) {
        ok = false;
        break;
      }
    } else if (n < 0 && errno == EINTR) {
      // A read interrupted by a signal is retried.
      continue;
    } else {
      ok = n == 0;
      break;
    }
  }
  ::close(fd);
  // On any failure, contents keeps its earlier value.
  if (ok) contents = std::move(out);
  return ok;
}

}  // namespace sys
