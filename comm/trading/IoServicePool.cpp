#include "comm/trading/IoServicePool.h"

#include <algorithm>

IoServicePool::IoServicePool(std::size_t count) {
  for (std::size_t i = 0; i < std::max<std::size_t>(count, 1); ++i) {
    services_.push_back(std::make_unique<IoService>(1));
    work_.emplace_back(boost::asio::make_work_guard(*services_.back()));
  }
}

namespace {
// io_context's shutdown, which destroys the handlers still queued, is protected: reached through a
// derived class's name.
struct Shutdown : IoServicePool::IoService {
  static void Of(IoServicePool::IoService& service) {
    // Through a variable: GCC 12 at -O3 warns of type punning on the member pointer taken inline.
    void (IoServicePool::IoService::*shut)() = &Shutdown::shutdown;
    (service.*shut)();
  }
};
}  // namespace

// Every io_service drops what is still queued before any is destroyed: a handler queued on one (a
// cancelled reconnect wait) may be bound to a strand of another, which must still be there.
IoServicePool::~IoServicePool() {
  Stop();
  for (auto& service : services_) Shutdown::Of(*service);
}

void IoServicePool::Start() {
  if (started_ || stopped_) return;
  started_ = true;
  for (auto& service : services_) {
    threads_.emplace_back([s = service.get()] { s->run(); });
  }
}

void IoServicePool::Stop() {
  if (stopped_) return;
  stopped_ = true;
  for (auto& w : work_) w.reset();
  for (auto& service : services_) service->stop();
  for (auto& t : threads_) {
    if (t.joinable()) t.join();
  }
}

IoServicePool::IoService& IoServicePool::Next() {
  return *services_[next_.fetch_add(1, std::memory_order_relaxed) % services_.size()];
}

bool IoServicePool::RunsOnPoolThread() const {
  const auto self = std::this_thread::get_id();
  return std::any_of(threads_.begin(), threads_.end(), [self](const std::thread& t) { return t.get_id() == self; });
}
