// The walk over the packets of one trading payload: which packets reach the callback, with which
// header and body, and where the walk stops on a length it cannot trust.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <vector>

#include "comm/trading/PacketWalk.h"

namespace {

// One packet as it lies in the payload: the length its header announces and the body bytes that
// actually follow (they differ in the broken cases).
struct Piece {
  std::uint32_t seq;
  std::int32_t announced;
  int bodyBytes;
};

// Little-endian header bytes laid down by hand: sequence low/high, flags, word 12, command,
// value, body length.
void PutHeader(std::vector<char>& out, std::uint32_t seq, std::int32_t length) {
  const std::uint32_t words[7] = {seq, 0, 0, 0, 200005, 0, static_cast<std::uint32_t>(length)};
  for (std::uint32_t w : words) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((w >> (8 * i)) & 0xFF));
  }
}

std::vector<char> Payload(const std::vector<Piece>& pieces, int trailing) {
  std::vector<char> out;
  for (const Piece& p : pieces) {
    PutHeader(out, p.seq, p.announced);
    for (int i = 0; i < p.bodyBytes; ++i) out.push_back(static_cast<char>(p.seq * 16 + i));
  }
  out.insert(out.end(), trailing, '\x5A');
  return out;
}

struct Seen {
  std::uint32_t seq;
  long packetOffset;  // from the start of the payload
  long bodyOffset;
  int bodyLength;
  bool operator==(const Seen&) const = default;
};

void PrintTo(const Seen& s, std::ostream* os) {
  *os << "{seq " << s.seq << ", at " << s.packetOffset << ", body at " << s.bodyOffset << ", length " << s.bodyLength
      << "}";
}

struct WalkCase {
  const char* name;
  std::vector<Piece> pieces;
  int trailing;
  std::vector<Seen> expected;
};

void PrintTo(const WalkCase& c, std::ostream* os) { *os << c.name; }

class PacketWalkTest : public testing::TestWithParam<WalkCase> {};

TEST_P(PacketWalkTest, VisitsExactlyTheTrustedPackets) {
  const WalkCase& c = GetParam();
  std::vector<char> payload = Payload(c.pieces, c.trailing);
  char* base = payload.data();
  std::vector<Seen> seen;
  ForEachPacket(base, static_cast<int>(payload.size()),
                [&](char* packet, const _tag_pag_NET_HEAD& head, char* body, int length) {
                  seen.push_back({head.seqLow, packet - base, body - base, length});
                  // The body the callback is given lies wholly inside the payload.
                  EXPECT_GE(length, 0);
                  EXPECT_LE(body - base + length, static_cast<long>(payload.size()));
                });
  EXPECT_EQ(seen, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PacketWalkTest,
    testing::Values(
        WalkCase{"Empty", {}, 0, {}}, WalkCase{"TwentySevenBytes", {}, 27, {}},
        WalkCase{"OnePacket", {{7, 5, 5}}, 0, {{7, 0, 28, 5}}}, WalkCase{"EmptyBody", {{7, 0, 0}}, 0, {{7, 0, 28, 0}}},
        // The third packet starts at 28 + 10 + 28 + 3.
        WalkCase{
            "ThreePackets", {{1, 10, 10}, {2, 3, 3}, {3, 0, 0}}, 0, {{1, 0, 28, 10}, {2, 38, 66, 3}, {3, 69, 97, 0}}},
        WalkCase{"TrailingBytesShorterThanAHeader", {{1, 4, 4}}, 27, {{1, 0, 28, 4}}},
        WalkCase{"BodyEndsExactlyAtTheEnd", {{1, 4, 4}, {2, 6, 6}}, 0, {{1, 0, 28, 4}, {2, 32, 60, 6}}},
        WalkCase{"BodyRunsOnePastTheEnd", {{1, 4, 4}, {2, 7, 6}}, 0, {{1, 0, 28, 4}}},
        WalkCase{"BodyRunsFarPastTheEnd", {{1, 1000, 8}}, 0, {}},
        // A packet with length -1 would otherwise hand on a negative length and step back into
        // the header it came from; it ends the walk, also in front of packets that look good.
        WalkCase{"NegativeLengthFirst", {{1, -1, 0}, {2, 4, 4}}, 0, {}},
        WalkCase{"NegativeLengthAfterAGoodPacket", {{1, 4, 4}, {2, -1, 0}, {3, 4, 4}}, 0, {{1, 0, 28, 4}}},
        WalkCase{"MostNegativeLength", {{1, INT_MIN, 0}, {2, 0, 0}}, 0, {}},
        WalkCase{"LargestLength", {{1, INT_MAX, 4}}, 0, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PacketWalk, NullPayloadCallsNothing) {
  int calls = 0;
  ForEachPacket(nullptr, 100, [&](char*, const _tag_pag_NET_HEAD&, char*, int) { ++calls; });
  EXPECT_EQ(calls, 0);
}

}  // namespace
