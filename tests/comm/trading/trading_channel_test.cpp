// The trading channel against the stand-in trading server over loopback: framing, reply routing,
// duplicates, the waiting-list pump, reconnection with the stored login first, the heartbeat,
// server rotation, and the faults a server can throw at it.
#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <set>
#include <thread>

#include "comm/protocol/WireCodec.h"
#include "comm/trading/CNetManage.h"
#include "comm/trading/TradeCommands.h"
#include "tests/comm/trading/trading_support.h"

using namespace trading_test;
using namespace std::chrono_literals;

namespace {

std::vector<char> I32Body(std::int32_t v) {
  std::vector<char> b(4);
  wire::Put(b.data(), v);
  return b;
}

// Quote request body for n keys: its reply is 140 + 120 n bytes, so lengths tell replies apart.
std::vector<char> QuoteBody(int n) {
  std::vector<char> b(std::max(8, 4 + 4 * n), 0);
  wire::Put<std::int32_t>(b.data(), n);
  for (int i = 0; i < n; ++i) wire::Put<std::uint32_t>(b.data() + 4 + 4 * i, 0x01000000u | (600000u + i));
  return b;
}

TradingSettings Fast() {
  TradingSettings s;
  s.heartbeat = 60s;
  s.reconnect = 30ms;
  return s;
}

// The pool outlives the channel and is stopped before the channel goes.
struct Rig {
  explicit Rig(TradingSettings settings = Fast()) : pool(4) {
    channel.emplace(pool, settings);
    pool.Start();
  }
  ~Rig() {
    pool.Stop();
    channel.reset();
  }
  CNetManage& operator*() { return *channel; }
  CNetManage* operator->() { return &*channel; }
  IoServicePool pool;
  std::optional<CNetManage> channel;
};

std::vector<std::string> Bodies(const std::vector<Json::Value>& packets) {
  std::vector<std::string> out;
  out.reserve(packets.size());
  for (const auto& p : packets) out.push_back(p["body"].asString());
  return out;
}

std::vector<Json::Value> OfConnection(const std::vector<Json::Value>& packets, int conn) {
  std::vector<Json::Value> out;
  for (const auto& p : packets) {
    if (p["conn"].asInt() == conn) out.push_back(p);
  }
  return out;
}

}  // namespace

TEST(TradingChannel, RequestGoesOutFramedAndItsReplyReachesItsHandler) {
  vqtest::StandIn server("trading_server.py");
  ASSERT_TRUE(server.ok());
  Rig rig;
  Receiver page;
  rig->AddServer("127.0.0.1", static_cast<std::uint16_t>(server.port()));
  rig->SendRequest(CMD_QUERY_QUOTES, QuoteBody(1), true, page.Handler());
  ASSERT_TRUE(page.WaitCount(1));
  const Reply r = page.replies()[0];
  EXPECT_EQ(r.command, CMD_QUERY_QUOTES);
  EXPECT_EQ(r.length, 140 + 120);
  const auto packets = Packets(server, CMD_QUERY_QUOTES);
  ASSERT_EQ(packets.size(), 1u);
  EXPECT_EQ(packets[0]["flags"].asUInt(), 0u);
  EXPECT_EQ(packets[0]["seq_high"].asUInt(), 0u);
  EXPECT_EQ(packets[0]["body"].asString(), Hex(QuoteBody(1).data(), 8));
  EXPECT_EQ(rig->SentCount(), 0u);
}

TEST(TradingChannel, SeveralPacketsInOneFrameEachGetTheirOwnBody) {
  vqtest::StandIn server("trading_server.py", {"--fault", "batch=3"});
  ASSERT_TRUE(server.ok());
  Rig rig;
  Receiver page;
  rig->AddServer("127.0.0.1", static_cast<std::uint16_t>(server.port()));
  for (int n : {1, 2, 3}) rig->SendRequest(CMD_QUERY_QUOTES, QuoteBody(n), true, page.Handler());
  ASSERT_TRUE(page.WaitCount(3));
  const auto replies = page.replies();
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    // Each handler is told its own packet's length, not the rest of the payload.
    EXPECT_EQ(replies[i].length, 140 + 120 * (i + 1));
    EXPECT_EQ(replies[i].headLength, replies[i].length);
    EXPECT_EQ(wire::Get<std::int32_t>(replies[i].body.data()), i + 1);  // quote count
  }
}

struct FrameFault {
  const char* name;
  const char* fault;
  bool closesConnection;
};

void PrintTo(const FrameFault& f, std::ostream* os) { *os << f.fault; }

class TradingChannelFault : public testing::TestWithParam<FrameFault> {};

// Every fault either skips what cannot be trusted or closes and reconnects; the request is answered
// exactly once in the end and nothing reads outside the payload.
TEST_P(TradingChannelFault, IsSurvivedAndTheRequestIsAnsweredOnce) {
  const FrameFault f = GetParam();
  vqtest::StandIn server("trading_server.py", {"--fault", f.fault});
  ASSERT_TRUE(server.ok());
  Rig rig;
  Receiver page;
  rig->AddServer("127.0.0.1", static_cast<std::uint16_t>(server.port()));
  rig->SendRequest(CMD_QUERY_QUOTES, QuoteBody(2), true, page.Handler());
  ASSERT_TRUE(page.WaitCount(1));
  // A marker request behind it proves nothing else is still coming for the first.
  Receiver marker;
  rig->SendRequest(CMD_CANCEL_ORDER, I32Body(5), true, marker.Handler());
  ASSERT_TRUE(marker.WaitCount(1));
  EXPECT_EQ(page.count(), 1u);
  EXPECT_EQ(page.replies()[0].length, 140 + 240);
  const auto connects = server.Records("connect").size();
  if (f.closesConnection) {
    EXPECT_GE(connects, 2u);
  } else {
    EXPECT_EQ(connects, 1u);
  }
}

INSTANTIATE_TEST_SUITE_P(Faults, TradingChannelFault,
                         testing::Values(FrameFault{"TwentySevenBytePayload", "short_payload=1", false},
                                         FrameFault{"BodyRunsPastPayload", "overrun_body=1", false},
                                         FrameFault{"NegativeBodyLength", "negative_body=1", false},
                                         FrameFault{"UnknownSequence", "unknown_seq=1", false},
                                         FrameFault{"WrongMagic", "bad_magic=1", true},
                                         FrameFault{"OversizedAnnouncedLength", "oversized=1", true},
                                         FrameFault{"DroppedConnection", "drop=1", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TradingChannel, DuplicateIsDroppedOnlyForTheSameReceiverWhileUnanswered) {
  vqtest::StandIn server("trading_server.py", {"--fault", "withhold=1"});
  ASSERT_TRUE(server.ok());
  Rig rig;
  Receiver page, otherPage, marker;
  rig->AddServer("127.0.0.1", static_cast<std::uint16_t>(server.port()));
  rig->SendRequest(CMD_QUERY_FUNDS, I32Body(1), true, page.Handler());
  rig->SendRequest(CMD_QUERY_FUNDS, I32Body(1), true, page.Handler());       // dropped
  rig->SendRequest(CMD_QUERY_FUNDS, I32Body(1), true, otherPage.Handler());  // another page: sent
  rig->SendRequest(CMD_QUERY_FUNDS, I32Body(2), true, page.Handler());       // another body: sent
  rig->SendRequest(CMD_QUERY_TREND, I32Body(1), false, page.Handler());
  rig->SendRequest(CMD_QUERY_TREND, I32Body(1), false, page.Handler());  // no duplicate check: sent
  rig->SendRequest(CMD_CANCEL_ORDER, I32Body(9), true, marker.Handler());
  ASSERT_TRUE(WaitPackets(server, CMD_CANCEL_ORDER, 1));
  EXPECT_EQ(Packets(server, CMD_QUERY_FUNDS).size(), 3u);
  const auto trends = Packets(server, CMD_QUERY_TREND);
  ASSERT_EQ(trends.size(), 2u);
  EXPECT_EQ(trends[0]["flags"].asUInt(), 0x80000000u);
  EXPECT_EQ(Packets(server, CMD_QUERY_FUNDS)[0]["flags"].asUInt(), 0u);

  // Once answered, the same request goes out again.
  ASSERT_TRUE(server.Clear("withhold"));
  rig->SendRequest(CMD_CANCEL_ORDER, I32Body(10), true, marker.Handler());
  ASSERT_TRUE(marker.WaitCount(1));
  rig->SendRequest(CMD_CANCEL_ORDER, I32Body(10), true, marker.Handler());
  ASSERT_TRUE(marker.WaitCount(2));
}

// An order the server never answers holds back an equal one only for the reply time; the late
// one is sent and reported as going past an unanswered one.
TEST(TradingChannel, AnUnansweredRequestHoldsBackAnEqualOneOnlyForTheReplyTime) {
  vqtest::StandIn server("trading_server.py", {"--fault", "swallow_order=1"});
  ASSERT_TRUE(server.ok());
  TradingSettings settings = Fast();
  settings.replyTime = 400ms;
  Rig rig(settings);
  Receiver page;
  rig->AddServer("127.0.0.1", static_cast<std::uint16_t>(server.port()));
  EXPECT_EQ(rig->SendRequest(CMD_PLACE_ORDER, I32Body(1), true, page.Handler()), SendOutcome::kSent);
  ASSERT_TRUE(WaitFor([&] { return server.Records("swallowed").size() == 1; }, 5000));
  EXPECT_EQ(rig->SendRequest(CMD_PLACE_ORDER, I32Body(1), true, page.Handler()), SendOutcome::kDuplicate);
  std::this_thread::sleep_for(500ms);
  // Asked to hold, the channel sends nothing and keeps the unanswered one where it was, twice.
  for (int i = 0; i < 2; ++i)
    EXPECT_EQ(rig->SendRequest(CMD_PLACE_ORDER, I32Body(1), true, page.Handler(), PastUnanswered::kHold),
              SendOutcome::kHeldForUnanswered);
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(Packets(server, CMD_PLACE_ORDER).size(), 1u);
  EXPECT_EQ(rig->SendRequest(CMD_PLACE_ORDER, I32Body(1), true, page.Handler()), SendOutcome::kSentPastUnanswered);
  ASSERT_TRUE(page.WaitCount(1));
  EXPECT_EQ(Packets(server, CMD_PLACE_ORDER).size(), 2u);
  // The one sent now waits in its turn: an equal one is held back again, and once answered it is
  // a plain send.
  ASSERT_TRUE(server.Set("withhold", "1"));
  EXPECT_EQ(rig->SendRequest(CMD_PLACE_ORDER, I32Body(1), true, page.Handler()), SendOutcome::kSent);
  EXPECT_EQ(rig->SendRequest(CMD_PLACE_ORDER, I32Body(1), true, page.Handler()), SendOutcome::kDuplicate);
}

// A reconnect sends the unanswered request again; from then on it holds back nothing, reply time
// or not.
TEST(TradingChannel, ARequestSentAgainByAReconnectHoldsBackNothing) {
  vqtest::StandIn server("trading_server.py", {"--fault", "swallow_order=1"});
  ASSERT_TRUE(server.ok());
  Rig rig;  // the production reply time
  Receiver page;
  rig->AddServer("127.0.0.1", static_cast<std::uint16_t>(server.port()));
  rig->SendRequest(CMD_PLACE_ORDER, I32Body(3), true, page.Handler());
  ASSERT_TRUE(WaitFor([&] { return server.Records("swallowed").size() == 1; }, 5000));
  EXPECT_EQ(rig->SendRequest(CMD_PLACE_ORDER, I32Body(3), true, page.Handler()), SendOutcome::kDuplicate);
  ASSERT_TRUE(server.Set("withhold", "1"));
  ASSERT_TRUE(server.Set("kick", "1"));
  ASSERT_TRUE(WaitPackets(server, CMD_PLACE_ORDER, 2, 8000));  // sent again on the new connection
  EXPECT_EQ(rig->SendRequest(CMD_PLACE_ORDER, I32Body(3), true, page.Handler()), SendOutcome::kSentPastUnanswered);
  ASSERT_TRUE(WaitPackets(server, CMD_PLACE_ORDER, 3));
  EXPECT_EQ(page.count(), 0u);
}

// A reconnect still waiting when the session goes: its timer's io_service comes after the one
// of the channel's strand, which the handler is bound to.
TEST(TradingChannel, AReconnectStillWaitingIsDroppedSafelyWhenThePoolGoes) {
  TradingSettings settings = Fast();
  settings.reconnect = 60s;
  auto pool = std::make_unique<IoServicePool>(3);
  pool->Next();  // the reconnect timer on the second service, the strand on the first
  auto channel = std::make_unique<CNetManage>(*pool, settings);
  pool->Start();
  channel->AddServer("127.0.0.1", 1);  // nothing listens: the reconnect is armed
  std::this_thread::sleep_for(300ms);
  pool->Stop();
  channel.reset();
  pool.reset();
}

TEST(TradingChannel, RequestsMadeBeforeAnyServerGoOutInOrderEvenWhenEqual) {
  vqtest::StandIn server("trading_server.py");
  ASSERT_TRUE(server.ok());
  Rig rig;
  Receiver page;
  rig->SendRequest(CMD_QUERY_FUNDS, I32Body(3), true, page.Handler());
  rig->SendRequest(CMD_QUERY_FUNDS, I32Body(3), true, page.Handler());
  rig->SendRequest(CMD_QUERY_QUOTES, QuoteBody(0), true, page.Handler());
  EXPECT_EQ(rig->WaitingCount(), 3u);
  rig->AddServer("127.0.0.1", static_cast<std::uint16_t>(server.port()));
  ASSERT_TRUE(page.WaitCount(3));
  const auto packets = Packets(server);
  ASSERT_EQ(packets.size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(packets[i]["seq"].asInt(), i);
  EXPECT_EQ(packets[2]["command"].asInt(), CMD_QUERY_QUOTES);
}

// After a loss the stored login goes first with its old number, then the requests the lost
// connection had taken (last written first), then those that were waiting.
TEST(TradingChannel, ReconnectSendsStoredLoginFirstThenUnansweredInReverse) {
  vqtest::StandIn server("trading_server.py");
  ASSERT_TRUE(server.ok());
  Rig rig;
  Receiver session, page;
  rig->AddServer("127.0.0.1", static_cast<std::uint16_t>(server.port()));
  rig->SendRequest(CMD_TRADE_LOGIN, I32Body(111), true, session.Handler());
  ASSERT_TRUE(session.WaitCount(1));
  rig->SendRequest(CMD_TRADE_LOGIN, I32Body(222), true, session.Handler());  // does not replace it
  ASSERT_TRUE(session.WaitCount(2));
  const int loginSeq = Packets(server, CMD_TRADE_LOGIN)[0]["seq"].asInt();

  ASSERT_TRUE(server.Set("withhold_conn", "1"));
  rig->SendRequest(CMD_QUERY_FUNDS, I32Body(1), true, page.Handler());
  rig->SendRequest(CMD_QUERY_FUNDS, I32Body(2), true, page.Handler());
  ASSERT_TRUE(WaitPackets(server, CMD_QUERY_FUNDS, 2));
  ASSERT_TRUE(server.Set("drop", "1"));
  rig->SendRequest(CMD_QUERY_FUNDS, I32Body(3), true, page.Handler());
  ASSERT_TRUE(WaitPackets(server, CMD_QUERY_FUNDS, 6));  // 3 on the first connection, 3 re-sent
  ASSERT_TRUE(WaitPackets(server, CMD_TRADE_LOGIN, 3));

  const auto second = OfConnection(Packets(server), 2);
  ASSERT_GE(second.size(), 4u);
  EXPECT_EQ(second[0]["command"].asInt(), CMD_TRADE_LOGIN);
  EXPECT_EQ(second[0]["seq"].asInt(), loginSeq);
  EXPECT_EQ(second[0]["body"].asString(), Hex(I32Body(111).data(), 4));
  std::vector<std::string> resent;
  for (std::size_t i = 1; i < 4; ++i) resent.push_back(second[i]["body"].asString());
  EXPECT_EQ(resent, (std::vector<std::string>{"03000000", "02000000", "01000000"}));

  // The re-sent login is answered again through its handler.
  ASSERT_TRUE(page.WaitCount(3));
  ASSERT_TRUE(session.WaitCount(3));
  EXPECT_EQ(page.count(), 3u);
}

TEST(TradingChannel, ChannelWithoutLoginResendsOnlyUnanswered) {
  vqtest::StandIn server("trading_server.py", {"--fault", "withhold=1"});
  ASSERT_TRUE(server.ok());
  Rig rig;
  Receiver page;
  rig->AddServer("127.0.0.1", static_cast<std::uint16_t>(server.port()));
  rig->SendRequest(CMD_QUERY_FUNDS, I32Body(1), true, page.Handler());
  ASSERT_TRUE(WaitPackets(server, CMD_QUERY_FUNDS, 1));
  ASSERT_TRUE(server.Set("drop", "1"));
  rig->SendRequest(CMD_QUERY_FUNDS, I32Body(2), true, page.Handler());
  ASSERT_TRUE(WaitPackets(server, CMD_QUERY_FUNDS, 4));
  EXPECT_EQ(Bodies(OfConnection(Packets(server), 2)), (std::vector<std::string>{"02000000", "01000000"}));
}

TEST(TradingChannel, HeartbeatRepeatsTheSameBytesAndItsReplyCallsNothing) {
  vqtest::StandIn server("trading_server.py", {"--fault", "heartbeat_reply=1"});
  ASSERT_TRUE(server.ok());
  TradingSettings settings = Fast();
  settings.heartbeat = 20ms;
  Rig rig(settings);
  rig->AddServer("127.0.0.1", static_cast<std::uint16_t>(server.port()));
  ASSERT_TRUE(WaitPackets(server, CMD_HEARTBEAT, 3));
  const auto beats = Packets(server, CMD_HEARTBEAT);
  for (const auto& b : beats) {
    EXPECT_EQ(b["seq"].asInt(), beats[0]["seq"].asInt());
    EXPECT_EQ(b["length"].asInt(), 0);
    EXPECT_EQ(b["flags"].asUInt(), 0u);
  }
  EXPECT_EQ(rig->SentCount(), 0u);
}

TEST(TradingChannel, EachLossMovesToTheNextServer) {
  vqtest::StandIn first("trading_server.py", {"--name", "first"});
  vqtest::StandIn second("trading_server.py", {"--name", "second"});
  ASSERT_TRUE(first.ok() && second.ok());
  Rig rig;
  Receiver page;
  rig->AddServer("127.0.0.1", static_cast<std::uint16_t>(first.port()));
  rig->AddServer("127.0.0.1", static_cast<std::uint16_t>(second.port()));
  ASSERT_TRUE(first.Set("drop", "1"));
  rig->SendRequest(CMD_QUERY_FUNDS, I32Body(1), true, page.Handler());
  ASSERT_TRUE(page.WaitCount(1));
  EXPECT_EQ(Packets(second, CMD_QUERY_FUNDS).size(), 1u);
  ASSERT_TRUE(second.Set("drop", "1"));
  rig->SendRequest(CMD_QUERY_FUNDS, I32Body(2), true, page.Handler());
  ASSERT_TRUE(page.WaitCount(2));
  EXPECT_EQ(Packets(first, CMD_QUERY_FUNDS).size(), 2u);
  EXPECT_EQ(first.Records("connect").size(), 2u);
}

TEST(TradingChannel, RefusedConnectionsKeepRequestsQueuedUntilTheServerTakesThem) {
  vqtest::StandIn server("trading_server.py", {"--fault", "refuse_connections=1"});
  ASSERT_TRUE(server.ok());
  Rig rig;
  Receiver page;
  rig->AddServer("127.0.0.1", static_cast<std::uint16_t>(server.port()));
  rig->SendRequest(CMD_QUERY_FUNDS, I32Body(1), true, page.Handler());
  ASSERT_TRUE(WaitFor([&] { return server.Records("refused").size() >= 3; }));
  EXPECT_EQ(page.count(), 0u);
  // Accepted and closed at once: the request may have been written to a dying connection.
  EXPECT_EQ(rig->WaitingCount() + rig->SentCount(), 1u);
  ASSERT_TRUE(server.Clear("refuse_connections"));
  ASSERT_TRUE(page.WaitCount(1));
}

TEST(TradingChannel, AddressThatIsNoLiteralNeverConnectsAndKeepsRequests) {
  Rig rig;
  Receiver page;
  rig->AddServer("trade.example.com", 9000);
  rig->SendRequest(CMD_QUERY_FUNDS, I32Body(1), true, page.Handler());
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(rig->WaitingCount(), 1u);
  EXPECT_EQ(page.count(), 0u);
}

TEST(TradingChannel, DisconnectedReceiverIsNeverCalled) {
  vqtest::StandIn server("trading_server.py", {"--fault", "delay_ms=100"});
  ASSERT_TRUE(server.ok());
  Rig rig;
  Receiver closedPage, marker;
  rig->AddServer("127.0.0.1", static_cast<std::uint16_t>(server.port()));
  rig->SendRequest(CMD_QUERY_FUNDS, I32Body(1), true, closedPage.Handler());
  rig->SendRequest(CMD_QUERY_FUNDS, I32Body(1), true, marker.Handler());
  closedPage.guard().Disconnect();
  ASSERT_TRUE(marker.WaitCount(1));
  EXPECT_EQ(closedPage.count(), 0u);
}

TEST(TradingChannel, ShutdownDropsPendingRequestsWithoutCallingThem) {
  vqtest::StandIn server("trading_server.py", {"--fault", "withhold=1"});
  ASSERT_TRUE(server.ok());
  Receiver page;
  {
    Rig rig;
    rig->AddServer("127.0.0.1", static_cast<std::uint16_t>(server.port()));
    for (int i = 0; i < 20; ++i) rig->SendRequest(CMD_QUERY_FUNDS, I32Body(i), true, page.Handler());
    ASSERT_TRUE(WaitPackets(server, CMD_QUERY_FUNDS, 1));
  }
  EXPECT_EQ(page.count(), 0u);
}

// Requests made from another thread while the connection comes up are each written once.
TEST(TradingChannel, RequestsRacingTheConnectAreWrittenExactlyOnce) {
  vqtest::StandIn server("trading_server.py");
  ASSERT_TRUE(server.ok());
  Rig rig;
  Receiver page;
  constexpr int kCount = 300;
  rig->SendRequest(CMD_TRADE_LOGIN, I32Body(7), true, page.Handler());
  std::atomic<bool> go{false};
  std::thread sender([&] {
    while (!go) std::this_thread::yield();
    for (int i = 0; i < kCount; ++i) rig->SendRequest(CMD_QUERY_FUNDS, I32Body(1000 + i), true, page.Handler());
  });
  go = true;
  rig->AddServer("127.0.0.1", static_cast<std::uint16_t>(server.port()));
  sender.join();
  ASSERT_TRUE(page.WaitCount(kCount + 1));
  const auto packets = Packets(server);
  std::set<int> seqs;
  for (const auto& p : packets) EXPECT_TRUE(seqs.insert(p["seq"].asInt()).second) << "seq " << p["seq"].asInt();
  EXPECT_EQ(packets.size(), static_cast<std::size_t>(kCount + 1));
  EXPECT_EQ(packets[0]["command"].asInt(), CMD_TRADE_LOGIN);
}

// A burst from one thread, several gathered writes long: a new request never overtakes those
// still waiting, so the server sees numbers and bodies in the order the requests were made.
TEST(TradingChannel, RequestsLeaveInTheOrderTheyWereMade) {
  // The exchange's state in the server's own memory: a burst this long must not wait on its file.
  vqtest::StandIn server("trading_server.py", {"--state", "none"});
  ASSERT_TRUE(server.ok());
  Rig rig;
  Receiver page;
  rig->AddServer("127.0.0.1", static_cast<std::uint16_t>(server.port()));
  rig->SendRequest(CMD_QUERY_FUNDS, I32Body(-1), true, page.Handler());
  ASSERT_TRUE(page.WaitCount(1));
  constexpr int kCount = 3000;  // about 320 KB: several gathered writes
  for (int i = 0; i < kCount; ++i) rig->SendRequest(CMD_QUERY_FUNDS, I32Body(i), true, page.Handler());
  ASSERT_TRUE(page.WaitCount(kCount + 1, 30000));
  const auto packets = Packets(server, CMD_QUERY_FUNDS);
  ASSERT_EQ(packets.size(), static_cast<std::size_t>(kCount + 1));
  int firstOutOfOrder = -1;
  for (int i = 1; i <= kCount && firstOutOfOrder < 0; ++i) {
    if (packets[i]["seq"].asInt() <= packets[i - 1]["seq"].asInt() ||
        packets[i]["body"].asString() != Hex(I32Body(i - 1).data(), 4)) {
      firstOutOfOrder = i - 1;
    }
  }
  EXPECT_EQ(firstOutOfOrder, -1) << "request " << firstOutOfOrder << " did not leave in its place";
}

// A request larger than one gathered write still goes, on its own, between its neighbours.
TEST(TradingChannel, RequestLargerThanAGatheredWriteGoesAlone) {
  vqtest::StandIn server("trading_server.py");
  ASSERT_TRUE(server.ok());
  Rig rig;
  Receiver page;
  std::vector<char> big(CNetManage::kGatherBytes + 1000, 0);
  wire::Put<std::int32_t>(big.data(), 2);
  rig->SendRequest(CMD_QUERY_FUNDS, I32Body(1), true, page.Handler());
  rig->SendRequest(CMD_QUERY_FUNDS, big, true, page.Handler());
  rig->SendRequest(CMD_QUERY_FUNDS, I32Body(3), true, page.Handler());
  rig->AddServer("127.0.0.1", static_cast<std::uint16_t>(server.port()));
  ASSERT_TRUE(page.WaitCount(3));
  const auto packets = Packets(server, CMD_QUERY_FUNDS);
  ASSERT_EQ(packets.size(), 3u);
  EXPECT_EQ(packets[1]["length"].asUInt(), big.size());
  EXPECT_EQ(packets[2]["body"].asString(), "03000000");
}

// Requests queued before the connection leave in one gathered write; the server reads ten of them,
// answers and closes, on every connection. In the end every request is answered exactly once, no
// connection carries a request twice, and nothing is left in the lists.
TEST(TradingChannel, GatheredWriteCutByALossLosesAndDoublesNothing) {
  vqtest::StandIn server("trading_server.py", {"--fault", "close_after=10"});
  ASSERT_TRUE(server.ok());
  Rig rig;
  Receiver page;
  constexpr int kCount = 60;
  for (int i = 0; i < kCount; ++i) rig->SendRequest(CMD_QUERY_FUNDS, I32Body(i), true, page.Handler());
  rig->AddServer("127.0.0.1", static_cast<std::uint16_t>(server.port()));
  ASSERT_TRUE(page.WaitCount(kCount, 30000));
  ASSERT_TRUE(WaitFor([&] { return rig->SentCount() + rig->WaitingCount() == 0; }));
  ASSERT_TRUE(server.Clear("close_after"));
  Receiver marker;
  rig->SendRequest(CMD_CANCEL_ORDER, I32Body(1), true, marker.Handler());
  ASSERT_TRUE(marker.WaitCount(1));

  EXPECT_EQ(page.count(), static_cast<std::size_t>(kCount));
  std::set<std::uint32_t> answered;
  for (const Reply& r : page.replies()) EXPECT_TRUE(answered.insert(r.seq).second) << "answered twice: " << r.seq;
  EXPECT_EQ(answered.size(), static_cast<std::size_t>(kCount));

  const auto packets = Packets(server, CMD_QUERY_FUNDS);
  std::set<std::pair<int, int>> perConnection;
  int connections = 0;
  for (const auto& p : packets) {
    connections = std::max(connections, p["conn"].asInt());
    EXPECT_TRUE(perConnection.insert({p["conn"].asInt(), p["seq"].asInt()}).second)
        << "seq " << p["seq"].asInt() << " twice on connection " << p["conn"].asInt();
  }
  EXPECT_GE(connections, kCount / 10);
  // The first connection took ten of the sixty before it was cut.
  EXPECT_EQ(OfConnection(packets, 1).size(), 10u);
}

TEST(TradingSocket, CloseClearsTheConnectionAndReportsOncePerConnect) {
  vqtest::StandIn server("trading_server.py");
  ASSERT_TRUE(server.ok());
  IoServicePool pool(1);
  std::atomic<int> ups{0}, closes{0};
  CNetSocket socket(
      pool.At(0), [](char*, int) {}, [&](bool up, unsigned) { ups += up ? 1 : 0; }, [&] { ++closes; }, 1 << 20);
  pool.Start();
  const char payload[28] = {};
  EXPECT_FALSE(socket.Send(payload, sizeof payload));  // not connected
  socket.Connect("127.0.0.1", static_cast<std::uint16_t>(server.port()));
  ASSERT_TRUE(WaitFor([&] { return ups == 1; }));
  EXPECT_TRUE(socket.connected());
  EXPECT_FALSE(socket.Send(payload, sizeof payload));  // the channel has not taken it in yet
  socket.MarkReportedUp();
  EXPECT_FALSE(socket.Send(nullptr, 28));
  EXPECT_FALSE(socket.Send(payload, 0));
  EXPECT_TRUE(socket.Send(payload, sizeof payload));
  socket.Close();
  socket.Close();
  EXPECT_FALSE(socket.connected());
  EXPECT_EQ(closes.load(), 1);
  pool.Stop();
}

// A gathered write frames each payload on its own, and goes only to the connection it was made
// for: after a reconnect, a write prepared for the old connection is refused.
TEST(TradingSocket, GatheredWriteFramesEachPayloadAndOnlyOnItsConnection) {
  vqtest::StandIn server("trading_server.py", {"--fault", "withhold=1"});
  ASSERT_TRUE(server.ok());
  IoServicePool pool(1);
  std::atomic<unsigned> up{0};
  CNetSocket socket(
      pool.At(0), [](char*, int) {},
      [&](bool connected, unsigned g) {
        if (connected) up = g;
      },
      [] {}, 1 << 20);
  pool.Start();
  const auto packet = [](std::uint32_t seq, std::int32_t value) {
    std::vector<char> p(28 + 4, 0);
    wire::Put<std::uint32_t>(p.data(), seq);
    wire::Put<std::int32_t>(p.data() + 16, CMD_QUERY_FUNDS);
    wire::Put<std::int32_t>(p.data() + 24, 4);
    wire::Put<std::int32_t>(p.data() + 28, value);
    return p;
  };
  const auto a = packet(1, 11), b = packet(2, 22), c = packet(3, 33);
  const std::span<const char> two[] = {{a.data(), a.size()}, {b.data(), b.size()}};
  const std::span<const char> one[] = {{c.data(), c.size()}};

  socket.Connect("127.0.0.1", static_cast<std::uint16_t>(server.port()));
  ASSERT_TRUE(WaitFor([&] { return up != 0; }));
  const unsigned first = up;
  ASSERT_TRUE(socket.MarkReportedUp(first));
  ASSERT_TRUE(socket.Send(two, first));
  ASSERT_TRUE(WaitPackets(server, CMD_QUERY_FUNDS, 2));

  socket.Connect("127.0.0.1", static_cast<std::uint16_t>(server.port()));
  ASSERT_TRUE(WaitFor([&] { return up != first; }));
  const unsigned second = up;
  EXPECT_FALSE(socket.MarkReportedUp(first));
  ASSERT_TRUE(socket.MarkReportedUp(second));
  EXPECT_FALSE(socket.Send(one, first));
  EXPECT_TRUE(socket.Send(one, second));
  ASSERT_TRUE(WaitPackets(server, CMD_QUERY_FUNDS, 3));
  pool.Stop();

  const auto packets = Packets(server, CMD_QUERY_FUNDS);
  ASSERT_EQ(packets.size(), 3u);
  EXPECT_EQ(Bodies(packets), (std::vector<std::string>{"0b000000", "16000000", "21000000"}));
  EXPECT_EQ(packets[0]["conn"].asInt(), 1);
  EXPECT_EQ(packets[1]["conn"].asInt(), 1);
  EXPECT_EQ(packets[2]["conn"].asInt(), 2);
}
