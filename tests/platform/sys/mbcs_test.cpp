// Separator and case rules that must not break GBK characters whose trail byte is "\" or a letter.
#include <gtest/gtest.h>

#include "platform/sys/mbcs.h"

namespace {

TEST(Mbcs, SeparatorsSpareGbkTrailBytes) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"a\\b\\c.txt", "a/b/c.txt"},
      {"\x88\x5C\\x", "\x88\x5C/x"},             // GBK "圽" then a real separator
      {"\xE5\x9C\xBD\\x", "\xE5\x9C\xBD/x"},     // the same character in UTF-8
      {"\xE5\xA7\x94\\\\y", "\xE5\xA7\x94//y"},  // UTF-8 "委": its bytes are no GBK pair with "\"
  };
  for (auto c : cases) {
    sys::NormalizeSeparators(c.in);
    EXPECT_EQ(c.in, c.out);
  }
}

TEST(Mbcs, CaseFoldingLeavesTrailBytesAlone) {
  EXPECT_TRUE(sys::EqualsNoCase("Software\\VQ", "SOFTWARE\\vq"));
  EXPECT_FALSE(sys::EqualsNoCase("\x81\x41", "\x81\x61"));  // two GBK characters, trail "A" and "a"
  EXPECT_TRUE(sys::EqualsNoCase("\x81\x41x", "\x81\x41X"));
  EXPECT_FALSE(sys::EqualsNoCase("ab", "abc"));
}

}  // namespace
