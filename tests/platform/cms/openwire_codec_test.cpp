// OpenWire loose encoding against bytes written out by hand from the protocol's field tables
// (a builder of its own, not the client's writer), and the decoder against damaged input.
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "platform/cms/detail/openwire.h"
#include "platform/cms/detail/primitive_map.h"

namespace ow = cms::openwire;

namespace {

// Big-endian bytes, written field by field.
struct B {
  // The bytes built so far; each method appends to them and returns the builder so calls chain.
  ow::Bytes b;
  // Keeps the low 8 bits only.
  B& u8(unsigned v) {
    b.push_back(static_cast<std::uint8_t>(v));
    return *this;
  }
  // High byte first: 0x4E2D becomes 0x4E, 0x2D.
  B& i16(unsigned v) { return u8(v >> 8).u8(v & 0xFF); }
  // Four bytes, the most significant first.
  B& i32(std::uint32_t v) { return u8(v >> 24).u8((v >> 16) & 0xFF).u8((v >> 8) & 0xFF).u8(v & 0xFF); }
  // The high 32 bits, then the low 32 bits, each big-endian.
  B& i64(std::uint64_t v) { return i32(static_cast<std::uint32_t>(v >> 32)).i32(static_cast<std::uint32_t>(v)); }
  B& raw(const std::string& s) {
    b.insert(b.end(), s.begin(), s.end());
    return *this;
  }
  B& raw(const ow::Bytes& s) {
    b.insert(b.end(), s.begin(), s.end());
    return *this;
  }
  // The length is a count of bytes, not characters, and the bytes are copied unchanged, so callers
  // pass text that is already in wire form.
  B& utf(const std::string& s) { return i16(static_cast<unsigned>(s.size())).raw(s); }
  // A present string has a 1 byte before its length; none() writes a single 0 for an absent value.
  B& str(const std::string& s) { return u8(1).utf(s); }  // present string
  B& none() { return u8(0); }
  // A frame: int32 size of everything after it.
  ow::Bytes frame() const {
    B f;
    f.i32(static_cast<std::uint32_t>(b.size())).raw(b);
    return f.b;
  }
};

}  // namespace

// Each encoder's output is compared byte for byte with a frame built by hand. All ids share the
// connection string "ID:c".
TEST(OpenWireEncode, CommandsMatchTheirFieldTables) {
  ow::ConnectionId conn{"ID:c"};
  ow::SessionId session{"ID:c", 1};
  ow::ConsumerId consumer{"ID:c", 1, 2};
  ow::Destination topic{ow::type::kTopic, "T"};
  ow::MessageId id{std::nullopt, ow::ProducerId{"ID:p", 3, 4}, 5, 6};
  ow::LocalTransactionId tx{9, conn};

  // Every frame starts with its type byte, then the command id given as the first argument, then
  // the response-required flag. That flag is 1 for the session, connection and consumer info and
  // where the bool argument is true, and 0 for keep-alive, shutdown and acks. A present nested
  // value is written as 1, a type byte and its fields; an absent one as 0.
  struct Case {
    const char* name;
    ow::Bytes got;
    ow::Bytes want;
  } cases[] = {
      {"KeepAliveInfo", ow::EncodeKeepAliveInfo(7), B().u8(10).i32(7).u8(0).frame()},
      {"ShutdownInfo", ow::EncodeShutdownInfo(8), B().u8(11).i32(8).u8(0).frame()},
      {"SessionInfo", ow::EncodeSessionInfo(2, session),
       B().u8(4).i32(2).u8(1).u8(1).u8(121).str("ID:c").i64(1).frame()},
      {"ConnectionInfo", ow::EncodeConnectionInfo(1, conn, "client", std::string("user"), std::string("pw")),
       B().u8(3)
           .i32(1)
           .u8(1)
           .u8(1)
           .u8(120)
           .str("ID:c")
           .str("client")
           .str("pw")
           .str("user")
           .none()  // brokerPath
           .u8(0)
           .u8(0)
           .u8(0)
           .u8(0)
           .u8(0)   // master connector, manageable, client master, fault tolerant, failover
           .none()  // clientIp
           .frame()},
      {"ConnectionInfo without account", ow::EncodeConnectionInfo(1, conn, "client", std::nullopt, std::nullopt),
       B().u8(3)
           .i32(1)
           .u8(1)
           .u8(1)
           .u8(120)
           .str("ID:c")
           .str("client")
           .none()
           .none()
           .none()
           .u8(0)
           .u8(0)
           .u8(0)
           .u8(0)
           .u8(0)
           .none()
           .frame()},
      {"ConsumerInfo", ow::EncodeConsumerInfo(3, consumer, topic, 1000),
       B().u8(5)
           .i32(3)
           .u8(1)
           .u8(1)
           .u8(122)
           .str("ID:c")
           .i64(1)
           .i64(2)
           .u8(0)  // browser
           .u8(1)
           .u8(101)
           .str("T")
           .i32(1000)
           .i32(0)
           .u8(1)  // prefetch, pending limit, dispatchAsync
           .none()
           .none()
           .none()  // selector, clientId, subscription name
           .u8(0)
           .u8(0)
           .u8(0)
           .u8(0)  // noLocal, exclusive, retroactive, priority
           .none()
           .none()  // brokerPath, additionalPredicate
           .u8(0)
           .u8(0)
           .u8(0)   // network, optimized ack, no range acks
           .none()  // networkConsumerPath
           .frame()},
      {"MessageAck single", ow::EncodeMessageAck(4, topic, std::nullopt, consumer, 2, std::nullopt, id, 1),
       B().u8(22)
           .i32(4)
           .u8(0)
           .u8(1)
           .u8(101)
           .str("T")
           .none()
           .u8(1)
           .u8(122)
           .str("ID:c")
           .i64(1)
           .i64(2)
           .u8(2)
           .none()
           .u8(1)
           .u8(110)
           .none()
           .u8(1)
           .u8(123)
           .str("ID:p")
           .i64(3)
           .i64(4)
           .i64(5)
           .i64(6)
           .i32(1)
           .none()
           .frame()},
      {"MessageAck in a transaction", ow::EncodeMessageAck(4, topic, tx, consumer, 2, std::nullopt, id, 1),
       B().u8(22)
           .i32(4)
           .u8(0)
           .u8(1)
           .u8(101)
           .str("T")
           .u8(1)
           .u8(111)
           .i64(9)
           .u8(1)
           .u8(120)
           .str("ID:c")
           .u8(1)
           .u8(122)
           .str("ID:c")
           .i64(1)
           .i64(2)
           .u8(2)
           .none()
           .u8(1)
           .u8(110)
           .none()
           .u8(1)
           .u8(123)
           .str("ID:p")
           .i64(3)
           .i64(4)
           .i64(5)
           .i64(6)
           .i32(1)
           .none()
           .frame()},
      {"TransactionInfo commit", ow::EncodeTransactionInfo(5, true, conn, tx, ow::transaction::kCommitOnePhase),
       B().u8(7).i32(5).u8(1).u8(1).u8(120).str("ID:c").u8(1).u8(111).i64(9).u8(1).u8(120).str("ID:c").u8(2).frame()},
      {"RemoveInfo of a connection", ow::EncodeRemoveInfo(6, true, conn),
       B().u8(12).i32(6).u8(1).u8(1).u8(120).str("ID:c").i64(0xFFFFFFFFFFFFFFFFull).frame()},
      {"RemoveInfo of a consumer", ow::EncodeRemoveInfo(6, false, consumer),
       B().u8(12).i32(6).u8(0).u8(1).u8(122).str("ID:c").i64(1).i64(2).i64(0xFFFFFFFFFFFFFFFFull).frame()},
  };
  // The case name is streamed so a mismatch names its command.
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.name;
}

TEST(OpenWireEncode, WireFormatInfoOffersLooseEncodingWithoutCache) {
  ow::WireOptions options;
  options.maxInactivityMs = 1234;
  // Only the inactivity window is set, so the other options keep the client's defaults.
  const ow::Bytes frame = ow::EncodeWireFormatInfo(ow::ClientWireFormat(options));
  // size, type 1, the magic, version 12, then the options as a marshalled map
  const ow::Bytes head = B().u8(1).raw("ActiveMQ").i32(12).u8(1).b;
  // The frame must hold a 4-byte size, the head, and at least a 4-byte map length after it.
  ASSERT_GT(frame.size(), 4 + head.size() + 4);
  // Skips the 4-byte size prefix and compares the fixed head that follows it.
  EXPECT_EQ(ow::Bytes(frame.begin() + 4, frame.begin() + 4 + static_cast<long>(head.size())), head);

  // DecodeCommand takes the frame without its size prefix; the last argument turns stack-trace
  // decoding on or off.
  const ow::Inbound back = ow::DecodeCommand(frame.data() + 4, frame.size() - 4, false);
  const auto& info = std::get<ow::WireFormatInfo>(back.body);
  EXPECT_EQ(info.version, 12);
  using K = ow::PrimitiveValue::Kind;
  // Each of these four options must be present and sent as a false Bool.
  for (const char* off : {"TightEncodingEnabled", "CacheEnabled", "SizePrefixDisabled", "StackTraceEnabled"}) {
    ASSERT_TRUE(info.properties.count(off)) << off;
    EXPECT_EQ(info.properties.at(off).kind, K::Bool) << off;
    EXPECT_EQ(info.properties.at(off).integer, 0) << off;
  }
  EXPECT_EQ(info.properties.at("MaxInactivityDuration").kind, K::Long);
  EXPECT_EQ(info.properties.at("MaxInactivityDuration").integer, 1234);
}

// A map announcing 11 entries, one for each value type from 1 to 11. Narrow signed types must
// sign-extend into the 64-bit integer field.
TEST(OpenWirePrimitiveMap, ReadsEveryValueType) {
  B m;
  m.i32(11);
  m.utf("bool").u8(1).u8(1);
  m.utf("byte").u8(2).u8(0xFF);
  m.utf("char").u8(3).i16(0x4E2D);
  m.utf("short").u8(4).i16(0xFFFE);
  m.utf("int").u8(5).i32(0xFFFFFFFF);
  m.utf("long").u8(6).i64(1ull << 40);
  m.utf("double").u8(7).i64(0x3FF8000000000000ull);  // 1.5
  m.utf("float").u8(8).i32(0x40200000);              // 2.5
  m.utf("text").u8(9).utf("\xE4\xB8\xAD");
  m.utf("bytes").u8(10).i32(2).u8(0xAB).u8(0xCD);
  // A nested map with one key whose value has type 0, which decodes as Null.
  m.utf("nested").u8(11).i32(1).utf("k").u8(0);
  const ow::Bytes data = m.b;
  ow::Reader in(data);
  // The second argument is the decoding limit, here 1 MB.
  const ow::PrimitiveMap map = ow::UnmarshalPrimitiveMap(in, 1 << 20);
  // done() confirms the reader consumed every byte and nothing was left over.
  EXPECT_TRUE(in.done());
  EXPECT_EQ(map.at("bool").integer, 1);
  // The byte 0xFF reads as -1, the short 0xFFFE as -2, and the int 0xFFFFFFFF as -1; the char
  // 0x4E2D stays unsigned.
  EXPECT_EQ(map.at("byte").integer, -1);
  EXPECT_EQ(map.at("char").integer, 0x4E2D);
  EXPECT_EQ(map.at("short").integer, -2);
  EXPECT_EQ(map.at("int").integer, -1);
  EXPECT_EQ(map.at("long").integer, 1ll << 40);
  EXPECT_DOUBLE_EQ(map.at("double").real, 1.5);
  EXPECT_DOUBLE_EQ(map.at("float").real, 2.5);
  EXPECT_EQ(map.at("text").text, "\xE4\xB8\xAD");
  EXPECT_EQ(map.at("bytes").bytes, (ow::Bytes{0xAB, 0xCD}));
  ASSERT_TRUE(map.at("nested").map);
  EXPECT_EQ(map.at("nested").map->at("k").kind, ow::PrimitiveValue::Kind::Null);
}

TEST(OpenWirePrimitiveMap, BigStringsAndModifiedUtf8) {
  // Java writes strings of 8191 characters and more as type 13 with an int32 length.
  const std::string longText(9000, 'x');
  // A type-13 entry with an int32 length of 9000, next to a type-9 entry whose 2-byte length
  // covers its modified UTF-8 bytes.
  const ow::Bytes data = B().i32(2)
                             .utf("big")
                             .u8(13)
                             .i32(9000)
                             .raw(longText)
                             .utf("emoji")
                             .u8(9)
                             .utf("\xED\xA0\xBD\xED\xB8\x80\xC0\x80")
                             .b;  // U+1F600, NUL
  ow::Reader in(data);
  const auto map = ow::UnmarshalPrimitiveMap(in, 1 << 20);
  EXPECT_EQ(map.at("big").text, longText);
  // The expected value is standard UTF-8 with a real NUL byte, built with std::string(1, '\0')
  // because a literal would end at the NUL.
  EXPECT_EQ(map.at("emoji").text, std::string("\xF0\x9F\x98\x80", 4) + std::string(1, '\0'));

  // Each row is checked both ways. ASCII and 3-byte characters stay the same, NUL takes a two-byte
  // form, and a 4-byte character becomes two 3-byte surrogate sequences.
  struct {
    std::string utf8, modified;
  } table[] = {
      {"A", "A"},
      {std::string(1, '\0'), "\xC0\x80"},
      {"\xE4\xB8\xAD\xE6\x96\x87", "\xE4\xB8\xAD\xE6\x96\x87"},
      {"\xF0\x9F\x98\x80", "\xED\xA0\xBD\xED\xB8\x80"},
  };
  for (const auto& row : table) {
    EXPECT_EQ(ow::ToModifiedUtf8(row.utf8), row.modified);
    EXPECT_EQ(ow::FromModifiedUtf8(row.modified), row.utf8);
  }
  EXPECT_EQ(ow::FromModifiedUtf8("\xED\xA0\xBD"), "\xEF\xBF\xBD");  // a lone surrogate
  // An invalid byte is replaced by the same replacement sequence, and the text before it is kept.
  EXPECT_EQ(ow::FromModifiedUtf8("a\xFF"), "a\xEF\xBF\xBD");
}

TEST(OpenWirePrimitiveMap, RoundTripsThroughTheEncoder) {
  // Keys are added out of order; the golden bytes below expect them sorted.
  ow::PrimitiveMap map;
  map["title"] = ow::PrimitiveValue::OfString("\xE9\x80\x9A\xE7\x9F\xA5");
  map["n"] = ow::PrimitiveValue::OfLong(-5);
  map["b"] = ow::PrimitiveValue::OfBool(true);
  // Golden bytes: keys in order b, n, title.
  EXPECT_EQ(ow::MarshalPrimitiveMap(map), B().i32(3)
                                              .utf("b")
                                              .u8(1)
                                              .u8(1)
                                              .utf("n")
                                              .u8(6)
                                              .i64(static_cast<std::uint64_t>(-5))
                                              .utf("title")
                                              .u8(9)
                                              .utf("\xE9\x80\x9A\xE7\x9F\xA5")
                                              .b);
}

TEST(OpenWirePrimitiveMap, DamagedInputIsAnErrorNotACrash) {
  // 64 levels, each a one-entry map whose value is another map of type 11, closed by an empty map
  // at the bottom.
  B nest;
  for (int i = 0; i < 64; ++i) nest.i32(1).utf("k").u8(11);
  nest.i32(0);
  const ow::Bytes cases[] = {
      B().i32(1).utf("k").u8(99).b,                  // unknown type
      B().i32(1).utf("k").u8(10).i32(1000).b,        // byte array past the end
      B().i32(1).utf("k").u8(10).i32(0x80000000).b,  // negative length
      B().i32(5).utf("k").u8(0).b,                   // fewer entries than announced
      B().i32(1).i16(50).raw("k").b,                 // key past the end
      nest.b,                                        // nested too deep
  };
  // A fresh reader for each case, so no case starts where a previous one stopped.
  for (const auto& data : cases) {
    ow::Reader in(data);
    EXPECT_THROW(ow::UnmarshalPrimitiveMap(in, 1 << 20), ow::WireError);
  }
}

TEST(OpenWireBodies, CompressedBodiesInflateWithALimit) {
  const ow::Bytes plain = B().i32(1).utf("title").u8(9).utf("hello").b;
  // compressBound gives the worst-case output size; compress then sets n to the real size, and the
  // buffer is cut to it.
  uLongf n = compressBound(static_cast<uLong>(plain.size()));
  ow::Bytes z(n);
  ASSERT_EQ(compress(z.data(), &n, plain.data(), static_cast<uLong>(plain.size())), Z_OK);
  z.resize(n);
  // The last argument limits the decoded size. The plain map is 19 bytes: a 4-byte count, a 7-byte
  // key, a type byte and a 7-byte string.
  EXPECT_EQ(ow::DecodeMapBody(&z, true, 1 << 20).at("title").text, "hello");
  // A limit of 4 bytes is below those 19 bytes, so inflating must stop with an error.
  EXPECT_THROW(ow::DecodeMapBody(&z, true, 4), ow::WireError);  // inflates past the limit
  // Half of the zlib stream is a truncated body, which must fail rather than return a partial map.
  ow::Bytes broken = z;
  broken.resize(broken.size() / 2);
  EXPECT_THROW(ow::DecodeMapBody(&broken, true, 1 << 20), ow::WireError);

  // A text body: int32 length and modified UTF-8; a compressed bytes body: int32 length, then zlib.
  const ow::Bytes text = B().i32(3).raw("abc").b;
  EXPECT_EQ(ow::DecodeTextBody(&text, false, 100), "abc");
  const ow::Bytes raw = {1, 2, 3, 4, 5};
  // The length is that of the uncompressed bytes (5), followed by the deflated stream.
  ow::Bytes zb = B().i32(5).raw(ow::Deflate(raw)).b;
  EXPECT_EQ(ow::DecodeBytesBody(&zb, true, 100), raw);
  // An uncompressed bytes body comes back exactly as it went in.
  EXPECT_EQ(ow::DecodeBytesBody(&raw, false, 100), raw);
  // Missing content decodes to an empty map.
  EXPECT_TRUE(ow::DecodeMapBody(nullptr, false, 100).empty());
}

TEST(OpenWireBodies, DecodedMapsAndListsAreBoundedByTheMemoryTheyTake) {
  // Nulls are one byte on the wire and a whole value in memory: a million of them in a list
  // inflate to 1 MB but would take far more than the limit once decoded.
  const auto listOfNulls = [](std::uint32_t n) {
    B m;
    m.i32(1).utf("title").u8(12).i32(n);
    m.b.resize(m.b.size() + n, 0);
    return m.b;
  };
  // 1u << 20 is 1,048,576 nulls. Deflate shrinks that run of zeros below 8000 bytes.
  const ow::Bytes bomb = ow::Deflate(listOfNulls(1u << 20));
  ASSERT_LT(bomb.size(), 8000u);
  // Even a 16 MB limit is exceeded once a million nulls become values in memory.
  EXPECT_THROW(ow::DecodeMapBody(&bomb, true, 16 << 20), ow::WireError);
  const ow::Bytes plainBomb = listOfNulls(1u << 20);
  // The same list sent uncompressed also fails, so the bound applies to decoded memory, not just
  // to what inflation produces.
  EXPECT_THROW(ow::DecodeMapBody(&plainBomb, false, 16 << 20), ow::WireError);
  const ow::Bytes small = ow::Deflate(listOfNulls(1000));
  // 1000 nulls stay well under the limit and all of them come back.
  EXPECT_EQ(ow::DecodeMapBody(&small, true, 16 << 20).at("title").list->size(), 1000u);

  // Texts and byte strings count with their length, keys with theirs.
  const ow::Bytes texts =
      B().i32(2).utf("a").u8(10).i32(3000).raw(std::string(3000, 'x')).utf(std::string(3000, 'k')).u8(0).b;
  EXPECT_EQ(ow::DecodeMapBody(&texts, false, 1 << 20).size(), 2u);
  // Together the bytes and the long key exceed a limit of 4000, so decoding must fail.
  EXPECT_THROW(ow::DecodeMapBody(&texts, false, 4000), ow::WireError);

  // The broker's options map is read before any limit is negotiated: it has a small bound of its own.
  B info;
  // 100,000 nulls as the broker's options map.
  const ow::Bytes options = listOfNulls(100000);
  // A wire-format info: type 1, the magic, version 12, a present flag, the map's int32 length,
  // then the map.
  info.u8(1).raw("ActiveMQ").i32(12).u8(1).i32(static_cast<std::uint32_t>(options.size())).raw(options);
  // DecodeCommand takes no limit argument, yet this map must still be refused.
  EXPECT_THROW(ow::DecodeCommand(info.b.data(), info.b.size(), false), ow::WireError);
  B normal;
  const ow::Bytes normalOptions = B().i32(1).utf("CacheEnabled").u8(1).u8(0).b;
  normal.u8(1).raw("ActiveMQ").i32(12).u8(1).i32(static_cast<std::uint32_t>(normalOptions.size())).raw(normalOptions);
  // A one-entry options map passes under that same bound.
  const auto decoded = ow::DecodeCommand(normal.b.data(), normal.b.size(), false);
  EXPECT_EQ(std::get<ow::WireFormatInfo>(decoded.body).properties.size(), 1u);
}

namespace {

// A MessageDispatch of a map message as the broker sends it, field by field.
ow::Bytes DispatchOfMap(const ow::Bytes& content, bool compressed) {
  B d;
  // Type 21, command id 77 (checked by the decode test), and no response required.
  d.u8(21).i32(77).u8(0);
  d.u8(1).u8(122).str("ID:c").i64(1).i64(2);                                     // consumerId
  d.u8(1).u8(101).str("T");                                                      // destination
  d.u8(1).u8(25);                                                                // a map message
  d.i32(0).u8(0);                                                                // its commandId, responseRequired
  d.u8(1).u8(123).str("ID:p").i64(3).i64(4);                                     // producerId
  d.u8(1).u8(101).str("T");                                                      // destination
  d.none().none();                                                               // transactionId, originalDestination
  d.u8(1).u8(110).none().u8(1).u8(123).str("ID:p").i64(3).i64(4).i64(5).i64(6);  // messageId
  d.none().none().i32(0).str("corr");  // originalTransactionId, groupID, groupSequence, correlationId
  d.u8(0).i64(0).u8(4).none().i64(1700000000000ull).none();  // persistent, expiration, priority, replyTo, timestamp,
                                                             // type
  d.u8(1).i32(static_cast<std::uint32_t>(content.size())).raw(content);
  d.none().none().none();                                  // properties, dataStructure, targetConsumerId
  d.u8(compressed ? 1 : 0).i32(0);                         // compressed, redeliveryCounter
  d.u8(1).i16(1).u8(1).u8(124).str("broker");              // brokerPath
  d.i64(0).none().u8(0).u8(0).none().i64(0).i64(0).u8(0);  // arrival .. JMSXGroupFirstForConsumer
  d.i32(0);                                                // dispatch redeliveryCounter
  return d.b;
}

}  // namespace

TEST(OpenWireDecode, MessageDispatchOfAMapMessage) {
  const ow::Bytes content = B().i32(1).utf("title").u8(9).utf("A").b;
  // An uncompressed body, so the content can be decoded below with the flag off.
  const ow::Bytes frame = DispatchOfMap(content, false);
  const ow::Inbound cmd = ow::DecodeCommand(frame.data(), frame.size(), false);
  EXPECT_EQ(cmd.type, ow::type::kMessageDispatch);
  EXPECT_EQ(cmd.commandId, 77);
  const auto& d = std::get<ow::MessageDispatch>(cmd.body);
  ASSERT_TRUE(d.consumerId);
  EXPECT_EQ(d.consumerId->sessionId, 1);
  EXPECT_EQ(d.consumerId->value, 2);
  ASSERT_TRUE(d.message);
  EXPECT_EQ(d.message->type, ow::type::kMapMessage);
  EXPECT_EQ(d.message->messageId.producerSequenceId, 5);
  EXPECT_EQ(d.message->messageId.brokerSequenceId, 6);
  EXPECT_EQ(d.message->correlationId.value_or(""), "corr");
  EXPECT_EQ(d.message->priority, 4);
  EXPECT_EQ(d.message->timestamp, 1700000000000ll);
  ASSERT_TRUE(d.message->content);
  // The body is kept as raw bytes in the command and decoded separately.
  EXPECT_EQ(ow::DecodeMapBody(&*d.message->content, false, 1000).at("title").text, "A");
}

// Every prefix shorter than the whole frame, from empty input upward, must throw rather than
// return a partial command.
TEST(OpenWireDecode, EveryTruncationIsAnError) {
  const ow::Bytes frame = DispatchOfMap(B().i32(0).b, false);
  for (std::size_t n = 0; n < frame.size(); ++n) {
    EXPECT_THROW(ow::DecodeCommand(frame.data(), n, false), ow::WireError) << n;
  }
}

TEST(OpenWireDecode, RandomDamageNeverCrashes) {
  // Flipped bytes of a real dispatch, and noise after each command type: an answer or a WireError.
  const ow::Bytes frame = DispatchOfMap(B().i32(1).utf("title").u8(9).utf("A").b, true);
  // A fixed seed makes the damage the same on every run.
  std::uint32_t seed = 12345;
  // A linear congruential step; each call advances the seed and returns it.
  auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
  for (int round = 0; round < 3000; ++round) {
    ow::Bytes damaged = frame;
    // Three bytes at random positions are overwritten with the top byte of the next value.
    for (int k = 0; k < 3; ++k) damaged[next() % damaged.size()] = static_cast<std::uint8_t>(next() >> 24);
    // Odd rounds also replace the type byte with a value below 40, so other command decoders see
    // the damaged bytes.
    if (round % 2) damaged[0] = static_cast<std::uint8_t>(next() % 40);
    try {
      // Stack-trace decoding is on for every third round.
      const ow::Inbound cmd = ow::DecodeCommand(damaged.data(), damaged.size(), round % 3 == 0);
      if (const auto* d = std::get_if<ow::MessageDispatch>(&cmd.body); d && d->message && d->message->content) {
        // The body is decoded with the possibly damaged compressed flag and a 64 KB limit.
        ow::DecodeMapBody(&*d->message->content, d->message->compressed, 1 << 16);
      }
    } catch (const ow::WireError&) {}
  }
}

TEST(OpenWireDecode, ResponsesAndErrors) {
  // Type 30, command id 5, no response required, and correlation id 3.
  const ow::Bytes response = B().u8(30).i32(5).u8(0).i32(3).b;
  EXPECT_EQ(std::get<ow::Response>(ow::DecodeCommand(response.data(), response.size(), false).body).correlationId, 3);

  // Type 31, correlation id 4, then a present error with its class name and message.
  const ow::Bytes refused = B().u8(31)
                                .i32(6)
                                .u8(0)
                                .i32(4)
                                .u8(1)
                                .str("java.lang.SecurityException")
                                .str("User name or password is invalid.")
                                .b;
  const auto er = std::get<ow::ExceptionResponse>(ow::DecodeCommand(refused.data(), refused.size(), false).body);
  EXPECT_EQ(er.correlationId, 4);
  ASSERT_TRUE(er.error);
  EXPECT_EQ(er.error->className, "java.lang.SecurityException");
  EXPECT_EQ(er.error->message, "User name or password is invalid.");

  // With stack traces on: frames (class, method, file, line) and a cause.
  const ow::Bytes traced = B().u8(16)
                               .i32(1)
                               .u8(0)
                               .u8(1)
                               .str("E")
                               .str("m")
                               .i16(1)
                               .str("C")
                               .str("f")
                               .str("C.java")
                               .i32(12)
                               .u8(1)
                               .str("Cause")
                               .str("c")
                               .i16(0)
                               .u8(0)
                               .none()
                               .b;
  // Decoded with stack traces on; the frame is rendered in Java's "at Class.method(File:line)"
  // form.
  const auto ce = std::get<ow::ConnectionError>(ow::DecodeCommand(traced.data(), traced.size(), true).body);
  ASSERT_TRUE(ce.error);
  EXPECT_NE(ce.error->stackTrace.find("at C.f(C.java:12)"), std::string::npos);
  EXPECT_NE(ce.error->stackTrace.find("Caused by: Cause: c"), std::string::npos);

  // The response-required byte is 1, so the decoder must report that the keep-alive wants an
  // answer.
  const ow::Bytes keepAlive = B().u8(10).i32(9).u8(1).b;
  const auto k = ow::DecodeCommand(keepAlive.data(), keepAlive.size(), false);
  EXPECT_TRUE(std::holds_alternative<ow::KeepAliveInfo>(k.body));
  EXPECT_TRUE(k.responseRequired);

  // A type-2 command is not decoded field by field; whatever follows it is kept as OtherCommand.
  const ow::Bytes brokerInfo = B().u8(2).raw("whatever the broker says").b;
  EXPECT_TRUE(
      std::holds_alternative<ow::OtherCommand>(ow::DecodeCommand(brokerInfo.data(), brokerInfo.size(), false).body));

  // Other text where the magic should be is rejected.
  const ow::Bytes notOpenWire = B().u8(1).raw("HTTP/1.1").i32(12).u8(0).b;
  EXPECT_THROW(ow::DecodeCommand(notOpenWire.data(), notOpenWire.size(), false), ow::WireError);
}

TEST(OpenWireNegotiation, TakesTheSmallerWindowAndRefusesOldBrokers) {
  ow::WireOptions ours;
  ours.maxInactivityMs = 30000;
  ow::WireFormatInfo theirs;
  theirs.version = 12;
  theirs.properties["MaxInactivityDuration"] = ow::PrimitiveValue::OfLong(5000);
  theirs.properties["TightEncodingEnabled"] = ow::PrimitiveValue::OfBool(true);
  theirs.properties["CacheEnabled"] = ow::PrimitiveValue::OfBool(true);
  // The smaller window wins, 5000 over 30000. Tight encoding and caching stay off even though the
  // broker offers them.
  auto n = ow::NegotiateOptions(ours, theirs);
  EXPECT_EQ(n.version, 12);
  EXPECT_EQ(n.maxInactivityMs, 5000);
  EXPECT_FALSE(n.tightEncoding);
  EXPECT_FALSE(n.cacheEnabled);

  theirs.properties["MaxInactivityDuration"] = ow::PrimitiveValue::OfLong(0);
  // A broker window of 0 wins over 30000 and turns the inactivity checks off.
  EXPECT_EQ(ow::NegotiateOptions(ours, theirs).maxInactivityMs, 0);  // the broker turned checks off

  theirs.version = 13;
  // A newer broker version is capped at the client's 12, and version 6 is refused.
  EXPECT_EQ(ow::NegotiateOptions(ours, theirs).version, 12);
  theirs.version = 6;
  EXPECT_THROW(ow::NegotiateOptions(ours, theirs), ow::WireError);
}
