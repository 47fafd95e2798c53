// Carries the video SDK's callbacks from its own thread to the GUI thread. A callback copies what
// it got, hands the work over and waits until the GUI thread has done it, as a sent message would;
// but it stops waiting once the players are closing, so taking the players down while a callback
// waits for the GUI thread cannot deadlock, and work still queued then is dropped.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>

#include "platform/win/types.h"

class SdkMarshal {
 public:
  static SdkMarshal& Get();

  // GUI thread: makes the receiving handle (once per process, or again after Detach).
  void Attach();
  void Detach();
  // Set before the players are destroyed; cleared when they are made again.
  void SetClosing(bool closing);
  bool closing() const;

  // Runs `work` on the GUI thread. From another thread: waits until it has run or closing is set;
  // false when it did not run. On the GUI thread: runs it at once.
  bool Run(std::function<void()> work);

  struct Job;

 private:
  SdkMarshal() = default;
  mutable std::mutex mutex_;
  std::condition_variable done_;
  bool closing_ = false;
  HWND handle_ = nullptr;
  friend struct MarshalTarget;
  void Execute(Job& job);
};
