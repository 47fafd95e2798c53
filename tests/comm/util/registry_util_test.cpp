// The client's registry values on a temp hive.
#include <gtest/gtest.h>

#include <unistd.h>

#include "comm/util/RegistryUtil.h"
#include "platform/sys/registry.h"
#include "tests/platform/sys/temp_registry.h"

namespace {

// Each test gets a fresh temp hive, so nothing written by one test is seen by the next.
class RegistryUtil : public ::testing::Test {
 protected:
  vqtest::TempRegistry registry_;
};

TEST_F(RegistryUtil, ReadChannelNeedsTheKeyAndTheValue) {
  char buffer[260] = "untouched";
  // ReadChannel returns 0 while the key is missing, and again at 374 when the key exists without a
  // channel value.
  EXPECT_EQ(ReadChannel(buffer), 0);
  sys::RegistryKey key;
  ASSERT_TRUE(key.Create(sys::RegistryRoot::kCurrentUser, "Software\\VQ\\DRNWB"));
  EXPECT_EQ(ReadChannel(buffer), 0);
  ASSERT_TRUE(key.SetString("channel", "12"));
  // Once the value exists, it returns 1 and copies the text into the buffer.
  EXPECT_EQ(ReadChannel(buffer), 1);
  EXPECT_STREQ(buffer, "12");
  ASSERT_TRUE(key.SetString("channel", std::string(300, '9')));
  // 300 characters do not fit the 260-byte buffer.
  EXPECT_EQ(ReadChannel(buffer), 0) << "a value that does not fit is not read";
}

TEST_F(RegistryUtil, SetAutoStartWritesTheRunValueAndTheAutostartEntry) {
  // A 1 means that both the VQCLIENT value under the machine's Run key and the autostart entry
  // file were written.
  EXPECT_EQ(SetAutoStart("\"/opt/vq/vqUpdate\" -auto"), 1);
  sys::RegistryKey run;
  ASSERT_TRUE(run.Open(sys::RegistryRoot::kLocalMachine, "Software\\Microsoft\\Windows\\CurrentVersion\\Run"));
  std::string value;
  ASSERT_TRUE(run.QueryString("VQCLIENT", value));
  EXPECT_EQ(value, "\"/opt/vq/vqUpdate\" -auto");
  EXPECT_EQ(access(registry_.AutostartEntry().c_str(), F_OK), 0);
  // A null command returns 0.
  EXPECT_EQ(SetAutoStart(nullptr), 0);
}

}  // namespace
