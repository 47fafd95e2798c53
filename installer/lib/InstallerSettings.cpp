/*
 * Builds the settings lazily under a mutex, on the first Get, from environment variables or
 * built-in defaults. Set replaces them at any time, including before the first Get.
 */
#include "installer/lib/InstallerSettings.h"

#include <cstdlib>
#include <mutex>
#include <optional>
#include <utility>

#include "comm/broker/BrokerSettings.h"

namespace {

std::mutex g_lock;
std::optional<InstallerSettings> g_settings;

std::string FromEnvironment(const char* name, std::string fallback) {
  const char* v = std::getenv(name);
  // A variable that is set but empty counts as unset.
  return v && *v ? std::string(v) : std::move(fallback);
}

}  // namespace

const InstallerSettings& InstallerSettings::Get() {
  std::lock_guard lock(g_lock);
  if (!g_settings) {
    InstallerSettings s;
    s.publisher = FromEnvironment("VQ_INSTALL_PUBLISHER", "霁岚投资教育");
    s.usageServer = FromEnvironment("VQ_INSTALL_USAGE_SERVER", "127.0.0.1");
    s.updateHost = FromEnvironment("VQ_INSTALL_UPDATE_HOST", DefaultMessageHost());
    // Only the first call fills the settings. Changing the environment after that has no effect
    // unless Set is called.
    g_settings = s;
  }
  return *g_settings;
}

void InstallerSettings::Set(const InstallerSettings& settings) {
  std::lock_guard lock(g_lock);
  g_settings = settings;
}
