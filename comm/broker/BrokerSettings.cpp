#include "comm/broker/BrokerSettings.h"

#include <cstdlib>
#include <optional>

#include "comm/web/WebApiSettings.h"
#include "platform/sys/profile.h"

namespace {

constexpr char kBuiltInUser[] = "vqmqconnector";
constexpr char kBuiltInPassword[] = "5f3c9a1e7b2d4c6e8a0f1b3d5e7c9a2b";
constexpr std::uint32_t kFieldSize = 512;

std::optional<std::string> Environment(const char* name) {
  const char* v = std::getenv(name);
  if (!v || !*v) return std::nullopt;
  return std::string(v);
}

std::string Profile(const std::string& path, const char* key, const std::string& fallback) {
  char buffer[kFieldSize] = {};
  GetPrivateProfileStringA("arp", key, fallback.c_str(), buffer, kFieldSize, path.c_str());
  return buffer;
}

}  // namespace

std::string DefaultMessageHost() {
  // The web API's host may carry a scheme, a port and a path; the broker needs the bare host.
  std::string host = WebApiSettings{}.messageHost;
  if (const auto scheme = host.find("://"); scheme != std::string::npos) host.erase(0, scheme + 3);
  if (const auto end = host.find_first_of(":/"); end != std::string::npos) host.resize(end);
  return host;
}

BrokerSettings BrokerSettings::Load(const std::string& configPath) {
  BrokerSettings s;
  s.host = Profile(configPath, "host", DefaultMessageHost());
  if (s.host.empty()) s.host = DefaultMessageHost();
  // A port that is no port (text, 0, past 65535) keeps the default instead of dialling port 0.
  const int port = GetPrivateProfileIntA("arp", "port", kDefaultPort, configPath.c_str());
  s.port = port > 0 && port <= 65535 ? port : kDefaultPort;
  s.user = Environment("VQ_BROKER_USER").value_or(Profile(configPath, "user", kBuiltInUser));
  s.password = Environment("VQ_BROKER_PASSWORD").value_or(Profile(configPath, "password", kBuiltInPassword));
  return s;
}

std::string BrokerSettings::BrokerUri() const { return "tcp://" + host + ":" + std::to_string(port); }
