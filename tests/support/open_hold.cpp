/*
 * Puts an open() in front of the C library's. While holding is on, an open of the chosen path sets
 * the held flag and sleeps in 2 ms steps until ReleaseHeldOpens; other opens go straight through.
 */
#include "tests/support/open_hold.h"

#include <dlfcn.h>
#include <fcntl.h>

#include <atomic>
#include <chrono>
#include <cstdarg>
#include <mutex>
#include <thread>

namespace vqtest {
namespace {

std::mutex g_mutex;
std::string g_path;  // guarded by g_mutex
std::atomic<bool> g_holding{false}, g_held{false};

bool Holds(const char* path) {
  if (!g_holding) return false;
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_path == path;
}

}  // namespace

void HoldOpensOf(const std::string& path) {
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_path = path;
  }
  // The flag is cleared before holding starts, so a flag left by an earlier hold is not taken for
  // a new one.
  g_held = false;
  g_holding = true;
}

bool AnOpenIsHeld() { return g_held; }

void ReleaseHeldOpens() { g_holding = false; }

}  // namespace vqtest

extern "C" int open(const char* path, int flags, ...) {
  mode_t mode = 0;
  // A mode argument exists only with O_CREAT, so only then is it read.
  if (flags & O_CREAT) {
    va_list args;
    va_start(args, flags);
    mode = static_cast<mode_t>(va_arg(args, int));
    va_end(args);
  }
  using Open = int (*)(const char*, int, ...);
  static const auto real = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "open"));
  if (vqtest::Holds(path)) {
    vqtest::g_held = true;
    while (vqtest::g_holding) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return real(path, flags, mode);
}
