// The usage-event body and its envelope, byte for byte.
#include <gtest/gtest.h>

#include <boost/asio/io_context.hpp>

#include <string>

#include "comm/usage/CClientNClass.h"
#include "comm/usage/UsageEnvelope.h"
#include "comm/usage/UsageEvent.h"
#include "tests/comm/usage/test_bytes.h"

using usagetest::Bytes;

namespace {

// The fields are user id, version, ip and mac, in the order the tests overwrite and check them.
UsageSessionTexts Session() { return {"12345", "1.0.3", "192.168.1.20", "AABBCCDDEEFF"}; }

// The envelope is built one-way, so the flags carry bit 31.
std::string Envelope(std::uint64_t seq, int command, const CNetPack& body) {
  std::string out;
  EXPECT_TRUE(BuildEnvelope(MakeUsageHead(seq, command, 0, true), body, out));
  return out;
}

// The five columns every event body starts with.
Bytes& FixedBody(Bytes& b, std::uint32_t rowSize, std::uint32_t columns) {
  // The five columns are user id (int64, 8 bytes), kind (int32, 4 bytes), version (32), ip (32)
  // and mac (512), giving a row of 8 + 4 + 32 + 32 + 512 = 588 bytes.
  return b.Table(rowSize, 1, columns)
      .Column(4, 8, 500000001)
      .Column(6, 4, 300000005)
      .Column(2, 32, 700000002)
      .Column(2, 32, 700000003)
      .Column(2, 512, 700000005);
}

Bytes& FixedCells(Bytes& b, int kind) {
  // The user id text is written as the int64 12345, and each session text is zero-padded to its
  // field width.
  return b.I64(12345)
      .U32(static_cast<std::uint32_t>(kind))
      .Field("1.0.3", 32)
      .Field("192.168.1.20", 32)
      .Field("AABBCCDDEEFF", 512);
}

}  // namespace

// The body is 16 + 5 * 16 + 588 = 684 bytes, and the envelope is 16 + 2 * 16 + 28 + 684 = 760. The
// window-shown kind appears as 11 in the cells.
TEST(UsageEventBytes, WindowShownEventEnvelopeIs760Bytes) {
  Bytes expected;
  expected.Table(28 + 684, 1, 2).Column(8, 28, 100000).Column(1, 684, 100001).Head(1, 0x80000000, 1000002);
  FixedBody(expected, 588, 5);
  FixedCells(expected, 11);

  const std::string envelope =
      Envelope(1, CMD_USAGE_EVENT, BuildUsageEventBody(USAGE_KIND_WINDOW_SHOWN, "", "", Session()));
  EXPECT_EQ(envelope.size(), 760u);
  EXPECT_EQ(envelope, expected.str());
}

// A non-empty first text adds two columns after the fixed five: 700000001, sized by the title's 8
// bytes, and 700000004 with length 0 for the empty second text. That makes the row 596 bytes. The
// module kind is 5.
TEST(UsageEventBytes, ModuleEventCarriesBothTextsAfterTheFixedFields) {
  const std::string title = "个人中心";  // GBK bytes in the program
  ASSERT_EQ(title.size(), 8u);
  Bytes expected;
  FixedBody(expected, 588 + 8, 7).Column(2, 8, 700000001).Column(2, 0, 700000004);
  FixedCells(expected, 5).Raw(title);

  std::string saved;
  ASSERT_TRUE(BuildUsageEventBody(USAGE_KIND_MODULE, title, "", Session()).Save(saved));
  EXPECT_EQ(saved, expected.str());
}

// With the first text empty, both text columns are left out even though the second text is given.
// The live kind is 3.
TEST(UsageEventBytes, TextTwoIsLeftOutWithTextOne) {
  std::string saved;
  ASSERT_TRUE(BuildUsageEventBody(USAGE_KIND_LIVE, "", "title", Session()).Save(saved));
  Bytes expected;
  FixedBody(expected, 588, 5);
  FixedCells(expected, 3);
  EXPECT_EQ(saved, expected.str());
}

TEST(UsageEventBytes, LongSessionTextsAreCutToTheirFields) {
  UsageSessionTexts texts = Session();
  texts.version = std::string(40, 'v');
  const CNetPack body = BuildUsageEventBody(USAGE_KIND_WINDOW_HIDDEN, "", "", texts);
  std::string saved;
  ASSERT_TRUE(body.Save(saved));
  // The cut text keeps the body at its usual 16 + 80 + 588 bytes.
  EXPECT_EQ(saved.size(), 16u + 5 * 16 + 588);
  // The version field starts after the 16-byte header, the 80 bytes of descriptors and the 8 + 4
  // bytes of user id and kind.
  EXPECT_EQ(saved.substr(16 + 5 * 16 + 12, 32), std::string(32, 'v'));
}

// The heartbeat is sequence 0, command 102, with an empty body table: 16 + 2 * 16 + 28 + 16 = 92
// bytes.
TEST(UsageEventBytes, HeartbeatEnvelopeIs92Bytes) {
  const std::string expected =
      Bytes().Table(28 + 16, 1, 2).Column(8, 28, 100000).Column(1, 16, 100001).Head(0, 0x80000000, 102).Table(0, 0, 0);
  const std::string heartbeat = Envelope(0, CClientNClass::CMD_HEARTBEAT, CNetPack());
  EXPECT_EQ(heartbeat.size(), 92u);
  EXPECT_EQ(heartbeat, expected);
}

// The sequence is split into low and high halves, and UsageSequence joins them. Only four bits of
// the caller value are kept: 0x1F gives 0xF << 27 = 0x78000000. One-way false leaves bit 31 clear.
// With one-way true, 3 gives 0x80000000 | 0x18000000 = 0x98000000.
TEST(UsageEnvelopeHead, CarriesThe64BitSequenceAndTheCallerValueInFlagBits27To30) {
  const _tag_pag_NET_HEAD h = MakeUsageHead(0x100000002ull, CMD_USAGE_END, 0x1F, false);
  EXPECT_EQ(h.seqLow, 2u);
  EXPECT_EQ(h.seqHigh, 1u);
  EXPECT_EQ(h.flags, 0x78000000u);
  EXPECT_EQ(h.command, CMD_USAGE_END);
  EXPECT_EQ(h.value, 0);
  EXPECT_EQ(h.bodyLength, 0);
  EXPECT_EQ(UsageSequence(h), 0x100000002ull);
  EXPECT_EQ(MakeUsageHead(0, 1, 3, true).flags, 0x98000000u);
}

// Only a plain decimal with an optional minus sign that fits in int64 is taken. Empty text,
// letters, a leading space and overflow all give 0.
TEST(UsageUserId, IsTheDecimalNumberOrZero) {
  const struct {
    const char* text;
    std::int64_t value;
  } cases[] = {{"12345", 12345},
               {"0", 0},
               {"", 0},
               {"abc", 0},
               {"12a", 0},
               {" 12", 0},
               {"-7", -7},
               {"9223372036854775807", INT64_MAX},
               {"9223372036854775808", 0}};
  for (const auto& c : cases) EXPECT_EQ(UsageUserId(c.text), c.value) << c.text;
}

// An empty user id queues nothing. With no server added, the first event waits in the queue, and
// an equal second one is refused.
TEST(UsageEventRequest, NothingIsQueuedWithoutAUserId) {
  boost::asio::io_context io;
  CClientNClass session(io);
  UsageSessionTexts texts = Session();
  texts.userId.clear();
  EXPECT_FALSE(RequestUsageEvent(session, CMD_USAGE_START, USAGE_KIND_START_END, "", "", texts));
  EXPECT_EQ(session.QueuedCount(), 0u);

  // With the id it waits in the queue until a server is added; an equal one is dropped.
  EXPECT_TRUE(RequestUsageEvent(session, CMD_USAGE_START, USAGE_KIND_START_END, "", "", Session()));
  EXPECT_FALSE(RequestUsageEvent(session, CMD_USAGE_START, USAGE_KIND_START_END, "", "", Session()));
  EXPECT_EQ(session.QueuedCount(), 1u);
}

// Only address literals are accepted. A host name and an empty text are refused, and the IPv6
// literal ::1 passes.
TEST(UsageSessionServers, AHostThatIsNotAnAddressLiteralIsRefused) {
  boost::asio::io_context io;
  CClientNClass session(io);
  EXPECT_FALSE(session.AddServer("log.example", 6666, "kfb"));
  EXPECT_FALSE(session.AddServer("", 6666, "kfb"));
  EXPECT_TRUE(session.AddServer("::1", 6666, "kfb"));
}
