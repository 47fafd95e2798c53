/*
 * Runs a fixed number of io_contexts, each on its own thread and kept busy by a work guard until
 * destruction, and hands them out in turn.
 */
#include "comm/web/WebTimerPool.h"

namespace web {

WebTimerPool::WebTimerPool(int threads) {
  for (int i = 0; i < threads; ++i) {
    services_.push_back(std::make_unique<boost::asio::io_context>(1));
    work_.push_back(boost::asio::make_work_guard(*services_.back()));
  }
  for (auto& service : services_) threads_.emplace_back([s = service.get()] { s->run(); });
}

WebTimerPool::~WebTimerPool() {
  work_.clear();
  for (auto& service : services_) service->stop();
  for (auto& thread : threads_) thread.join();
}

// next_ is atomic, so concurrent callers each take a distinct count.
boost::asio::io_context& WebTimerPool::Next() { return *services_[next_++ % services_.size()]; }

}  // namespace web
