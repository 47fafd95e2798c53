/*
 * Keeps a process-wide count of nested initialize and shutdown calls; the library counts as
 * initialised while that count is above zero.
 */
#include "platform/cms/Library.h"

#include <atomic>

namespace cms {
namespace {
std::atomic<int> users{0};
}

void Library::initialize() { users.fetch_add(1); }

void Library::shutdown() {
  int n = users.load();
  // The compare-exchange loop lowers the count by one but never below zero, so an extra shutdown
  // is ignored.
  while (n > 0 && !users.compare_exchange_weak(n, n - 1)) {}
}

bool Library::isInitialized() { return users.load() > 0; }

}  // namespace cms
