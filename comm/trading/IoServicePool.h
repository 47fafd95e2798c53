// A fixed set of io_services, each kept busy by a work object and run by one thread of its own.
#pragma once

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>

#include <atomic>
#include <cstddef>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

class IoServicePool {
 public:
  using IoService = boost::asio::io_context;

  explicit IoServicePool(std::size_t count);
  ~IoServicePool();  // Stop()
  IoServicePool(const IoServicePool&) = delete;
  IoServicePool& operator=(const IoServicePool&) = delete;

  // Starts one thread per io_service (once).
  void Start();
  // Releases the work objects, stops every io_service and joins the threads. Handlers still queued
  // are never called. Not from one of the pool's own threads.
  void Stop();
  bool stopped() const { return stopped_; }

  // The next io_service, round robin.
  IoService& Next();
  IoService& At(std::size_t i) { return *services_[i]; }
  std::size_t size() const { return services_.size(); }
  // Whether the calling thread is one of the pool's.
  bool RunsOnPoolThread() const;

 private:
  using Work = boost::asio::executor_work_guard<IoService::executor_type>;
  std::vector<std::unique_ptr<IoService>> services_;
  std::vector<std::optional<Work>> work_;
  std::vector<std::thread> threads_;
  std::atomic<std::size_t> next_{0};
  bool started_ = false;
  bool stopped_ = false;
};
