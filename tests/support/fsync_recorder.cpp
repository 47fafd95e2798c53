/*
 * Replaces fsync for the whole test program. Each call records the flushed file's path under a
 * mutex and then hands the call on to the C library's fsync. TakeFsyncedPaths swaps the list out,
 * leaving it empty.
 */
#include "tests/support/fsync_recorder.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <mutex>

namespace vqtest {
namespace {

std::mutex g_mutex;
std::vector<std::string> g_paths;

void Record(int fd) {
  char link[64];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  char target[4096];
  const ssize_t n = readlink(link, target, sizeof target - 1);
  std::lock_guard<std::mutex> lock(g_mutex);
  g_paths.emplace_back(n > 0 ? std::string(target, static_cast<std::size_t>(n)) : std::string());
}

}  // namespace

std::vector<std::string> TakeFsyncedPaths() {
  std::lock_guard<std::mutex> lock(g_mutex);
  std::vector<std::string> paths;
  paths.swap(g_paths);
  return paths;
}

}  // namespace vqtest

extern "C" int fsync(int fd) {
  using Fsync = int (*)(int);
  // The next fsync after this one is looked up once.
  static const auto real = reinterpret_cast<Fsync>(dlsym(RTLD_NEXT, "fsync"));
  vqtest::Record(fd);
  return real ? real(fd) : -1;
}
