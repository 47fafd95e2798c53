// MD5 against the test suite of RFC 1321, and the upper-case hex form the signatures use.
#include <gtest/gtest.h>

#include <string>

#include "comm/util/HttpUtil.h"
#include "comm/util/Md5.h"

namespace {

std::string Hex(const std::string& text) {
  unsigned char d[16];
  Md5Digest(text.data(), text.size(), d);
  return Md5ToHex(d);
}

TEST(Md5, Rfc1321Vectors) {
  struct Case {
    std::string in;
    const char* hex;
  } cases[] = {
      {"", "D41D8CD98F00B204E9800998ECF8427E"},
      {"a", "0CC175B9C0F1B6A831C399E269772661"},
      {"abc", "900150983CD24FB0D6963F7D28E17F72"},
      {"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
      {"abcdefghijklmnopqrstuvwxyz", "C3FCD3D76192E4007DFB496CCA67E13B"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "D174AB98D277D9F5A5611C2C9F419D9F"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57EDF4A22BE3C955AC49DA2E2107B67A"},
  };
  for (const auto& c : cases) EXPECT_EQ(Hex(c.in), c.hex) << c.in;
}

TEST(Md5, TailsAroundTheBlockEdge) {
  // 55, 56 and 64 bytes put the length in the first or a second final block.
  EXPECT_EQ(Hex(std::string(55, 'a')), "EF1772B6DFF9A122358552954AD0DF65");
  EXPECT_EQ(Hex(std::string(56, 'a')), "3B0C8AC703F828B04C6C197006D17218");
  EXPECT_EQ(Hex(std::string(64, 'a')), "014842D480B571495A4A0363793F7367");
}

TEST(AppendSign, AddsTheUpperCaseDigestOfTheSignString) {
  std::string url = "http://h/x?a=1";
  AppendSign("a", url);
  EXPECT_EQ(url, "http://h/x?a=1&sign=0CC175B9C0F1B6A831C399E269772661");
}

}  // namespace
