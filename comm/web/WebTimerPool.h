// A pool of io_services with one thread each, for the refresh timers when no pool is handed in.
#pragma once

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace web {

class WebTimerPool {
 public:
  explicit WebTimerPool(int threads = 2);
  ~WebTimerPool();  // stops and joins
  WebTimerPool(const WebTimerPool&) = delete;
  WebTimerPool& operator=(const WebTimerPool&) = delete;

  // Round robin over the io_services.
  boost::asio::io_context& Next();

 private:
  using WorkGuard = boost::asio::executor_work_guard<boost::asio::io_context::executor_type>;
  std::vector<std::unique_ptr<boost::asio::io_context>> services_;
  std::vector<WorkGuard> work_;
  std::vector<std::thread> threads_;
  std::atomic<unsigned> next_{0};
};

}  // namespace web
