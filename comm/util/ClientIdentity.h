// The device identity of the client and the installer (update host, context path, MAC and IPv4
// of the machine), the machine's MAC and IP, and the device-unbind request sent at exit.
#pragma once

#include <string>
#include <vector>

#include "platform/sys/network_adapters.h"

struct ClientIdentity {
  char updateHost[512];   // config.ini [update] updatehost
  char contextPath[512];  // config.ini [arp] context_path, with "/" appended when not empty
  int clientType;         // always 4
  char ip[32];
  char mac[32];  // 12 upper-case hex digits
};

// Fills the identity from .\config.ini of the current folder and the machine's adapters;
// `defaultUpdateHost` (the MessageHost setting) stands in for a missing update host.
void ReadClientIdentity(ClientIdentity& identity, const std::string& defaultUpdateHost);

// GET <update host>/<context path>api/device/unbind?clientIdentity=..&clientType=..&deviceIp=..
// &assignedChannel=<channel>; the reply is ignored.
void UnbindDevice(const ClientIdentity& identity, int channel);

// The MAC ("%02X" x 6) of the first adapter with a real 6-byte hardware address and its first
// IPv4 address that is not "0.0.0.0", walking the adapters in the system's order and going on
// to the next adapter while no real address was found. Loopback and all-zero hardware addresses
// never count. Without any adapter list both outputs stay untouched; when no adapter qualifies,
// they hold what the last one examined gave. `ip` holds 32 bytes.
void GetMacAndIp(char* mac, int macSize, char* ip);
void GetMacAndIp(const std::vector<sys::NetworkAdapter>& adapters, char* mac, int macSize, char* ip);
