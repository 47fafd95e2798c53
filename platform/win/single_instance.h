// One client per user: a lock file held with flock, and a local socket on which a second start
// asks the running client to show its window. Both live in a folder only the user can enter
// ($XDG_RUNTIME_DIR, else /tmp/<name>-<uid>, made with mode 0700 and checked). When that folder
// is a link, someone else's or open to others, the user's own below the cache folder is used
// ($XDG_CACHE_HOME/<name>-instance), and failing that a fresh one; the debug output says why.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace win {

// Why `folder` may not hold a socket or lock of this user (made with mode 0700 when missing): it
// is a link, no folder, someone else's or open to others. Empty when it is the user's own.
std::string PrivateFolderProblem(const std::string& folder);

class SingleInstance {
 public:
  // Takes the lock at once; `folder` empty = the per-user runtime folder.
  explicit SingleInstance(std::string name, std::string folder = {});
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // True when this process holds the lock (no other instance runs).
  bool IsFirst() const;
  // First instance: `onShow` runs on the GUI thread whenever a later start asks.
  bool ListenForShow(std::function<void()> onShow);
  // Later instance: asks the running one to show its window; true when it answered.
  bool AskRunningToShow(int timeoutMs = 2000);
  // Lets go of the lock and the socket (before starting a new client).
  void Release();

  const std::string& LockPath() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace win
