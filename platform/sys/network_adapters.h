// The machine's network adapters (IP Helper's adapter list): hardware address and IPv4 addresses
// of each interface, in the system's order (interface index).
#pragma once

#include <string>
#include <vector>

namespace sys {

struct NetworkAdapter {
  std::string name;
  std::vector<unsigned char> hardwareAddress;  // empty when the interface has none
  std::vector<std::string> ipv4;               // dotted texts; empty when none is assigned
  bool loopback = false;
};

std::vector<NetworkAdapter> ListNetworkAdapters();

}  // namespace sys
