// Where the consumer finds the broker: config.ini [arp], the environment, the built-in defaults.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "comm/broker/BrokerSettings.h"
#include "tests/support/temp_dir.h"

namespace {

// Writes the text over config.ini in the test's temporary directory, so a loop that calls it again
// reuses the same path, and returns that path for BrokerSettings::Load.
std::string WriteConfig(const vqtest::TempDir& dir, const std::string& text) {
  std::string path = dir.File("config.ini");
  std::ofstream(path) << text;
  return path;
}

class BrokerSettingsTest : public testing::Test {
 protected:
  // Clears both account variables so a value set in the shell, or left by
  // TheEnvironmentOverridesTheAccount, cannot reach Load; TearDown runs the same clearing so later
  // tests also start without them.
  void SetUp() override {
    unsetenv("VQ_BROKER_USER");
    unsetenv("VQ_BROKER_PASSWORD");
  }
  void TearDown() override { SetUp(); }
  vqtest::TempDir dir;
};

TEST_F(BrokerSettingsTest, ReadsTheArpSection) {
  // CRLF line ends, a comment line, an earlier [TRADE] section with its own port, an upper-case
  // [ARP] header and spaces around "Host =": the expectations need case-blind section and key
  // names, trimmed keys, and only the [arp] keys taken, so port is 61000, not 3800.
  const auto s = BrokerSettings::Load(WriteConfig(dir,
                                                  "[TRADE]\r\nport=3800\r\n; the broker\r\n[ARP]\r\nHost = "
                                                  "mq.example.net\r\nport=61000\r\nuser=u1\r\npassword=p1\r\n"));
  EXPECT_EQ(s.host, "mq.example.net");
  EXPECT_EQ(s.port, 61000);
  EXPECT_EQ(s.user, "u1");
  EXPECT_EQ(s.password, "p1");
  EXPECT_EQ(s.BrokerUri(), "tcp://mq.example.net:61000");
}

TEST_F(BrokerSettingsTest, DefaultsWithoutAFileOrKeys) {
  // Three ways to have no keys: an empty string selects a file that does not exist, then an empty
  // [arp] section, then keys found only in another section.
  for (const std::string& config : {std::string(), std::string("[arp]\n"), std::string("[other]\nport=1\n")}) {
    const auto s = BrokerSettings::Load(config.empty() ? dir.File("missing.ini") : WriteConfig(dir, config));
    EXPECT_EQ(s.host, DefaultMessageHost());
    EXPECT_EQ(s.port, 62622);
    EXPECT_EQ(s.BrokerUri(), "tcp://" + DefaultMessageHost() + ":62622");
    EXPECT_EQ(s.user, "vqmqconnector");
    // The default password is checked only by its shape: 32 characters, all lower-case hex digits.
    ASSERT_EQ(s.password.size(), 32u);
    EXPECT_EQ(s.password.find_first_not_of("0123456789abcdef"), std::string::npos);
  }
}

TEST_F(BrokerSettingsTest, TheEnvironmentOverridesTheAccount) {
  setenv("VQ_BROKER_USER", "env-user", 1);
  setenv("VQ_BROKER_PASSWORD", "env-password", 1);
  const auto s = BrokerSettings::Load(WriteConfig(dir, "[arp]\nuser=u1\npassword=p1\n"));
  EXPECT_EQ(s.user, "env-user");
  EXPECT_EQ(s.password, "env-password");
}

TEST_F(BrokerSettingsTest, TheDefaultHostIsTheMessageServersBareHost) {
  EXPECT_FALSE(DefaultMessageHost().empty());
  EXPECT_EQ(DefaultMessageHost().find_first_of(":/"), std::string::npos);
}

TEST_F(BrokerSettingsTest, APortThatIsNoPortKeepsTheDefault) {
  // Each value is not a usable port (not a number, zero, above 65535, negative, empty), so the
  // default 62622 stays; the last check shows that a trailing "; main" comment after the value is
  // dropped.
  for (const char* port : {"abc", "0", "70000", "-5", ""}) {
    EXPECT_EQ(BrokerSettings::Load(WriteConfig(dir, std::string("[arp]\nport=") + port + "\n")).port, 62622) << port;
  }
  EXPECT_EQ(BrokerSettings::Load(WriteConfig(dir, "[arp]\nport=61616 ; main\n")).port, 61616);
}

TEST_F(BrokerSettingsTest, AHostLongerThanItsFieldIsCut) {
  const auto s = BrokerSettings::Load(WriteConfig(dir, "[arp]\nhost=" + std::string(700, 'h') + "\n"));
  // A 700-character host comes back as 511 bytes.
  EXPECT_EQ(s.host.size(), 511u);
}

}  // namespace
