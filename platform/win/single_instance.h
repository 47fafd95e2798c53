// One client per user: a lock file held with flock, and a local socket on which a second start
// asks the running client to show its window. Both live in a folder only the user can enter
// ($XDG_RUNTIME_DIR, else /tmp/<name>-<uid>, made with mode 0700 and checked).
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace win {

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
