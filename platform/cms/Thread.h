// A thread that runs a Runnable, as the broker library's users start their connect step.
#pragma once

#include <thread>

#include "platform/cms/CMSException.h"

namespace cms {

class Thread {
 public:
  explicit Thread(Runnable* task) : task_(task) {}
  ~Thread() {
    join();
    if (thread_.joinable()) thread_.detach();  // destroyed by its own task
  }
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;

  void start() {
    if (!thread_.joinable()) thread_ = std::thread([task = task_] { task->run(); });
  }
  void join() {
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
  }

 private:
  Runnable* task_;
  std::thread thread_;
};

}  // namespace cms
