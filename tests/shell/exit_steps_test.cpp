// The exit steps: the device unbind with the registry's channel, left out by a second start.
#include "tests/shell/shell_test_support.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/sys/registry.h"
#include "shell/CvqClientApp.h"

namespace {

class ExitSteps : public shelltest::ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    // Written before every test into the working folder: the update host is the test web server
    // and the context path is vq, which is why the unbind request's path begins with /vq.
    std::ofstream("config.ini") << "[update]\nupdatehost=http://" << WebHost() << "\n[arp]\ncontext_path=vq\n";
  }
  void TearDown() override {
    // The second-start test sets this flag; clearing it here keeps it from leaking into the next
    // test.
    theApp.m_bSecondInstance = false;
    ShellFixture::TearDown();
  }
  void SetChannel(const char* value) {
    sys::RegistryKey key;
    // Each call writes the value under the current user's key, so the last SetChannel in a test is
    // the one ExitInstance sees.
    ASSERT_TRUE(key.Create(sys::RegistryRoot::kCurrentUser, "Software\\VQ\\DRNWB"));
    ASSERT_TRUE(key.SetString("channel", value));
  }
};

TEST_F(ExitSteps, ExitUnbindsTheDeviceWithTheChannel) {
  SetChannel("12");
  theApp.ExitInstance();
  const auto unbind = Requests("/vq/api/device/unbind");
  ASSERT_EQ(unbind.size(), 1u);
  EXPECT_NE(unbind[0]["path"].asString().find("&assignedChannel=12"), std::string::npos)
      << unbind[0]["path"].asString();
}

TEST_F(ExitSteps, NoChannelNoRequest) {
  theApp.ExitInstance();
  // ExitInstance runs twice: once before this test writes any channel, and once with an empty one.
  // Neither run may send any request at all.
  SetChannel("");
  theApp.ExitInstance();
  EXPECT_TRUE(web->Records("request").empty());
}

TEST_F(ExitSteps, ASecondStartLeavesTheRunningClientsDeviceBound) {
  SetChannel("12");
  // With the second-start flag set, ExitInstance leaves out the unbind even though a channel is
  // stored.
  theApp.m_bSecondInstance = true;
  theApp.ExitInstance();
  EXPECT_TRUE(Requests("/vq/api/device/unbind").empty());
}

}  // namespace
