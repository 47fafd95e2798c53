// Trading channel performance:
//   BM_ChannelRoundTrip / BM_RawRoundTrip       one request, wait for its reply (latency)
//   BM_RawAsyncRoundTrip                        the same with asio's async calls on an io thread
//   BM_ChannelPipelined / BM_RawPipelined       a burst of requests, wait for all replies
//   BM_DecodeMultiPacket                        packet walk over payloads of many packets
// Both paths talk to the same C++ stand-in (one thread per connection, blocking I/O), which
// answers every packet with a packet of the same sequence number and a reply body of fixed size.
// Ratio of the channel to the raw floor = the channel's time / the raw time of the same size.
#include <benchmark/benchmark.h>

#include <boost/asio.hpp>

#include <atomic>
#include <cstring>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "comm/protocol/WireCodec.h"
#include "comm/trading/CNetManage.h"
#include "comm/trading/PacketWalk.h"
#include "comm/trading/TradeCommands.h"

namespace asio = boost::asio;
using asio::ip::tcp;

namespace {

constexpr int kHead = 28;
constexpr int kRequestBody = 24;  // a place-order body
constexpr int kReplyBody = 136;   // the common reply prefix

// Echo stand-in: reads frames, answers each packet in its own frame.
class EchoServer {
 public:
  EchoServer() : acceptor_(io_, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0)) {
    acceptor_.set_option(tcp::acceptor::reuse_address(true));
    thread_ = std::thread([this] { AcceptLoop(); });
  }
  ~EchoServer() {
    stopping_ = true;
    boost::system::error_code ec;
    acceptor_.close(ec);
    for (auto& s : sockets_) s->shutdown(tcp::socket::shutdown_both, ec);
    thread_.join();
    for (auto& t : workers_) t.join();
  }
  std::uint16_t port() const { return acceptor_.local_endpoint().port(); }

 private:
  void AcceptLoop() {
    while (!stopping_) {
      auto socket = std::make_shared<tcp::socket>(io_);
      boost::system::error_code ec;
      acceptor_.accept(*socket, ec);
      if (ec) return;
      socket->set_option(tcp::no_delay(true));
      sockets_.push_back(socket);
      workers_.emplace_back([socket] { Serve(*socket); });
    }
  }
  static void Serve(tcp::socket& s) {
    std::vector<char> payload;
    std::vector<char> reply(kHead * 2 + kReplyBody, 0);
    boost::system::error_code ec;
    for (;;) {
      char frame[kHead];
      if (asio::read(s, asio::buffer(frame), ec) != sizeof frame) return;
      const auto length = wire::DecodeFrameHeader(frame).payloadLength;
      payload.resize(length);
      if (asio::read(s, asio::buffer(payload), ec) != length) return;
      ForEachPacket(payload.data(), static_cast<int>(length), [&](char*, const _tag_pag_NET_HEAD& head, char*, int) {
        wire::EncodeFrameHeader(wire::MakeFrameHeader(kTradeMagic, kHead + kReplyBody), reply.data());
        _tag_pag_NET_HEAD out = head;
        out.bodyLength = kReplyBody;
        wire::EncodeNetHead(out, reply.data() + kHead);
        asio::write(s, asio::buffer(reply), ec);
      });
    }
  }

  asio::io_context io_;
  tcp::acceptor acceptor_;
  std::thread thread_;
  std::vector<std::shared_ptr<tcp::socket>> sockets_;
  std::vector<std::thread> workers_;
  std::atomic<bool> stopping_{false};
};

EchoServer& Server() {
  static EchoServer server;
  return server;
}

// A channel on its own pool, connected, with a reply counter.
struct Channel {
  Channel() : pool(4) {
    TradingSettings settings;
    channel.emplace(pool, settings);
    pool.Start();
    channel->AddServer("127.0.0.1", Server().port());
    // Wait for the connection: the first request is answered.
    Send();
    WaitFor(1);
  }
  ~Channel() {
    pool.Stop();
    channel.reset();
  }
  void Send() {
    body[0]++;
    channel->SendRequest(CMD_PLACE_ORDER, body, true, handler);
  }
  // Blocks like the raw client's read does (a futex wait), so neither side spins.
  void WaitFor(long n) {
    for (long seen = replies.load(std::memory_order_acquire); seen < n; seen = replies.load(std::memory_order_acquire)) {
      replies.wait(seen, std::memory_order_acquire);
    }
  }
  IoServicePool pool;
  std::optional<CNetManage> channel;
  std::vector<char> body = std::vector<char>(kRequestBody, 0);
  std::atomic<long> replies{0};
  NetReplyHandler handler{NetReplyHandler::Function(
      [this](_tag_pag_NET_HEAD*, char*, int) {
        replies.fetch_add(1, std::memory_order_release);
        replies.notify_one();
      })};
};

// A plain blocking asio client writing the same frames.
struct RawClient {
  RawClient() : socket(io) {
    socket.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), Server().port()));
    socket.set_option(tcp::no_delay(true));
    request.resize(kHead * 2 + kRequestBody);
    wire::EncodeFrameHeader(wire::MakeFrameHeader(kTradeMagic, kHead + kRequestBody), request.data());
    reply.resize(kHead * 2 + kReplyBody);
  }
  void Write(std::uint32_t seq) {
    _tag_pag_NET_HEAD head{};
    head.seqLow = seq;
    head.command = CMD_PLACE_ORDER;
    head.bodyLength = kRequestBody;
    wire::EncodeNetHead(head, request.data() + kHead);
    asio::write(socket, asio::buffer(request));
  }
  void Read() { asio::read(socket, asio::buffer(reply)); }
  asio::io_context io;
  tcp::socket socket;
  std::vector<char> request, reply;
};

void BM_ChannelRoundTrip(benchmark::State& state) {
  Channel c;
  long expected = c.replies;
  for (auto _ : state) {
    c.Send();
    c.WaitFor(++expected);
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_RawRoundTrip(benchmark::State& state) {
  RawClient c;
  std::uint32_t seq = 0;
  for (auto _ : state) {
    c.Write(seq++);
    c.Read();
  }
  state.SetItemsProcessed(state.iterations());
}

// The same exchange done with asio's asynchronous calls on an io thread and a caller that blocks
// until the reply: the channel's thread layout without the channel.
void BM_RawAsyncRoundTrip(benchmark::State& state) {
  RawClient c;
  auto work = asio::make_work_guard(c.io);
  std::thread io([&] { c.io.run(); });
  std::atomic<long> replies{0};
  std::uint32_t seq = 0;
  for (auto _ : state) {
    _tag_pag_NET_HEAD head{};
    head.seqLow = seq++;
    head.command = CMD_PLACE_ORDER;
    head.bodyLength = kRequestBody;
    wire::EncodeNetHead(head, c.request.data() + kHead);
    const long before = replies.load();
    asio::async_write(c.socket, asio::buffer(c.request), [](const boost::system::error_code&, std::size_t) {});
    asio::async_read(c.socket, asio::buffer(c.reply), [&](const boost::system::error_code&, std::size_t) {
      replies.fetch_add(1);
      replies.notify_one();
    });
    while (replies.load() == before) replies.wait(before);
  }
  work.reset();
  c.io.stop();
  io.join();
  state.SetItemsProcessed(state.iterations());
}

void BM_ChannelPipelined(benchmark::State& state) {
  const long burst = state.range(0);
  Channel c;
  long expected = c.replies;
  for (auto _ : state) {
    for (long i = 0; i < burst; ++i) c.Send();
    expected += burst;
    c.WaitFor(expected);
  }
  state.SetItemsProcessed(state.iterations() * burst);
}

void BM_RawPipelined(benchmark::State& state) {
  const long burst = state.range(0);
  RawClient c;
  std::uint32_t seq = 0;
  for (auto _ : state) {
    std::thread reader([&] {
      for (long i = 0; i < burst; ++i) c.Read();
    });
    for (long i = 0; i < burst; ++i) c.Write(seq++);
    reader.join();
  }
  state.SetItemsProcessed(state.iterations() * burst);
}

void BM_DecodeMultiPacket(benchmark::State& state) {
  const int packets = static_cast<int>(state.range(0));
  std::vector<char> payload;
  for (int i = 0; i < packets; ++i) {
    std::vector<char> packet(kHead + kReplyBody, 0);
    _tag_pag_NET_HEAD head{};
    head.seqLow = static_cast<std::uint32_t>(i);
    head.command = CMD_QUERY_FUNDS;
    head.bodyLength = kReplyBody;
    wire::EncodeNetHead(head, packet.data());
    payload.insert(payload.end(), packet.begin(), packet.end());
  }
  for (auto _ : state) {
    std::uint64_t sum = 0;
    ForEachPacket(payload.data(), static_cast<int>(payload.size()),
                  [&](char*, const _tag_pag_NET_HEAD& head, char* body, int n) { sum += head.seqLow + body[0] + n; });
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * packets);
  state.SetBytesProcessed(state.iterations() * static_cast<long>(payload.size()));
}

}  // namespace

BENCHMARK(BM_ChannelRoundTrip)->UseRealTime();
BENCHMARK(BM_RawRoundTrip)->UseRealTime();
BENCHMARK(BM_RawAsyncRoundTrip)->UseRealTime();
BENCHMARK(BM_ChannelPipelined)->Arg(100)->Arg(1000)->UseRealTime();
BENCHMARK(BM_RawPipelined)->Arg(100)->Arg(1000)->UseRealTime();
BENCHMARK(BM_DecodeMultiPacket)->Arg(3)->Arg(100);

BENCHMARK_MAIN();
