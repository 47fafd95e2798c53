#include "platform/sys/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace sys {
namespace {

// Flushes the folder that holds `path`, so that a rename into it survives a power loss.
void SyncFolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

}  // namespace

int CreateTempBeside(const std::string& path, std::string& temp, unsigned mode) {
  const auto slash = path.rfind('/');
  const std::size_t name = slash == std::string::npos ? 0 : slash + 1;
  temp = path.substr(0, name) + "." + path.substr(name) + ".XXXXXX";
  const int fd = mkstemp(temp.data());
  if (fd >= 0) fchmod(fd, static_cast<mode_t>(mode));
  return fd;
}

bool CommitTempFile(int fd, const std::string& temp, const std::string& path) {
  // The data must be on disk before the name points at it, or a power loss leaves an empty file
  // where the old one was; the folder is flushed so that the rename itself lasts.
  bool ok = fsync(fd) == 0;
  int error = ok ? 0 : errno;
  if (close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (ok && std::rename(temp.c_str(), path.c_str()) != 0) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    std::remove(temp.c_str());
    errno = error;
    return false;
  }
  SyncFolderOf(path);
  return true;
}

bool ReplaceFile(const std::string& path, std::string_view contents, unsigned mode) {
  std::string temp;
  const int fd = CreateTempBeside(path, temp, mode);
  if (fd < 0) return false;
  for (std::size_t done = 0; done < contents.size();) {
    const ssize_t n = write(fd, contents.data() + done, contents.size() - done);
    if (n <= 0) {
      const int error = n < 0 ? errno : EIO;
      close(fd);
      std::remove(temp.c_str());
      errno = error;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return CommitTempFile(fd, temp, path);
}

bool UpdateFile(const std::string& path, std::string_view contents, unsigned mode) {
  struct stat st {};
  std::string current;
  if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 07777) == mode &&
      static_cast<std::size_t>(st.st_size) == contents.size() && ReadWholeFile(path, current) && current == contents)
    return true;
  return ReplaceFile(path, contents, mode);
}

bool ReadWholeFile(const std::string& path, std::string& contents) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  contents = s.str();
  return true;
}

}  // namespace sys
