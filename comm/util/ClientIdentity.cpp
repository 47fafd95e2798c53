/*
 * Gathers the device identity from config.ini and the network adapters, and sends the unbind GET
 * built from it. GetMacAndIp picks a MAC and an IPv4 text from the adapter list.
 * ReadClientIdentity zeroes the identity, reads the two settings and then calls GetMacAndIp.
 * UnbindDevice formats the identity's fields into a query on the update host.
 */
#include "comm/util/ClientIdentity.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "comm/util/HttpUtil.h"
#include "platform/inet/http_client.h"
#include "platform/sys/profile.h"

namespace {

constexpr int kIpSize = 32;

bool IsRealHardwareAddress(const std::vector<unsigned char>& mac) {
  // The address must be exactly six bytes with at least one non-zero byte; an empty list or six
  // zero bytes does not count.
  return mac.size() == 6 && std::any_of(mac.begin(), mac.end(), [](unsigned char b) { return b != 0; });
}

}  // namespace

void GetMacAndIp(const std::vector<sys::NetworkAdapter>& adapters, char* mac, int macSize, char* ip) {
  // Static so that the conditional below can yield a reference to it for an adapter that lists no
  // IPv4 address.
  static const std::vector<std::string> kNoAddress = {"0.0.0.0"};
  for (const auto& adapter : adapters) {
    if (adapter.loopback || !IsRealHardwareAddress(adapter.hardwareAddress)) continue;
    const auto& m = adapter.hardwareAddress;
    // The MAC is written for each qualifying adapter before its addresses are tried, so a later
    // adapter overwrites an earlier one that had only 0.0.0.0.
    if (mac && macSize > 0)
      std::snprintf(mac, static_cast<size_t>(macSize), "%02X%02X%02X%02X%02X%02X", m[0], m[1], m[2], m[3], m[4], m[5]);
    // An adapter without an address lists "0.0.0.0", as the system's adapter list does.
    for (const auto& address : adapter.ipv4.empty() ? kNoAddress : adapter.ipv4) {
      if (ip) std::snprintf(ip, kIpSize, "%s", address.c_str());
      if (address != "0.0.0.0") return;
    }
  }
}

void GetMacAndIp(char* mac, int macSize, char* ip) { GetMacAndIp(sys::ListNetworkAdapters(), mac, macSize, ip); }

void ReadClientIdentity(ClientIdentity& identity, const std::string& defaultUpdateHost) {
  // Zeroing first leaves mac and ip as empty strings when the adapter list is empty or no adapter
  // qualifies.
  std::memset(&identity, 0, sizeof identity);
  GetPrivateProfileStringA("update", "updatehost", defaultUpdateHost.c_str(), identity.updateHost,
                           sizeof identity.updateHost, ".\\config.ini");
  // One byte less than the buffer is offered, which leaves room for the "/" appended below
  // together with its terminator.
  const auto n = GetPrivateProfileStringA("arp", "context_path", "", identity.contextPath,
                                          sizeof identity.contextPath - 1, ".\\config.ini");
  // n counts the characters copied, so an empty or missing setting gets no slash, while "web"
  // becomes "web/".
  if (n > 0) std::strcat(identity.contextPath, "/");
  identity.clientType = 4;
  GetMacAndIp(identity.mac, sizeof identity.mac, identity.ip);
}

void UnbindDevice(const ClientIdentity& identity, int channel) {
  char query[256];
  std::snprintf(query, sizeof query, "clientIdentity=%s&clientType=%d&deviceIp=%s&assignedChannel=%d", identity.mac,
                identity.clientType, identity.ip, channel);
  // Because contextPath ends in "/" when it is set, the path reads "/web/api/device/unbind?..."
  // with a setting and "/api/device/unbind?..." without one.
  const std::string url =
      inet::UrlForHost(identity.updateHost, std::string("/") + identity.contextPath + "api/device/unbind?" + query);
  int status = 0;
  std::string reply;
  // Status and reply are discarded; the call only blocks, at most as long as the helpers'
  // time-outs allow.
  HttpGetText(status, url, reply);
}
