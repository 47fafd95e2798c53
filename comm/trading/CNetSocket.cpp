/*
 * Owns one TCP connection and frames its traffic: each payload goes out behind a FrameHeader
 * carrying kTradeMagic and the payload length, and incoming bytes are split back into payloads for
 * onData_. Every Connect raises generation_, and each completion handler returns if the generation
 * it was started under is no longer current. After onState_(true), the owner must call
 * MarkReportedUp before Send accepts anything. Only one write is in flight at a time, and
 * onState_(false) reports when it completes. Errors end in Close, which notifies onClose_ at most
 * once per Connect.
 */
#include "comm/trading/CNetSocket.h"

#include <boost/asio/write.hpp>

#include <cstdio>
#include <cstring>

#include "comm/protocol/WireCodec.h"
#include "platform/sys/debug_output.h"

using boost::asio::ip::tcp;
using Lock = std::lock_guard<std::mutex>;

namespace {
constexpr std::size_t kFrameHead = sizeof(FrameHeader);
constexpr std::size_t kFirstReadBuffer = 16 * 1024;
}  // namespace

CNetSocket::CNetSocket(boost::asio::io_context& io, OnData onData, OnState onState, OnClose onClose,
                       std::size_t maxPayload)
    : onData_(std::move(onData)),
      onState_(std::move(onState)),
      onClose_(std::move(onClose)),
      socket_(io),
      maxPayload_(maxPayload) {}

bool CNetSocket::CheckMagic(const char* header) { return std::memcmp(header, kTradeMagic, sizeof kTradeMagic) == 0; }

bool CNetSocket::connected() const {
  Lock lock(lock_);
  return connected_;
}

bool CNetSocket::Current(unsigned generation) const {
  Lock lock(lock_);
  return generation == generation_;
}

void CNetSocket::Connect(const std::string& host, std::uint16_t port) {
  boost::system::error_code ec;
  const auto address = boost::asio::ip::make_address(host, ec);
  bool failed = false;
  {
    Lock lock(lock_);
    // Closing the old socket and raising generation_ under one hold of the lock makes every
    // pending handler of the old connection see a stale generation.
    CloseSocket();
    host_ = host;
    port_ = port;
    closed_ = false;
    const unsigned generation = ++generation_;
    if (ec) {
      failed = true;
    } else {
      socket_.async_connect(tcp::endpoint(address, port),
                            [this, generation](const boost::system::error_code& e) { OnConnected(generation, e); });
    }
  }
  if (failed) {
    char line[320];
    std::snprintf(line, sizeof line, "trading server address is not an IP literal: %.256s", host.c_str());
    OutputDebugStringA(line);
    // Close takes lock_ itself, so it is called only after the block above has released it.
    Close();
  }
}

void CNetSocket::OnConnected(unsigned generation, const boost::system::error_code& ec) {
  if (!Current(generation)) return;
  if (ec) {
    Close();
    return;
  }
  {
    Lock lock(lock_);
    // This is checked again under the lock, because a Connect between the unlocked check and here
    // would have replaced the socket.
    if (generation != generation_ || !socket_.is_open()) return;
    connected_ = true;
    // Requests are small and answered one by one: do not let them wait for earlier ACKs.
    boost::system::error_code ignored;
    socket_.set_option(tcp::no_delay(true), ignored);
    recvHeld_ = 0;
    if (recvBuffer_.size() < kFirstReadBuffer) recvBuffer_.resize(kFirstReadBuffer);
    StartRead(generation);
  }
  // The report is made outside the lock, since the owner answers by calling MarkReportedUp, which
  // takes lock_.
  onState_(true, generation);
}

void CNetSocket::StartRead(unsigned generation) {
  socket_.async_read_some(
      boost::asio::buffer(recvBuffer_.data() + recvHeld_, recvBuffer_.size() - recvHeld_),
      [this, generation](const boost::system::error_code& e, std::size_t n) { OnRead(generation, e, n); });
}

// Hands on every whole frame the read completed, keeps a partial one for the next read. A wrong
// magic or an announced length above the bound closes the connection as soon as its header is in.
void CNetSocket::OnRead(unsigned generation, const boost::system::error_code& ec, std::size_t n) {
  if (!Current(generation)) return;
  if (ec || n == 0) {
    Close();
    return;
  }
  // Example with a header size of H: a read that leaves H+10+5 bytes holds one 10-byte frame and 5
  // bytes of the next. The first payload is passed on and offset becomes H+10. The remaining 5
  // bytes are fewer than a header, so the loop stops and they move to the front, leaving recvHeld_
  // at 5.
  recvHeld_ += n;
  std::size_t offset = 0;
  while (recvHeld_ - offset >= kFrameHead) {
    const char* header = recvBuffer_.data() + offset;
    const std::size_t length = wire::DecodeFrameHeader(header).payloadLength;
    if (!CheckMagic(header) || length > maxPayload_) {
      Close();
      return;
    }
    if (recvHeld_ - offset - kFrameHead < length) {
      // The buffer only grows, so it is reused from frame to frame.
      if (recvBuffer_.size() < kFrameHead + length) {
        // The partial frame is moved to the front first, so after the resize the whole frame fits
        // from index 0 and the next read asks for exactly its missing bytes.
        std::memmove(recvBuffer_.data(), header, recvHeld_ - offset);
        recvHeld_ -= offset;
        offset = 0;
        recvBuffer_.resize(kFrameHead + length);
      }
      break;
    }
    // Only this thread touches the receive buffer until the next read is started.
    onData_(recvBuffer_.data() + offset + kFrameHead, static_cast<int>(length));
    offset += kFrameHead + length;
  }
  if (offset > 0) {
    std::memmove(recvBuffer_.data(), recvBuffer_.data() + offset, recvHeld_ - offset);
    recvHeld_ -= offset;
  }
  Lock lock(lock_);
  if (generation != generation_ || !socket_.is_open()) return;
  StartRead(generation);
}

bool CNetSocket::Send(const char* payload, int length) {
  if (payload == nullptr || length <= 0) return false;
  unsigned generation;
  {
    Lock lock(lock_);
    generation = generation_;
  }
  const std::span<const char> one(payload, static_cast<std::size_t>(length));
  return Send(std::span<const std::span<const char>>(&one, 1), generation);
}

bool CNetSocket::Send(std::span<const std::span<const char>> payloads, unsigned generation) {
  if (payloads.empty()) return false;
  std::size_t total = 0;
  for (const auto& p : payloads) {
    if (p.data() == nullptr || p.empty() || p.size() > 0x7FFFFFFFu) return false;
    total += kFrameHead + p.size();
  }
  Lock lock(lock_);
  // The write is refused for a stale generation, a closed or not yet connected socket, a
  // connection not yet marked by MarkReportedUp, or while another write is in flight.
  if (generation != generation_ || !socket_.is_open() || sending_ || !connected_ || !reportedUp_) return false;
  sending_ = true;
  // The payloads are copied, so the caller's bytes need not outlive the call.
  sendBuffer_.resize(total);
  char* out = sendBuffer_.data();
  for (const auto& p : payloads) {
    wire::EncodeFrameHeader(wire::MakeFrameHeader(kTradeMagic, static_cast<std::uint32_t>(p.size())), out);
    std::memcpy(out + kFrameHead, p.data(), p.size());
    out += kFrameHead + p.size();
  }
  boost::asio::async_write(
      socket_, boost::asio::buffer(sendBuffer_),
      [this, generation](const boost::system::error_code& e, std::size_t) { OnWritten(generation, e); });
  return true;
}

void CNetSocket::OnWritten(unsigned generation, const boost::system::error_code& ec) {
  if (!Current(generation)) return;
  if (ec) {
    Close();
    return;
  }
  {
    Lock lock(lock_);
    if (generation != generation_) return;
    sending_ = false;
  }
  onState_(false, generation);
}

bool CNetSocket::MarkReportedUp(unsigned generation) {
  Lock lock(lock_);
  if (generation != generation_ || !connected_) return false;
  reportedUp_ = true;
  return true;
}

// Without a generation, this marks whichever connection is current, provided it is connected.
void CNetSocket::MarkReportedUp() {
  Lock lock(lock_);
  if (connected_) reportedUp_ = true;
}

void CNetSocket::CloseSocket() {
  if (socket_.is_open()) {
    boost::system::error_code ignored;
    socket_.shutdown(tcp::socket::shutdown_both, ignored);
    socket_.close(ignored);
  }
  // The caller holds lock_. Clearing these flags makes Send refuse until a new connection
  // completes and is reported up again.
  sending_ = false;
  connected_ = false;
  reportedUp_ = false;
}

void CNetSocket::Close() {
  bool notify = false;
  {
    Lock lock(lock_);
    CloseSocket();
    // Only the first Close after each Connect notifies, and it does so outside lock_.
    notify = !closed_;
    closed_ = true;
  }
  if (notify && onClose_) onClose_();
}
