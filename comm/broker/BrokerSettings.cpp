/*
 * Reads the broker's address and login from the [arp] section of a Windows-style profile file and
 * from the environment, falling back to built-in values. Load asks ProfileValue for each key
 * separately, and every call opens and scans the file again. The host falls back to
 * VQ_MESSAGE_HOST and then to the built-in loopback address. The port changes only when the file
 * gives a valid number. The user and password prefer the environment, then the file, then the
 * built-in account. Every string passes through Field.
 */
#include "comm/broker/BrokerSettings.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <optional>

namespace {

constexpr char kBuiltInUser[] = "vqmqconnector";
constexpr char kBuiltInPassword[] = "5fc631183035782664b47f88e6fd3c77";
constexpr char kBuiltInMessageHost[] = "127.0.0.1";
// Field keeps at most 511 characters, which fits a 512-byte C field together with its terminator.
constexpr std::size_t kFieldSize = 512;

// Strips whitespace at both ends, so an all-space line gives an empty string. The cast to unsigned
// char keeps bytes above 127, as in GBK text, valid input for isspace.
std::string Trim(const std::string& s) {
  std::size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return s.substr(b, e - b);
}

// Compares ASCII case-blind with tolower, so "ARP" matches "arp". Strings of different lengths
// never match.
bool SameText(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

// One value of a private-profile file, looked up as Windows does: sections and keys without
// regard to case, the first match wins, ";" starts a comment line.
std::optional<std::string> ProfileValue(const std::string& path, const std::string& section, const std::string& key) {
  std::ifstream in(path);
  if (!in) return std::nullopt;
  std::string line;
  bool inSection = false;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string t = Trim(line);
    if (t.empty() || t[0] == ';') continue;
    if (t.front() == '[') {
      const auto close = t.find(']');
      // Each header sets inSection again, so "[ ARP ]" matches "arp" and a header without ']' ends
      // the current section. If two sections share a name, both are searched in file order.
      inSection = close != std::string::npos && SameText(Trim(t.substr(1, close - 1)), section);
      continue;
    }
    if (!inSection) continue;
    const auto eq = t.find('=');
    if (eq == std::string::npos) continue;
    // A line such as "host=" returns an empty string, not nullopt, so value_or in the caller does
    // not replace it.
    if (SameText(Trim(t.substr(0, eq)), key)) {
      std::string value = Trim(t.substr(eq + 1));
      // One pair of matching quotes is removed: "\"abc\"" gives abc. A value such as 'x" keeps
      // both quote marks, and a lone quote stays because its size is below 2.
      if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
        value = value.substr(1, value.size() - 2);
      }
      return value;
    }
  }
  return std::nullopt;
}

std::optional<std::string> Environment(const char* name) {
  const char* v = std::getenv(name);
  // An empty variable counts as unset, so the file or the built-in value applies.
  if (!v || !*v) return std::nullopt;
  return std::string(v);
}

std::string Field(std::string value) {
  // For example, a 600-character value is cut to 511 characters.
  if (value.size() > kFieldSize - 1) value.resize(kFieldSize - 1);
  return value;
}

}  // namespace

std::string DefaultMessageHost() { return Environment("VQ_MESSAGE_HOST").value_or(kBuiltInMessageHost); }

BrokerSettings BrokerSettings::Load(const std::string& configPath) {
  BrokerSettings s;
  s.host = Field(ProfileValue(configPath, "arp", "host").value_or(DefaultMessageHost()));
  // Catches the empty "host=" case, which value_or lets through.
  if (s.host.empty()) s.host = Field(DefaultMessageHost());
  if (const auto port = ProfileValue(configPath, "arp", "port")) {
    // A port that is no port (text, 0, past 65535) keeps the default instead of dialling port 0.
    char* end = nullptr;
    // Any leading digits are accepted: "80abc" gives 80. "abc" leaves end at the start and is
    // rejected, and "0", "-5" and "70000" fail the range check.
    const long v = std::strtol(port->c_str(), &end, 10);
    if (end != port->c_str() && v > 0 && v <= 65535) s.port = static_cast<int>(v);
  }
  // value_or evaluates its argument first, so the file is read even when the environment variable
  // is set.
  s.user = Field(Environment("VQ_BROKER_USER").value_or(ProfileValue(configPath, "arp", "user").value_or(kBuiltInUser)));
  s.password = Field(Environment("VQ_BROKER_PASSWORD")
                         .value_or(ProfileValue(configPath, "arp", "password").value_or(kBuiltInPassword)));
  return s;
}

std::string BrokerSettings::BrokerUri() const { return "tcp://" + host + ":" + std::to_string(port); }
