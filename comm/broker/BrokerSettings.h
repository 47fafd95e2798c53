// Where the notice consumer finds the broker and how it logs in.
//
// config.ini [arp] host and port give the broker (host default: the MessageHost setting, port
// default 62622). The account is a setting too: [arp] user and password of config.ini, overridden
// by VQ_BROKER_USER and VQ_BROKER_PASSWORD in the environment, with the built-in account as the
// last resort. The password is never logged or shown.
#pragma once

#include <cstdint>
#include <string>

struct BrokerSettings {
  static constexpr int kDefaultPort = 62622;

  std::string host;  // at most 511 characters, as the 512-byte field of the original
  int port = kDefaultPort;
  std::string user;
  std::string password;

  // Timings of the connection; the broker's defaults unless a test shortens them.
  int connectTimeoutMs = 10000;
  int requestTimeoutMs = 15000;
  std::int64_t maxInactivityMs = 30000;
  std::int64_t maxInactivityInitialDelayMs = 10000;
  int prefetch = 1000;  // messages the broker sends ahead of their acknowledgement
  // After a lost connection: the first retry's wait, doubled after each failed try up to the bound
  // (as the broker's own clients' failover does).
  int reconnectInitialDelayMs = 100;
  int reconnectMaxDelayMs = 30000;

  // Reads `configPath` (".\config.ini" of the current folder by default) and the environment.
  static BrokerSettings Load(const std::string& configPath = "config.ini");

  // "tcp://" + host + ":" + port
  std::string BrokerUri() const;
};

// The host of the school's message server: the web API's MessageHost setting without a scheme,
// port or path.
std::string DefaultMessageHost();
