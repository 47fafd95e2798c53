// Subsystem code is compiled with GBK as its execution character set, so the system's texts are
// GBK bytes in the program, as they are on the wire and in its files.
#include <gtest/gtest.h>

#include <string>

#include "comm/protocol/WireHeaders.h"

TEST(Charset, SubsystemLiteralsAreGbkBytes) {
  EXPECT_EQ(std::string("委托成功"), std::string("\xCE\xAF\xCD\xD0\xB3\xC9\xB9\xA6"));
  EXPECT_EQ(sizeof("操作提示"), 9u);
}

TEST(WireHeaders, AreTwentyEightPackedBytesWithTheFieldsInPlace) {
  FrameHeader f{};
  EXPECT_EQ(reinterpret_cast<char*>(&f.payloadLength) - reinterpret_cast<char*>(&f), 20);
  EXPECT_EQ(reinterpret_cast<char*>(&f.uncompressedLength) - reinterpret_cast<char*>(&f), 24);
  _tag_pag_NET_HEAD h{};
  EXPECT_EQ(reinterpret_cast<char*>(&h.command) - reinterpret_cast<char*>(&h), 16);
  EXPECT_EQ(reinterpret_cast<char*>(&h.bodyLength) - reinterpret_cast<char*>(&h), 24);
}
