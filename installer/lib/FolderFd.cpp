/*
 * Opens folders one step at a time with openat and O_NOFOLLOW, so a link at any step makes the
 * walk fail. Each step's descriptor replaces the one before it, and because move assignment swaps,
 * the old descriptor is closed along with the discarded temporary.
 */
#include "installer/lib/FolderFd.h"

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

}  // namespace

FolderFd::~FolderFd() {
  if (fd_ >= 0) ::close(fd_);
}

FolderFd OpenFolderAt(const FolderFd& dir, const std::string& name) {
  if (!dir.ok() || name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos)
    return FolderFd();
  return FolderFd(::openat(dir.fd(), name.c_str(), kFolderFlags));
}

FolderFd OpenFolderBelow(const FolderFd& dir, std::string_view relative) {
  // Duplicates the caller's descriptor so that `at` owns its own copy and the caller's descriptor
  // stays open.
  FolderFd at(dir.ok() ? ::fcntl(dir.fd(), F_DUPFD_CLOEXEC, 0) : -1);
  while (at.ok() && !relative.empty()) {
    const std::size_t slash = relative.find('/');
    const std::string part(relative.substr(0, slash));
    relative = slash == std::string_view::npos ? std::string_view() : relative.substr(slash + 1);
    if (!part.empty()) at = OpenFolderAt(at, part);  // a doubled separator is one
  }
  return at;
}

FolderFd OpenFolderNoFollow(const std::string& path) {
  if (path.empty() || path[0] != '/') return FolderFd();
  const FolderFd root(::open("/", kFolderFlags));
  return OpenFolderBelow(root, std::string_view(path).substr(1));
}
