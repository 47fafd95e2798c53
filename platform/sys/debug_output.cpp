/*
 * Sends GBK debug text to stderr as UTF-8 lines, only while output is enabled; the switch starts
 * from whether VQ_DEBUG is set and can be flipped at run time.
 */
#include "platform/sys/debug_output.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/sys/codepage.h"

namespace sys {
namespace {
std::atomic<bool>& Enabled() {
  // Read once, on first use; later changes to the environment are not seen.
  static std::atomic<bool> enabled{std::getenv("VQ_DEBUG") != nullptr};
  return enabled;
}
}  // namespace

bool DebugOutputEnabled() { return Enabled().load(); }
void SetDebugOutputEnabled(bool enabled) { Enabled().store(enabled); }
}  // namespace sys

void OutputDebugStringA(const char* gbkText) {
  if (!gbkText || !sys::DebugOutputEnabled()) return;
  std::string line = sys::GbkToUtf8(gbkText);
  if (line.empty() || line.back() != '\n') line.push_back('\n');
  // One write per line keeps lines from several threads whole.
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}
