/*
 * Builds one record per interface name from the getifaddrs list, which holds one entry for each
 * address of each interface. Each entry is merged into the record for its name. A link-level entry
 * sets the hardware address, an IPv4 entry adds a dotted text, and any other family only makes
 * sure the record exists. The owner frees the list on every return after the call succeeds.
 */
#include "platform/sys/network_adapters.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <netpacket/packet.h>

#include <algorithm>
#include <memory>

namespace sys {

std::vector<NetworkAdapter> ListNetworkAdapters() {
  std::vector<NetworkAdapter> adapters;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return adapters;
  const std::unique_ptr<ifaddrs, decltype(&freeifaddrs)> owner(list, &freeifaddrs);

  // Interfaces in the order they first appear: the link-level entries come first, by index.
  const auto adapterFor = [&](const ifaddrs* entry) -> NetworkAdapter& {
    // The returned reference is valid only until the next call, because emplace_back may move the
    // records; each reference is used within one loop pass.
    auto it = std::find_if(adapters.begin(), adapters.end(),
                           [&](const NetworkAdapter& a) { return a.name == entry->ifa_name; });
    if (it != adapters.end()) return *it;
    NetworkAdapter& a = adapters.emplace_back();
    a.name = entry->ifa_name;
    // The loopback flag comes from the first entry seen for that name.
    a.loopback = (entry->ifa_flags & IFF_LOOPBACK) != 0;
    return a;
  };
  for (const ifaddrs* e = list; e; e = e->ifa_next) {
    if (!e->ifa_name) continue;
    NetworkAdapter& adapter = adapterFor(e);
    // An entry with no address still creates its record, so an interface without addresses is
    // listed with empty fields.
    if (!e->ifa_addr) continue;
    if (e->ifa_addr->sa_family == AF_PACKET) {
      const auto* ll = reinterpret_cast<const sockaddr_ll*>(e->ifa_addr);
      // The copy is capped at the size of sll_addr even when sll_halen claims more.
      adapter.hardwareAddress.assign(ll->sll_addr,
                                     ll->sll_addr + std::min<std::size_t>(ll->sll_halen, sizeof ll->sll_addr));
    } else if (e->ifa_addr->sa_family == AF_INET) {
      char text[INET_ADDRSTRLEN] = {};
      const auto* in = reinterpret_cast<const sockaddr_in*>(e->ifa_addr);
      // A failed conversion adds nothing.
      if (inet_ntop(AF_INET, &in->sin_addr, text, sizeof text)) adapter.ipv4.push_back(text);
    }
  }
  return adapters;
}

}  // namespace sys
