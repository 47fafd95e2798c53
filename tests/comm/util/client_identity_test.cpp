// GetMacAndIp over an injected adapter list and on the real machine; the identity from
// config.ini.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cctype>
#include <cstring>
#include <fstream>

#include "comm/util/ClientIdentity.h"
#include "tests/support/temp_dir.h"

namespace {

using Adapters = std::vector<sys::NetworkAdapter>;

// Builds an adapter with a fixed name, so only the hardware address, the IPv4 list and the
// loopback flag vary between cases.
sys::NetworkAdapter Adapter(std::vector<unsigned char> mac, std::vector<std::string> ips, bool loopback = false) {
  sys::NetworkAdapter a;
  a.name = "eth";
  a.hardwareAddress = std::move(mac);
  a.ipv4 = std::move(ips);
  a.loopback = loopback;
  return a;
}

// In the expected strings kMacA appears as "001A2B3C4D5E" and kMacB as "DEADBEEF0001": two
// uppercase hex digits per byte, with no separators.
const std::vector<unsigned char> kMacA = {0x00, 0x1a, 0x2b, 0x3c, 0x4d, 0x5e};
const std::vector<unsigned char> kMacB = {0xde, 0xad, 0xbe, 0xef, 0x00, 0x01};

TEST(GetMacAndIp, PicksTheFirstAdapterWithARealAddress) {
  // Each case gives the adapters in order and the MAC and IP expected. When no adapter qualifies,
  // the last adapter examined is reported. When no adapter is even examined, because it has an
  // empty address or is loopback, the buffers must still read "old".
  struct Case {
    const char* what;
    Adapters adapters;
    const char* mac;
    const char* ip;
  } cases[] = {
      {"first adapter", {Adapter(kMacA, {"192.168.1.5"}), Adapter(kMacB, {"10.0.0.2"})}, "001A2B3C4D5E", "192.168.1.5"},
      {"first adapter has only 0.0.0.0",
       {Adapter(kMacA, {"0.0.0.0"}), Adapter(kMacB, {"10.0.0.2"})},
       "DEADBEEF0001",
       "10.0.0.2"},
      {"second address of an adapter", {Adapter(kMacA, {"0.0.0.0", "172.16.0.9"})}, "001A2B3C4D5E", "172.16.0.9"},
      {"loopback never counts",
       {Adapter({1, 2, 3, 4, 5, 6}, {"127.0.0.1"}, true), Adapter(kMacB, {"10.0.0.2"})},
       "DEADBEEF0001",
       "10.0.0.2"},
      {"zero and short hardware addresses are skipped",
       {Adapter({0, 0, 0, 0, 0, 0}, {"10.1.1.1"}), Adapter({1, 2, 3, 4}, {"10.2.2.2"}), Adapter(kMacB, {"10.0.0.2"})},
       "DEADBEEF0001",
       "10.0.0.2"},
      {"none qualifies: the last examined",
       {Adapter(kMacA, {}), Adapter(kMacB, {"0.0.0.0"})},
       "DEADBEEF0001",
       "0.0.0.0"},
      {"nothing examined: untouched", {Adapter({}, {"10.0.0.1"}), Adapter(kMacA, {"127.0.0.1"}, true)}, "old", "old"},
      {"no adapters: untouched", {}, "old", "old"},
  };
  for (const auto& c : cases) {
    // Both buffers start as "old" so that a case expecting no write can tell an untouched buffer
    // from one that was written; only the MAC buffer's size, 32, is passed.
    char mac[32] = "old", ip[32] = "old";
    GetMacAndIp(c.adapters, mac, sizeof mac, ip);
    EXPECT_STREQ(mac, c.mac) << c.what;
    EXPECT_STREQ(ip, c.ip) << c.what;
  }
}

// Runs on the real adapters, so it checks only the shape of the result: the IP is not loopback,
// and any MAC found is 12 uppercase hex digits and not all zeros.
TEST(GetMacAndIp, OnThisMachineNeverReportsLoopback) {
  char mac[32] = "", ip[32] = "";
  GetMacAndIp(mac, sizeof mac, ip);
  EXPECT_STRNE(ip, "127.0.0.1");
  // An empty MAC means nothing was written, so there is no format to check.
  if (*mac) {
    ASSERT_EQ(std::strlen(mac), 12u) << mac;
    for (const char* p = mac; *p; ++p) EXPECT_TRUE(std::isdigit(*p) || (*p >= 'A' && *p <= 'F')) << mac;
    EXPECT_STRNE(mac, "000000000000");
  }
}

// Moves into a fresh temporary folder so that config.ini is looked up in a folder that starts
// empty, and returns to the saved folder afterwards.
class Identity : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(getcwd(saved_, sizeof saved_), nullptr);
    ASSERT_EQ(chdir(dir_.path().c_str()), 0);
  }
  void TearDown() override { ASSERT_EQ(chdir(saved_), 0); }
  vqtest::TempDir dir_;
  char saved_[4096] = {};
};

TEST_F(Identity, ComesFromConfigIniWithDefaults) {
  // With no config.ini present, the defaults are the host that was passed in, an empty context
  // path and client type 4.
  ClientIdentity id;
  ReadClientIdentity(id, "msg.example.com");
  EXPECT_STREQ(id.updateHost, "msg.example.com");
  EXPECT_STREQ(id.contextPath, "");
  EXPECT_EQ(id.clientType, 4);

  // updatehost under [update] replaces the default host, and context_path under [arp] gains a
  // trailing slash, so "vq" becomes "vq/".
  std::ofstream(dir_.File("config.ini")) << "[update]\nupdatehost=127.0.0.1:8080\n[arp]\ncontext_path=vq\n";
  ReadClientIdentity(id, "msg.example.com");
  EXPECT_STREQ(id.updateHost, "127.0.0.1:8080");
  EXPECT_STREQ(id.contextPath, "vq/");
  // The identity's MAC and IP must equal those from a direct GetMacAndIp call on this machine.
  char mac[32] = "", ip[32] = "";
  GetMacAndIp(mac, sizeof mac, ip);
  EXPECT_STREQ(id.mac, mac);
  EXPECT_STREQ(id.ip, ip);
}

}  // namespace
