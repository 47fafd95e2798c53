// The real machine's adapters: loopback is listed and flagged, addresses are dotted IPv4 texts.
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include "platform/sys/network_adapters.h"

namespace {

TEST(NetworkAdapters, ListsTheMachinesInterfaces) {
  const auto adapters = sys::ListNetworkAdapters();
  ASSERT_FALSE(adapters.empty());
  bool loopback = false;
  for (const auto& a : adapters) {
    EXPECT_FALSE(a.name.empty());
    for (const auto& ip : a.ipv4) {
      in_addr addr{};
      EXPECT_EQ(inet_pton(AF_INET, ip.c_str(), &addr), 1) << ip;
    }
    if (a.loopback) {
      loopback = true;
      EXPECT_EQ(a.ipv4.empty() ? std::string("127.0.0.1") : a.ipv4.front(), "127.0.0.1");
    }
  }
  EXPECT_TRUE(loopback);
}

}  // namespace
