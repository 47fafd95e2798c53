// One usage-event connection against the stand-in server. The io_context runs on the test's own
// thread, so every step happens exactly when the test lets it.
#include <gtest/gtest.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/address.hpp>

#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "comm/usage/CClientNet.h"
#include "comm/usage/UsageEnvelope.h"
#include "tests/support/standin.h"

using namespace std::chrono_literals;

namespace {

// Fixture whose io_context is run only inside RunUntil and RunFor, so no callback fires between
// two test statements. The three vectors and connectedAt are written by the callbacks that Make
// installs, and the tests read them after pumping.
class ClientNetTest : public ::testing::Test {
 protected:
  std::shared_ptr<CClientNet> Make(int port, const ClientNetSettings& settings = {}) {
    const boost::asio::ip::tcp::endpoint endpoint(boost::asio::ip::make_address("127.0.0.1"),
                                                  static_cast<std::uint16_t>(port));
    return std::make_shared<CClientNet>(
        io, endpoint, 7,
        [this](const char* p, std::size_t n) {
          received.emplace_back(p, n);
          return true;
        },
        [this](bool connected) {
          // Only a true report stamps the time, so the idle test measures from the moment the
          // connection came up.
          if (connected) connectedAt = std::chrono::steady_clock::now();
          states.push_back(connected);
        },
        [this](std::uint64_t generation) { closes.push_back(generation); }, settings);
  }

  // Runs the context in 5 ms slices and checks done between them, returning false once the
  // deadline passes first. restart clears the stopped state that run_for leaves when the context
  // runs out of work; without it the next slice would return at once.
  bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = 5000ms) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
      if (std::chrono::steady_clock::now() >= deadline) return false;
      io.run_for(5ms);
      io.restart();
    }
    return true;
  }
  void RunFor(std::chrono::milliseconds time) {
    io.run_for(time);
    io.restart();
  }
  // Looks only at the first report, so later false reports (after writes and replies) do not turn
  // it back to false.
  bool Connected() const { return !states.empty() && states.front(); }

  boost::asio::io_context io;
  std::vector<std::string> received;
  std::vector<bool> states;
  std::vector<std::uint64_t> closes;
  std::chrono::steady_clock::time_point connectedAt;
};

// Deterministic xorshift bytes, the same on every run. The 1500-byte result is used as a payload
// that compression cannot shrink and that is not a valid table.
std::string Noise(std::size_t n) {
  std::string out(n, '\0');
  std::uint32_t state = 2463534242u;
  for (char& c : out) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    // Keeps the low 8 bits of the state for each byte.
    c = static_cast<char>(state);
  }
  return out;
}

// Sequence 1, CMD_USAGE_EVENT, an empty body, one-way true. EXPECT_TRUE only records a failure, so
// the string is returned either way.
std::string EventEnvelope() {
  std::string out;
  EXPECT_TRUE(BuildEnvelope(MakeUsageHead(1, CMD_USAGE_EVENT, 0, true), CNetPack(), out));
  return out;
}

}  // namespace

// Send is refused before Start, for a null pointer, for a zero length, and while the previous
// write has not completed. Because io runs only inside RunUntil, the first accepted write cannot
// finish before the next Send, so the refusal is deterministic.
TEST_F(ClientNetTest, SendIsRefusedBeforeTheConnectionForNothingAndWhileAWriteIsInFlight) {
  vqtest::StandIn server("usage_server.py");
  ASSERT_TRUE(server.ok());
  auto net = Make(server.port());
  const std::string envelope = EventEnvelope();
  EXPECT_FALSE(net->Send(envelope.data(), envelope.size()));
  net->Start();
  ASSERT_TRUE(RunUntil([&] { return Connected(); }));
  EXPECT_FALSE(net->Send(nullptr, 10));
  EXPECT_FALSE(net->Send(envelope.data(), 0));
  EXPECT_TRUE(net->Send(envelope.data(), envelope.size()));
  EXPECT_FALSE(net->Send(envelope.data(), envelope.size())) << "one write at a time";
  // The write completes (state false), then the reply arrives (state false again).
  ASSERT_TRUE(RunUntil([&] { return received.size() == 1; }));
  // At least three reports: the connect, the finished write and the reply.
  EXPECT_GE(states.size(), 3u);
  EXPECT_TRUE(net->Send(envelope.data(), envelope.size()));
  // Once the first write has completed, a second Send is accepted, and the server records two
  // requests.
  EXPECT_TRUE(RunUntil([&] { return server.Records("request").size() == 2; }));
  EXPECT_TRUE(closes.empty());
}

// At 1500 bytes the client attempts compression. Noise does not get smaller, so it is sent raw,
// which the server sees as wire_length 1500 with uncompressed_length 0. The server logs it as
// bad_payload because the bytes are not a table.
TEST_F(ClientNetTest, APayloadFrom1000BytesThatDoesNotGetSmallerGoesUncompressed) {
  vqtest::StandIn server("usage_server.py");
  ASSERT_TRUE(server.ok());
  auto net = Make(server.port());
  net->Start();
  ASSERT_TRUE(RunUntil([&] { return Connected(); }));
  const std::string noise = Noise(1500);
  ASSERT_TRUE(net->Send(noise.data(), noise.size()));
  ASSERT_TRUE(RunUntil([&] { return !server.Records("bad_payload").empty(); }));  // noise is no table
  const auto records = server.Records("bad_payload");
  EXPECT_FALSE(records[0]["compressed"].asBool());
  EXPECT_EQ(records[0]["wire_length"].asUInt(), 1500u);
  EXPECT_EQ(records[0]["uncompressed_length"].asUInt(), 0u);
}

TEST_F(ClientNetTest, AnInflatedLengthOverTheBoundClosesTheConnection) {
  vqtest::StandIn server("usage_server.py", {"--fault", "compress_replies=1"});
  ASSERT_TRUE(server.ok());
  ClientNetSettings settings;
  settings.maxPayload = 64;  // the 92-byte reply compresses below it but inflates above
  auto net = Make(server.port(), settings);
  net->Start();
  ASSERT_TRUE(RunUntil([&] { return Connected(); }));
  const std::string envelope = EventEnvelope();
  ASSERT_TRUE(net->Send(envelope.data(), envelope.size()));
  // The close arrives without any payload having been handed to the receive callback.
  ASSERT_TRUE(RunUntil([&] { return !closes.empty(); }));
  EXPECT_TRUE(received.empty());
  EXPECT_EQ(closes, std::vector<std::uint64_t>{7});
}

// With close_on_accept the server drops each connection at once. The extra 50 ms shows the loss is
// reported a single time, and Send stays refused afterwards.
TEST_F(ClientNetTest, ALossIsReportedOnceWithTheGeneration) {
  vqtest::StandIn server("usage_server.py", {"--fault", "close_on_accept=1"});
  ASSERT_TRUE(server.ok());
  auto net = Make(server.port());
  net->Start();
  ASSERT_TRUE(RunUntil([&] { return !closes.empty(); }));
  RunFor(50ms);
  EXPECT_EQ(closes, std::vector<std::uint64_t>{7});
  const std::string envelope = EventEnvelope();
  EXPECT_FALSE(net->Send(envelope.data(), envelope.size()));
}

// The StandIn is destroyed at the closing brace, so its port no longer accepts by the time Start
// connects.
TEST_F(ClientNetTest, ARefusedConnectIsALoss) {
  int port = 0;
  {
    vqtest::StandIn gone("usage_server.py");
    ASSERT_TRUE(gone.ok());
    port = gone.port();
  }
  auto net = Make(port);
  net->Start();
  ASSERT_TRUE(RunUntil([&] { return !closes.empty(); }));
  // The connection never came up, so the loss appears in closes while no state is ever reported.
  EXPECT_TRUE(states.empty());
}

// A Close by the owner reaches the server as a disconnect. It produces no close callback and no
// further state after the first true.
TEST_F(ClientNetTest, CloseNeverCallsBack) {
  vqtest::StandIn server("usage_server.py");
  ASSERT_TRUE(server.ok());
  auto net = Make(server.port());
  net->Start();
  ASSERT_TRUE(RunUntil([&] { return Connected(); }));
  net->Close();
  EXPECT_TRUE(RunUntil([&] { return !server.Records("disconnect").empty(); }));
  RunFor(50ms);
  EXPECT_TRUE(closes.empty());
  EXPECT_EQ(states.size(), 1u);
}

// A silent server never sends anything, so only the 150 ms idle time-out can end the connection.
// The sent envelope proves that outgoing writes do not reset that timer.
TEST_F(ClientNetTest, TheIdleTimeOutClosesASilentConnection) {
  vqtest::StandIn server("usage_server.py", {"--fault", "silent=1"});
  ASSERT_TRUE(server.ok());
  ClientNetSettings settings;
  settings.idleTimeout = 150ms;
  auto net = Make(server.port(), settings);
  net->Start();
  ASSERT_TRUE(RunUntil([&] { return Connected(); }));
  // Writes do not count as traffic.
  const std::string envelope = EventEnvelope();
  ASSERT_TRUE(net->Send(envelope.data(), envelope.size()));
  ASSERT_TRUE(RunUntil([&] { return !closes.empty(); }));
  // The bound is 145 ms, a little under the 150 ms setting, measured from the connect report.
  EXPECT_GE(std::chrono::steady_clock::now() - connectedAt, 145ms);
}

// FillHeader(760) must give exactly these 28 bytes, and CheckMagic must accept them. Copying
// kTradeMagic's 8 bytes over the magic makes CheckMagic refuse the header, so frames of the two
// magics are told apart.
TEST(ClientNetFrame, IsTheUsageMagicWithTheLengthAtByte20) {
  const FrameHeader h = CClientNet::FillHeader(760);
  const std::string bytes(reinterpret_cast<const char*>(&h), sizeof h);
  EXPECT_EQ(bytes, std::string("qzt2015\0\0\0\0\0\0\0\0\0\0\0\0\0\xF8\x02\0\0\0\0\0\0", 28));
  EXPECT_TRUE(CClientNet::CheckMagic(h));
  FrameHeader trading = h;
  std::memcpy(trading.magic, kTradeMagic, 8);
  EXPECT_FALSE(CClientNet::CheckMagic(trading));
}
