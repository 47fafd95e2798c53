// The usage-event session against the stand-in usage-event server, over loopback, with short
// timer settings.
#include <gtest/gtest.h>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "comm/usage/CClientNClass.h"
#include "comm/usage/UsageEnvelope.h"
#include "comm/usage/UsageEvent.h"
#include "tests/comm/usage/test_bytes.h"
#include "tests/support/standin.h"

using namespace std::chrono_literals;
using usagetest::Bytes;

namespace {

constexpr const char* kServer = "usage_server.py";

UsageSessionTexts Texts() { return {"12345", "1.0.3", "192.168.1.20", "AABBCCDDEEFF"}; }

// Lower-case hex, two digits per byte, the form in which the tests compare the server's payload
// and text fields.
std::string Hex(const std::string& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out.push_back(digits[c >> 4]);
    out.push_back(digits[c & 15]);
  }
  return out;
}

// Real polling every 5 ms, since the io_context here runs on the fixture's own threads.
bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout = 5000ms) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(5ms);
  }
  return true;
}

// Requests the server recorded, heartbeats apart or only them.
std::vector<Json::Value> Requests(const vqtest::StandIn& server, bool heartbeats = false) {
  // Keeps heartbeats when heartbeats is true and everything else otherwise.
  std::vector<Json::Value> out;
  for (auto& r : server.Records("request"))
    if ((r["command"].asInt() == CClientNClass::CMD_HEARTBEAT) == heartbeats) out.push_back(r);
  return out;
}

// Returns whatever was recorded when the wait ends, even if fewer than count; callers check the
// size themselves.
std::vector<Json::Value> WaitForRequests(const vqtest::StandIn& server, std::size_t count) {
  std::vector<Json::Value> out;
  WaitFor([&] { return (out = Requests(server)).size() >= count; });
  return out;
}

// Two threads run io. The work guard keeps run from returning while the session has nothing
// queued.
class UsageSession : public ::testing::Test {
 protected:
  // Quiet by default: no heartbeat, quick reconnects, no time-outs within a test.
  static ClientNClassSettings Quiet() {
    // Heartbeats and idle time-outs are set far beyond a test's length, and reconnects are quick,
    // so tests only see the behaviour they turn on.
    ClientNClassSettings s;
    s.heartbeat = 60s;
    s.reconnect = 50ms;
    s.net.connectTimeout = 5s;
    s.net.idleTimeout = 60s;
    return s;
  }

  // The session is created before the threads start running io. Tests that never call Start have
  // no running threads.
  void Start(const ClientNClassSettings& settings = Quiet()) {
    session = std::make_unique<CClientNClass>(io, settings);
    for (auto& t : threads) t = std::thread([this] { io.run(); });
  }

  // The session is destroyed first, then the guard is dropped and the context stopped, so that run
  // can return and the threads can be joined. The joinable check skips threads that Start never
  // launched.
  void TearDown() override {
    session.reset();  // while the io_context still runs
    work.reset();
    io.stop();
    for (auto& t : threads)
      if (t.joinable()) t.join();
  }

  bool Connect(const vqtest::StandIn& server) { return session->AddServer("127.0.0.1", server.port(), "kfb"); }

  // Sends CMD_USAGE_EVENT with the fixed texts. It returns false when the request is refused, for
  // example as an equal event still waiting.
  bool Event(int kind, const std::string& text1 = "", const std::string& text2 = "") {
    return RequestUsageEvent(*session, CMD_USAGE_EVENT, kind, text1, text2, Texts());
  }

  boost::asio::io_context io;
  std::unique_ptr<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>> work =
      std::make_unique<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>>(io.get_executor());
  std::unique_ptr<CClientNClass> session;
  std::thread threads[2];
};

}  // namespace

// Sequence numbers for events start at 1. The start event is 760 bytes, sent uncompressed, with no
// text1 column. The module event carries its seven columns in the order set by the body builder,
// and both replies leave nothing pending.
TEST_F(UsageSession, EventsReachTheServerWithEveryField) {
  vqtest::StandIn server(kServer);
  ASSERT_TRUE(server.ok());
  Start();
  ASSERT_TRUE(Connect(server));
  const std::string title = "个人中心";
  ASSERT_TRUE(RequestUsageEvent(*session, CMD_USAGE_START, USAGE_KIND_START_END, "", "", Texts()));
  ASSERT_TRUE(Event(USAGE_KIND_MODULE, title));

  const auto requests = WaitForRequests(server, 2);
  ASSERT_EQ(requests.size(), 2u);
  const Json::Value& start = requests[0];
  EXPECT_EQ(start["seq"].asUInt(), 1u) << "sequence 0 is the heartbeat's";
  EXPECT_EQ(start["seq_high"].asUInt(), 0u);
  EXPECT_EQ(start["flags"].asUInt(), 0x80000000u);
  EXPECT_EQ(start["command"].asInt(), CMD_USAGE_START);
  EXPECT_EQ(start["event_kind"].asInt(), 1);
  EXPECT_EQ(start["user_id"].asInt64(), 12345);
  EXPECT_EQ(start["version"].asString(), "1.0.3");
  EXPECT_EQ(start["version_length"].asInt(), 32);
  EXPECT_EQ(start["ip"].asString(), "192.168.1.20");
  EXPECT_EQ(start["mac"].asString(), "AABBCCDDEEFF");
  EXPECT_EQ(start["mac_length"].asInt(), 512);
  EXPECT_FALSE(start.isMember("text1"));
  EXPECT_FALSE(start["compressed"].asBool());
  EXPECT_EQ(start["wire_length"].asInt(), 760);

  const Json::Value& module = requests[1];
  EXPECT_EQ(module["seq"].asUInt(), 2u);
  EXPECT_EQ(module["command"].asInt(), CMD_USAGE_EVENT);
  EXPECT_EQ(module["event_kind"].asInt(), 5);
  EXPECT_EQ(module["text1"].asString(), Hex(title));
  EXPECT_EQ(module["text2"].asString(), "");
  const std::vector<unsigned> columns = {500000001, 300000005, 700000002, 700000003, 700000005, 700000001, 700000004};
  ASSERT_EQ(module["columns"].size(), columns.size());
  for (Json::ArrayIndex i = 0; i < columns.size(); ++i) EXPECT_EQ(module["columns"][i].asUInt(), columns[i]);

  // Both replies end the waiting.
  EXPECT_TRUE(WaitFor([&] { return session->PendingCount() == 0; }));
}

// With a 40 ms heartbeat, every heartbeat is the same 92 bytes, with sequence 0, and stays below
// the 1000-byte compression threshold.
TEST_F(UsageSession, HeartbeatIsThe92ByteRequestOfSequenceZeroEveryTime) {
  vqtest::StandIn server(kServer);
  ASSERT_TRUE(server.ok());
  ClientNClassSettings s = Quiet();
  s.heartbeat = 40ms;
  Start(s);
  ASSERT_TRUE(Connect(server));
  ASSERT_TRUE(WaitFor([&] { return Requests(server, true).size() >= 2; }));
  const std::string expected =
      Bytes().Table(44, 1, 2).Column(8, 28, 100000).Column(1, 16, 100001).Head(0, 0x80000000, 102).Table(0, 0, 0);
  for (const auto& beat : Requests(server, true)) {
    EXPECT_EQ(beat["payload"].asString(), Hex(expected));
    EXPECT_FALSE(beat["compressed"].asBool());
  }
}

// The silent server never replies, so the first window-shown event stays pending and an equal one
// is refused. A different kind is still sent. After 100 ms there are still two requests and both
// are pending.
TEST_F(UsageSession, AnEqualEventWhileTheFirstWaitsForItsReplyIsDropped) {
  vqtest::StandIn server(kServer, {"--fault", "silent=1"});
  ASSERT_TRUE(server.ok());
  Start();
  ASSERT_TRUE(Connect(server));
  EXPECT_TRUE(Event(USAGE_KIND_WINDOW_SHOWN));
  ASSERT_EQ(WaitForRequests(server, 1).size(), 1u);
  EXPECT_FALSE(Event(USAGE_KIND_WINDOW_SHOWN));
  EXPECT_TRUE(Event(USAGE_KIND_WINDOW_HIDDEN)) << "a different event is not a duplicate";
  ASSERT_EQ(WaitForRequests(server, 2).size(), 2u);
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(Requests(server).size(), 2u);
  EXPECT_EQ(session->PendingCount(), 2u);
}

// Once the reply clears the first event, the equal event is sent again under the next sequence
// number, 2.
TEST_F(UsageSession, AnEqualEventAfterTheReplyIsSentAgain) {
  vqtest::StandIn server(kServer);
  ASSERT_TRUE(server.ok());
  Start();
  ASSERT_TRUE(Connect(server));
  ASSERT_TRUE(Event(USAGE_KIND_WINDOW_SHOWN));
  ASSERT_TRUE(WaitFor([&] { return Requests(server).size() == 1 && session->PendingCount() == 0; }));
  EXPECT_TRUE(Event(USAGE_KIND_WINDOW_SHOWN));
  const auto requests = WaitForRequests(server, 2);
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[1]["seq"].asUInt(), 2u);
}

// Adding two text column descriptors turns 760 into 792 bytes. A 207-byte text gives 999 bytes,
// sent raw, and 208 gives 1000, which is compressed. In both cases the payload the server reports
// has the uncompressed length.
TEST_F(UsageSession, EnvelopesFrom1000BytesAreCompressed) {
  vqtest::StandIn server(kServer);
  ASSERT_TRUE(server.ok());
  Start();
  ASSERT_TRUE(Connect(server));
  // An event envelope is 760 bytes, 792 with text columns, plus the texts.
  const struct {
    std::string text;
    bool compressed;
    std::size_t length;
  } cases[] = {{std::string(207, 'a'), false, 999}, {std::string(208, 'a'), true, 1000}};
  for (const auto& c : cases) ASSERT_TRUE(Event(USAGE_KIND_MODULE, c.text));

  const auto requests = WaitForRequests(server, 2);
  ASSERT_EQ(requests.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(cases[i].length);
    EXPECT_EQ(requests[i]["compressed"].asBool(), cases[i].compressed);
    EXPECT_EQ(requests[i]["payload"].asString().size(), 2 * cases[i].length);
    EXPECT_EQ(requests[i]["text1"].asString(), Hex(cases[i].text));
    if (cases[i].compressed) {
      EXPECT_EQ(requests[i]["uncompressed_length"].asUInt(), cases[i].length);
      EXPECT_LT(requests[i]["wire_length"].asUInt(), cases[i].length);
    } else {
      EXPECT_EQ(requests[i]["uncompressed_length"].asUInt(), 0u);
      EXPECT_EQ(requests[i]["wire_length"].asUInt(), cases[i].length);
    }
  }
}

// 160 events from four threads, all with distinct texts so none is refused as equal. The server
// sees sequences 1 to 160 in order, so numbering and sending follow the same order.
TEST_F(UsageSession, RequestsFromManyThreadsLeaveInTheOrderOfTheirSequenceNumbers) {
  vqtest::StandIn server(kServer);
  ASSERT_TRUE(server.ok());
  Start();
  ASSERT_TRUE(Connect(server));
  constexpr int kThreads = 4, kEach = 40;
  std::vector<std::thread> senders;
  senders.reserve(kThreads);
  for (int t = 0; t < kThreads; ++t)
    senders.emplace_back([this, t] {
      for (int i = 0; i < kEach; ++i) Event(USAGE_KIND_MODULE, "m" + std::to_string(t * kEach + i));
    });
  for (auto& s : senders) s.join();
  const auto requests = WaitForRequests(server, kThreads * kEach);
  ASSERT_EQ(requests.size(), static_cast<std::size_t>(kThreads * kEach));
  for (std::size_t i = 0; i < requests.size(); ++i) EXPECT_EQ(requests[i]["seq"].asUInt(), i + 1);
}

// Both requests are queued before any server exists. The server answers them in one batch in
// reverse order with value 7. Handlers run in the batch's column order, so request 2 is answered
// before request 1.
TEST_F(UsageSession, ABatchReplyIsDispatchedInColumnOrder) {
  vqtest::StandIn server(kServer, {"--fault", "batch=2", "--fault", "batch_order=reverse", "--fault", "reply_value=7"});
  ASSERT_TRUE(server.ok());
  Start();
  std::mutex m;
  std::vector<std::pair<int, int>> calls;  // (which request, value)
  auto handler = [&](int which) {
    // Each handler checks the body pointer and command, and records which request it answers under
    // the mutex, because it runs on an io thread.
    return [&, which](CNetPack* body, int command, int value) {
      EXPECT_NE(body, nullptr);
      EXPECT_EQ(command, CMD_USAGE_EVENT);
      std::lock_guard lock(m);
      calls.emplace_back(which, value);
    };
  };
  ASSERT_TRUE(session->Request(CMD_USAGE_EVENT, 0, true, BuildUsageEventBody(5, "a", "", Texts()), handler(1)));
  ASSERT_TRUE(session->Request(CMD_USAGE_EVENT, 0, true, BuildUsageEventBody(5, "b", "", Texts()), handler(2)));
  ASSERT_TRUE(Connect(server));
  ASSERT_TRUE(WaitFor([&] {
    std::lock_guard lock(m);
    return calls.size() == 2;
  }));
  EXPECT_EQ(calls, (std::vector<std::pair<int, int>>{{2, 7}, {1, 7}})) << "slot 100000001 answers the second";
  EXPECT_EQ(session->PendingCount(), 0u);
}

// Two replies, compressed and batched, must inflate, clear both pending requests and leave the
// connection open.
TEST_F(UsageSession, CompressedRepliesAreInflated) {
  vqtest::StandIn server(kServer, {"--fault", "compress_replies=1", "--fault", "batch=2"});
  ASSERT_TRUE(server.ok());
  Start();
  ASSERT_TRUE(Connect(server));
  ASSERT_TRUE(Event(USAGE_KIND_MODULE, "a"));
  ASSERT_TRUE(Event(USAGE_KIND_MODULE, "b"));
  EXPECT_TRUE(WaitFor([&] { return session->PendingCount() == 0; }));
  EXPECT_TRUE(server.Records("disconnect").empty());
}

// With lie_uncompressed the first reply's stated length does not match what it inflates to. That
// reply is dropped, so the first event stays pending. After the fault is cleared, the second reply
// arrives on the same connection and clears only its own request.
TEST_F(UsageSession, AReplyThatInflatesToAnotherLengthIsDroppedAndTheConnectionKept) {
  vqtest::StandIn server(kServer, {"--fault", "lie_uncompressed=1"});
  ASSERT_TRUE(server.ok());
  Start();
  ASSERT_TRUE(Connect(server));
  ASSERT_TRUE(Event(USAGE_KIND_WINDOW_SHOWN));
  ASSERT_EQ(WaitForRequests(server, 1).size(), 1u);
  ASSERT_TRUE(server.Clear("lie_uncompressed"));
  // The next reply is good, so the connection still reads after the bad one.
  ASSERT_TRUE(Event(USAGE_KIND_WINDOW_HIDDEN));
  ASSERT_TRUE(WaitFor([&] { return session->PendingCount() == 1; }));
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(session->PendingCount(), 1u);
  EXPECT_FALSE(Event(USAGE_KIND_WINDOW_SHOWN)) << "the first is still waiting";
  EXPECT_TRUE(server.Records("disconnect").empty());
}

// With push set, the server sends a command 105 message carrying the request's sequence. It does
// not count as the reply, so the request stays pending and an equal event is still refused.
TEST_F(UsageSession, APushChangesNothing) {
  vqtest::StandIn server(kServer, {"--fault", "push=1"});
  ASSERT_TRUE(server.ok());
  Start();
  ASSERT_TRUE(Connect(server));
  ASSERT_TRUE(Event(USAGE_KIND_WINDOW_SHOWN));
  ASSERT_EQ(WaitForRequests(server, 1).size(), 1u);
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(session->PendingCount(), 1u) << "a 105 with the request's sequence is not its reply";
  EXPECT_FALSE(Event(USAGE_KIND_WINDOW_SHOWN));
  EXPECT_TRUE(server.Records("disconnect").empty());
}

// A broken reply closes the connection; the session reconnects and the one-way event is gone.
class UsageSessionBrokenReply : public UsageSession, public ::testing::WithParamInterface<const char*> {};

// Each fault makes the reply unreadable. The client disconnects and connects again. The one-way
// event is neither kept pending nor sent a second time.
TEST_P(UsageSessionBrokenReply, ClosesTheConnection) {
  vqtest::StandIn server(kServer, {"--fault", std::string(GetParam()) + "=1"});
  ASSERT_TRUE(server.ok());
  Start();
  ASSERT_TRUE(Connect(server));
  ASSERT_TRUE(Event(USAGE_KIND_WINDOW_SHOWN));
  EXPECT_EQ(server.WaitForRecords("disconnect", 1).size(), 1u);
  EXPECT_GE(server.WaitForRecords("connect", 2).size(), 2u) << "reconnected";
  EXPECT_TRUE(WaitFor([&] { return session->PendingCount() == 0 && session->QueuedCount() == 0; }));
  EXPECT_EQ(Requests(server).size(), 1u) << "one-way requests are not sent again";
}

INSTANTIATE_TEST_SUITE_P(Faults, UsageSessionBrokenReply,
                         ::testing::Values("zero_length", "wrong_magic", "not_table", "huge_length"));

// The three events are queued before the connection and sent once it is up. While they wait, the
// first connection sends no heartbeat. The silent server then lets the 400 ms idle time-out close
// it, and the check allows down to 0.35 s. On the next connection nothing is pending, so
// heartbeats resume and the one-way events are gone.
TEST_F(UsageSession, ASilentServerWithThreePendingGetsNoHeartbeatAndIsLeftAfterTheIdleTime) {
  vqtest::StandIn server(kServer, {"--fault", "silent=1"});
  ASSERT_TRUE(server.ok());
  ClientNClassSettings s = Quiet();
  s.heartbeat = 40ms;
  s.net.idleTimeout = 400ms;
  Start(s);
  ASSERT_TRUE(Event(USAGE_KIND_MODULE, "one"));
  ASSERT_TRUE(Event(USAGE_KIND_MODULE, "two"));
  ASSERT_TRUE(Event(USAGE_KIND_MODULE, "three"));
  ASSERT_TRUE(Connect(server));
  const auto events = WaitForRequests(server, 3);
  ASSERT_EQ(events.size(), 3u);
  // The peer field identifies the first connection, so heartbeats can be attributed to one
  // connection or another.
  const std::string firstPeer = events[0]["peer"].asString();

  ASSERT_EQ(server.WaitForRecords("disconnect", 1).size(), 1u);
  const double closedAt = server.Records("disconnect")[0]["time"].asDouble();
  const double connectedAt = server.Records("connect")[0]["time"].asDouble();
  EXPECT_GE(closedAt - connectedAt, 0.35) << "the idle time-out";
  for (const auto& beat : Requests(server, true))
    EXPECT_NE(beat["peer"].asString(), firstPeer) << "no heartbeat while three wait";

  // The next connection starts with nothing pending, so the heartbeat is back.
  ASSERT_TRUE(WaitFor([&] {
    for (const auto& beat : Requests(server, true))
      if (beat["peer"].asString() != firstPeer) return true;
    return false;
  }));
  EXPECT_EQ(Requests(server).size(), 3u) << "the three one-way events are gone";
  EXPECT_EQ(session->PendingCount(), 0u);
}

// Two-way requests are sent with flags 0. After the 300 ms idle close, both are sent again on a
// new connection in reverse order, sequence 2 before 1.
TEST_F(UsageSession, TwoWayRequestsAreSentAgainLastFirstAfterAReconnect) {
  vqtest::StandIn server(kServer, {"--fault", "silent=1"});
  ASSERT_TRUE(server.ok());
  ClientNClassSettings s = Quiet();
  s.net.idleTimeout = 300ms;
  Start(s);
  ASSERT_TRUE(Connect(server));
  ASSERT_TRUE(session->Request(CMD_USAGE_EVENT, 0, false, BuildUsageEventBody(5, "a", "", Texts())));
  ASSERT_TRUE(session->Request(CMD_USAGE_EVENT, 0, false, BuildUsageEventBody(5, "b", "", Texts())));
  const auto requests = WaitForRequests(server, 4);
  ASSERT_GE(requests.size(), 4u);
  EXPECT_EQ(requests[0]["seq"].asUInt(), 1u);
  EXPECT_EQ(requests[1]["seq"].asUInt(), 2u);
  EXPECT_EQ(requests[2]["seq"].asUInt(), 2u);
  EXPECT_EQ(requests[3]["seq"].asUInt(), 1u);
  EXPECT_NE(requests[2]["peer"], requests[1]["peer"]);
  EXPECT_EQ(requests[0]["flags"].asUInt(), 0u);
}

// A closes on accept, and the first reconnect goes to B, the last server added. The event is sent
// only after B is connected, so it reaches B, and A is tried just once.
TEST_F(UsageSession, TheFirstReconnectGoesToTheLastServerAdded) {
  vqtest::StandIn a(kServer, {"--name", "A", "--fault", "close_on_accept=1"});
  vqtest::StandIn b(kServer, {"--name", "B"});
  ASSERT_TRUE(a.ok() && b.ok());
  Start();
  ASSERT_TRUE(Connect(a));
  ASSERT_TRUE(Connect(b));
  // An event written to A would die with A's connection; this one goes once B is reached.
  ASSERT_EQ(b.WaitForRecords("connect", 1).size(), 1u);
  ASSERT_TRUE(Event(USAGE_KIND_WINDOW_SHOWN));
  const auto requests = WaitForRequests(b, 1);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0]["server"].asString(), "B");
  EXPECT_EQ(a.Records("connect").size(), 1u);
}

// All three close on accept. After the first connection to A, reconnects walk backwards from the
// last added: C, B, A, then C again.
TEST_F(UsageSession, ReconnectsRotateThroughTheServersFromTheLast) {
  std::vector<std::unique_ptr<vqtest::StandIn>> servers;
  for (const char* name : {"A", "B", "C"})
    servers.push_back(std::make_unique<vqtest::StandIn>(
        kServer, std::vector<std::string>{"--name", name, "--fault", "close_on_accept=1"}));
  for (auto& s : servers) ASSERT_TRUE(s->ok());
  Start();
  for (auto& s : servers) ASSERT_TRUE(Connect(*s));

  // Connection times of every server, merged: A first, then C, B, A, C.
  std::vector<std::pair<double, std::string>> connects;
  // Merges every server's connect times and labels each with its server's letter, until five
  // connections are seen.
  ASSERT_TRUE(WaitFor([&] {
    connects.clear();
    for (std::size_t i = 0; i < servers.size(); ++i)
      for (const auto& r : servers[i]->Records("connect"))
        connects.emplace_back(r["time"].asDouble(), std::string("ABC").substr(i, 1));
    return connects.size() >= 5;
  }));
  std::sort(connects.begin(), connects.end());
  std::string order;
  for (std::size_t i = 0; i < 5; ++i) order += connects[i].second;
  EXPECT_EQ(order, "ACBAC");
}

// A 1 ms heartbeat and 50 events keep work in flight while the session is destroyed. The test
// passes if destruction neither crashes nor hangs.
TEST_F(UsageSession, CanBeDestroyedWithRequestsInFlight) {
  vqtest::StandIn server(kServer);
  ASSERT_TRUE(server.ok());
  ClientNClassSettings s = Quiet();
  s.heartbeat = 1ms;
  Start(s);
  ASSERT_TRUE(Connect(server));
  for (int i = 0; i < 50; ++i) Event(USAGE_KIND_MODULE, std::to_string(i));
  WaitForRequests(server, 5);
  session.reset();
  SUCCEED();
}
