// Trading channel performance:
//   BM_ChannelRoundTrip / BM_RawRoundTrip       one request, wait for its reply (latency)
//   BM_RawAsyncRoundTrip                        the same with asio's async calls on an io thread
//   BM_ChannelPipelined / BM_RawPipelined       a burst of requests, wait for all replies
//   BM_DecodeMultiPacket                        packet walk over payloads of many packets
// Every path talks to the same in-process asynchronous stand-in, which answers every packet with a
// packet of the same sequence number and a reply body of fixed size. The raw clients are the floor:
// plain blocking asio calls, one write per request and one read per reply.
// Ratio of the channel to the raw floor = the channel's time / the raw time of the same size.
// Compare runs made with --benchmark_enable_random_interleaving=true and repetitions.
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

// Echo stand-in: an asynchronous server on one thread of its own. It reads in bulk, answers every
// packet of every whole frame with a frame of its own, and writes the replies gathered, so that it
// keeps up with any client and the figures measure the client.
class EchoServer {
 public:
  EchoServer() : acceptor_(io_, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0)) {
    Accept();
    thread_ = std::thread([this] { io_.run(); });
  }
  ~EchoServer() {
    // Stopping the loop ends every pending operation; the sessions go with the io_context.
    asio::post(io_, [this] {
      boost::system::error_code ec;
      acceptor_.close(ec);
    });
    work_.reset();
    io_.stop();
    thread_.join();
  }
  std::uint16_t port() const { return acceptor_.local_endpoint().port(); }

 private:
  class Session : public std::enable_shared_from_this<Session> {
   public:
    explicit Session(tcp::socket s) : socket_(std::move(s)), in_(1 << 16) {}
    void Read() {
      socket_.async_read_some(asio::buffer(in_.data() + used_, in_.size() - used_),
                              [self = shared_from_this()](const boost::system::error_code& ec, std::size_t n) {
                                if (!ec) self->OnRead(n);
                              });
    }

   private:
    void OnRead(std::size_t n) {
      used_ += n;
      std::size_t offset = 0;
      while (used_ - offset >= kHead) {
        const std::size_t length = wire::DecodeFrameHeader(in_.data() + offset).payloadLength;
        if (used_ - offset - kHead < length) {
          if (in_.size() < kHead + length) in_.resize(kHead + length);
          break;
        }
        ForEachPacket(in_.data() + offset + kHead, static_cast<int>(length),
                      [&](char*, const _tag_pag_NET_HEAD& head, char*, int) { Answer(head); });
        offset += kHead + length;
      }
      std::memmove(in_.data(), in_.data() + offset, used_ - offset);
      used_ -= offset;
      if (!writing_ && !pending_.empty()) Write();
      Read();
    }
    void Answer(const _tag_pag_NET_HEAD& head) {
      const std::size_t at = pending_.size();
      pending_.resize(at + 2 * kHead + kReplyBody, 0);
      wire::EncodeFrameHeader(wire::MakeFrameHeader(kTradeMagic, kHead + kReplyBody), pending_.data() + at);
      _tag_pag_NET_HEAD out = head;
      out.bodyLength = kReplyBody;
      wire::EncodeNetHead(out, pending_.data() + at + kHead);
    }
    void Write() {
      writing_ = true;
      out_.swap(pending_);
      pending_.clear();
      asio::async_write(socket_, asio::buffer(out_),
                        [self = shared_from_this()](const boost::system::error_code& ec, std::size_t) {
                          self->writing_ = false;
                          if (!ec && !self->pending_.empty()) self->Write();
                        });
    }

    tcp::socket socket_;
    std::vector<char> in_;
    std::size_t used_ = 0;
    std::vector<char> pending_;  // replies not yet handed to a write
    std::vector<char> out_;      // the write in flight
    bool writing_ = false;
  };

  void Accept() {
    acceptor_.async_accept([this](const boost::system::error_code& ec, tcp::socket s) {
      if (ec) return;
      s.set_option(tcp::no_delay(true));
      std::make_shared<Session>(std::move(s))->Read();
      Accept();
    });
  }

  asio::io_context io_;
  asio::executor_work_guard<asio::io_context::executor_type> work_ = asio::make_work_guard(io_);
  tcp::acceptor acceptor_;
  std::thread thread_;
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
    expected = 1;
  }
  ~Channel() {
    pool.Stop();
    channel.reset();
  }
  void Send() {
    body[0]++;
    channel->SendRequest(CMD_PLACE_ORDER, body, true, handler);
  }
  // Blocks like the raw client's read does (a futex wait), so neither side spins. The handler wakes
  // the caller only at the count it waits for, as the raw reader thread does.
  void WaitFor(long n) {
    target.store(n, std::memory_order_release);
    for (long seen = replies.load(std::memory_order_acquire); seen < n;
         seen = replies.load(std::memory_order_acquire)) {
      replies.wait(seen, std::memory_order_acquire);
    }
  }
  IoServicePool pool;
  std::optional<CNetManage> channel;
  std::vector<char> body = std::vector<char>(kRequestBody, 0);
  std::atomic<long> replies{0};
  std::atomic<long> target{0};
  long expected = 0;
  NetReplyHandler handler{NetReplyHandler::Function([this](_tag_pag_NET_HEAD*, char*, int) {
    if (replies.fetch_add(1, std::memory_order_acq_rel) + 1 >= target.load(std::memory_order_acquire)) {
      replies.notify_one();
    }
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
  for (auto _ : state) {
    c.Send();
    c.WaitFor(++c.expected);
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
    // Started on the io thread, as the channel starts its writes: a socket is not safe to use
    // from two threads at once, and the io thread may still be leaving the last read's handler
    // when this thread goes on to the next request.
    asio::post(c.io, [&] {
      asio::async_write(c.socket, asio::buffer(c.request), [](const boost::system::error_code&, std::size_t) {});
      asio::async_read(c.socket, asio::buffer(c.reply), [&](const boost::system::error_code&, std::size_t) {
        replies.fetch_add(1);
        replies.notify_one();
      });
    });
    for (long seen = replies.load(); seen == before; seen = replies.load()) replies.wait(seen);
  }
  work.reset();
  c.io.stop();
  io.join();
  state.SetItemsProcessed(state.iterations());
}

void BM_ChannelPipelined(benchmark::State& state) {
  const long burst = state.range(0);
  Channel c;
  for (auto _ : state) {
    for (long i = 0; i < burst; ++i) c.Send();
    c.expected += burst;
    c.WaitFor(c.expected);
  }
  state.SetItemsProcessed(state.iterations() * burst);
}

// The raw floor of a burst: this thread writes, a reader thread made once reads the replies.
void BM_RawPipelined(benchmark::State& state) {
  const long burst = state.range(0);
  RawClient c;
  std::atomic<long> bursts{0}, done{0};
  std::thread reader([&] {
    for (long n = 1;; ++n) {
      long b;
      while ((b = bursts.load()) >= 0 && b < n) bursts.wait(b);
      if (b < 0) return;  // the benchmark is over
      for (long i = 0; i < burst; ++i) c.Read();
      done.store(n);
      done.notify_one();
    }
  });
  std::uint32_t seq = 0;
  long n = 0;
  for (auto _ : state) {
    bursts.store(++n);
    bursts.notify_one();
    for (long i = 0; i < burst; ++i) c.Write(seq++);
    for (long d = done.load(); d < n; d = done.load()) done.wait(d);
  }
  bursts.store(-1);
  bursts.notify_one();
  reader.join();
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
