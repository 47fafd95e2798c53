/*
 * Carries each job from the SDK's thread to a hidden target on the GUI thread by a posted message,
 * and the target runs it through Execute. The posting thread waits on done_ until Execute marks
 * the job done or closing_ is set. One mutex guards closing_, the handle and every job's flags.
 */
#include "lessons/live/SdkMarshal.h"

#include <memory>

#include "platform/win/message_core.h"

struct SdkMarshal::Job {
  std::function<void()> work;
  bool done = false;
  bool ran = false;
};

namespace {
constexpr UINT kRunJob = WM_APP + 0x120;
}

struct MarshalTarget : win::MessageTarget {
  LRESULT OnMessage(UINT msg, WPARAM, LPARAM lParam) override {
    if (msg != kRunJob || !lParam) return 0;
    SdkMarshal::Get().Execute(*reinterpret_cast<SdkMarshal::Job*>(lParam));
    return 0;
  }
};

namespace {
MarshalTarget& Target() {
  static MarshalTarget target;
  return target;
}
}  // namespace

SdkMarshal& SdkMarshal::Get() {
  static SdkMarshal marshal;
  return marshal;
}

void SdkMarshal::Attach() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (handle_ && IsWindow(handle_)) return;
  handle_ = win::RegisterWindowHandle(Target());
}

void SdkMarshal::Detach() {
  HWND handle;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    handle = handle_;
    handle_ = nullptr;
  }
  if (handle) win::UnregisterWindowHandle(handle);
}

void SdkMarshal::SetClosing(bool closing) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    closing_ = closing;
  }
  done_.notify_all();
}

bool SdkMarshal::closing() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return closing_;
}

void SdkMarshal::Execute(Job& job) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // A job its waiter has already given up on, or one that arrives while closing, is marked done
    // without running.
    if (closing_ || job.done) {
      job.done = true;
      done_.notify_all();
      return;
    }
  }
  job.work();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    job.done = job.ran = true;
  }
  done_.notify_all();
}

bool SdkMarshal::Run(std::function<void()> work) {
  // On the GUI thread the work runs at once, because waiting there for a posted message would
  // block the very loop that has to deliver it.
  if (win::IsGuiThread()) {
    if (closing()) return false;
    work();
    return true;
  }
  auto job = std::make_shared<Job>();
  job->work = std::move(work);
  HWND handle;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (closing_ || !handle_) return false;
    handle = handle_;
  }
  if (!PostMessageShared(handle, kRunJob, 0, job)) return false;
  std::unique_lock<std::mutex> lock(mutex_);
  done_.wait(lock, [&] { return job->done || closing_; });
  // Closing: the job is left to be dropped when it is delivered.
  job->done = true;
  return job->ran;
}
