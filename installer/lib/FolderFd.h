// Folder descriptors for walking the installation without following links: every step is opened
// with openat(O_DIRECTORY | O_NOFOLLOW) from the one before, so no link anywhere on a path (put
// there before or during the walk) leads outside.
#pragma once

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
  ~FolderFd();
  int fd() const { return fd_; }
  bool ok() const { return fd_ >= 0; }

 private:
  int fd_;
};

// The folder `name` (one step, never "." or "..") in `dir`; not ok when it is a link or no folder.
FolderFd OpenFolderAt(const FolderFd& dir, const std::string& name);
// The folder `relative` ("/"-separated steps) below `dir`, each step as OpenFolderAt.
FolderFd OpenFolderBelow(const FolderFd& dir, std::string_view relative);
// An absolute folder, opened from "/" one step at a time.
FolderFd OpenFolderNoFollow(const std::string& path);
