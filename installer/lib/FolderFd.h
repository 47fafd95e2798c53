// Folder descriptors for walking the installation without following links: every step is opened
// with openat(O_DIRECTORY | O_NOFOLLOW) from the one before, so no link anywhere on a path (put
// there before or during the walk) leads outside.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <string_view>
#include <utility>

class FolderFd {
 public:
  explicit FolderFd(int fd = -1) : fd_(fd) {}
  FolderFd(FolderFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  FolderFd& operator=(FolderFd&& other) noexcept {
    std::swap(fd_, other.fd_);
    return *this;
  }
  FolderFd(const FolderFd&) = delete;
  FolderFd& operator=(const FolderFd&) = delete;
  ~FolderFd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int fd() const { return fd_; }
  bool ok() const { return fd_ >= 0; }

 private:
  int fd_;
};

inline constexpr int kFolderFdFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// The folder `name` (one step, never "." or "..") in `dir`; not ok when it is a link or no folder.
inline FolderFd OpenFolderAt(const FolderFd& dir, const std::string& name) {
  if (!dir.ok() || name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos)
    return FolderFd();
  return FolderFd(::openat(dir.fd(), name.c_str(), kFolderFdFlags));
}

// The folder `relative` ("/"-separated steps) below `dir`, each step as OpenFolderAt.
inline FolderFd OpenFolderBelow(const FolderFd& dir, std::string_view relative) {
  FolderFd at(dir.ok() ? ::fcntl(dir.fd(), F_DUPFD_CLOEXEC, 0) : -1);
  while (at.ok() && !relative.empty()) {
    const std::size_t slash = relative.find('/');
    const std::string part(relative.substr(0, slash));
    relative = slash == std::string_view::npos ? std::string_view() : relative.substr(slash + 1);
    if (!part.empty()) at = OpenFolderAt(at, part);  // a doubled separator is one
  }
  return at;
}

// An absolute folder, opened from "/" one step at a time.
inline FolderFd OpenFolderNoFollow(const std::string& path) {
  if (path.empty() || path[0] != '/') return FolderFd();
  const FolderFd root(::open("/", kFolderFdFlags));
  return OpenFolderBelow(root, std::string_view(path).substr(1));
}
