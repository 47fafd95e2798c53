// One usage-event server of the rotation.
#pragma once

#include <cstdint>
#include <string>

struct ServerEntry {
  std::string host;  // an IPv4 or IPv6 address literal
  std::uint16_t port = 0;
  std::string tag;  // "kfb" for the [log] server; kept, not used
};
