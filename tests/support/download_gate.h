// A picture downloader that lets downloads through only as the test allows them, so a test can
// look at what a window shows between two pictures.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "comm/web/WebFetch.h"

namespace vqtest {

class DownloadGate {
 public:
  // The downloader to hand the web client: it waits for a pass, then runs `inner`.
  static WebDownloader Gated(std::shared_ptr<DownloadGate> gate, WebDownloader inner) {
    return [gate, inner = std::move(inner)](const std::string& address, const std::string& folder, std::string& path) {
      {
        std::unique_lock<std::mutex> lock(gate->m_);
        gate->cv_.wait(lock, [&] { return gate->passes_ > 0; });
        --gate->passes_;
      }
      const int result = inner(address, folder, path);
      {
        std::lock_guard<std::mutex> lock(gate->m_);
        ++gate->done_;
      }
      gate->cv_.notify_all();
      return result;
    };
  }
  // Lets `n` more downloads through.
  void Allow(int n) {
    {
      std::lock_guard<std::mutex> lock(m_);
      passes_ += n;
    }
    cv_.notify_all();
  }
  int Done() {
    std::lock_guard<std::mutex> lock(m_);
    return done_;
  }

 private:
  std::mutex m_;
  std::condition_variable cv_;
  int passes_ = 0, done_ = 0;
};

}  // namespace vqtest
