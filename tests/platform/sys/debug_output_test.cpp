/*
 * OutputDebugStringA writes to stderr only while enabled, turning GBK into UTF-8 and ending the
 * text with a newline unless it already has one; a null pointer writes nothing.
 */
#include "platform/sys/debug_output.h"

#include <gtest/gtest.h>

TEST(DebugOutput, WritesGbkAsUtf8LinesOnlyWhenEnabled) {
  sys::SetDebugOutputEnabled(false);
  testing::internal::CaptureStderr();
  OutputDebugStringA("hidden");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

  sys::SetDebugOutputEnabled(true);
  testing::internal::CaptureStderr();
  OutputDebugStringA("\xCE\xAF\xCD\xD0\xB3\xC9\xB9\xA6");
  OutputDebugStringA("line\n");
  OutputDebugStringA(nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "委托成功\nline\n");
  // Output is switched off again so later tests in this process write nothing to stderr.
  sys::SetDebugOutputEnabled(false);
}
