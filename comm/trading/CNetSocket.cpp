#include "comm/trading/CNetSocket.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>

#include <array>
#include <cstdio>
#include <cstring>

#include "comm/protocol/WireCodec.h"
#include "platform/sys/debug_output.h"

using boost::asio::ip::tcp;
using Lock = tbb::spin_rw_mutex::scoped_lock;

CNetSocket::CNetSocket(boost::asio::io_context& io, OnData onData, OnState onState, OnClose onClose,
                       std::size_t maxPayload)
    : onData_(std::move(onData)),
      onState_(std::move(onState)),
      onClose_(std::move(onClose)),
      socket_(io),
      maxPayload_(maxPayload) {}

bool CNetSocket::CheckMagic(const char* header) {
  return std::memcmp(header, kTradeMagic, sizeof kTradeMagic) == 0;
}

bool CNetSocket::connected() const {
  Lock lock(lock_, false);
  return connected_;
}

bool CNetSocket::Current(unsigned generation) const {
  Lock lock(lock_, false);
  return generation == generation_;
}

void CNetSocket::Connect(const std::string& host, std::uint16_t port) {
  boost::system::error_code ec;
  const auto address = boost::asio::ip::make_address(host, ec);
  bool failed = false;
  {
    Lock lock(lock_, true);
    CloseSocket();
    host_ = host;
    port_ = port;
    closed_ = false;
    const unsigned generation = ++generation_;
    if (ec) {
      failed = true;
    } else {
      socket_.async_connect(tcp::endpoint(address, port), [this, generation](const boost::system::error_code& e) {
        OnConnected(generation, e);
      });
    }
  }
  if (failed) {
    char line[320];
    std::snprintf(line, sizeof line, "trading server address is not an IP literal: %.256s", host.c_str());
    OutputDebugStringA(line);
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
    Lock lock(lock_, true);
    if (generation != generation_ || !socket_.is_open()) return;
    connected_ = true;
    // Requests are small and answered one by one: do not let them wait for earlier ACKs.
    boost::system::error_code ignored;
    socket_.set_option(tcp::no_delay(true), ignored);
    StartReadHeader(generation);
  }
  onState_(true);
}

void CNetSocket::StartReadHeader(unsigned generation) {
  boost::asio::async_read(socket_, boost::asio::buffer(recvHeader_),
                          [this, generation](const boost::system::error_code& e, std::size_t n) {
                            OnHeader(generation, e, n);
                          });
}

void CNetSocket::OnHeader(unsigned generation, const boost::system::error_code& ec, std::size_t n) {
  if (!Current(generation)) return;
  if (ec || n != sizeof recvHeader_ || !CheckMagic(recvHeader_)) {
    Close();
    return;
  }
  const std::size_t length = wire::DecodeFrameHeader(recvHeader_).payloadLength;
  if (length > maxPayload_) {
    Close();
    return;
  }
  Lock lock(lock_, true);
  if (generation != generation_ || !socket_.is_open()) return;
  // The buffer only grows, so it is reused from payload to payload.
  if (recvPayload_.size() < length) recvPayload_.resize(length);
  boost::asio::async_read(socket_, boost::asio::buffer(recvPayload_.data(), length),
                          [this, generation](const boost::system::error_code& e, std::size_t got) {
                            OnPayload(generation, e, got);
                          });
}

void CNetSocket::OnPayload(unsigned generation, const boost::system::error_code& ec, std::size_t n) {
  if (!Current(generation)) return;
  const std::size_t announced = wire::DecodeFrameHeader(recvHeader_).payloadLength;
  if (ec || n != announced) {
    Close();
    return;
  }
  // Only this thread touches the receive buffer between here and the next read.
  onData_(recvPayload_.data(), static_cast<int>(n));
  {
    Lock lock(lock_, true);
    if (generation != generation_ || !socket_.is_open()) return;
    StartReadHeader(generation);
  }
  onState_(false);
}

bool CNetSocket::Send(const char* payload, int length) {
  if (payload == nullptr || length <= 0) return false;
  Lock lock(lock_, true);
  if (!socket_.is_open() || sending_ || !connected_ || !reportedUp_) return false;
  sending_ = true;
  wire::EncodeFrameHeader(wire::MakeFrameHeader(kTradeMagic, static_cast<std::uint32_t>(length)), sendHeader_);
  sendPayload_.assign(payload, payload + length);
  const std::array<boost::asio::const_buffer, 2> buffers{boost::asio::buffer(sendHeader_),
                                                         boost::asio::buffer(sendPayload_)};
  const unsigned generation = generation_;
  boost::asio::async_write(socket_, buffers, [this, generation](const boost::system::error_code& e, std::size_t) {
    OnWritten(generation, e);
  });
  return true;
}

void CNetSocket::OnWritten(unsigned generation, const boost::system::error_code& ec) {
  if (!Current(generation)) return;
  if (ec) {
    Close();
    return;
  }
  {
    Lock lock(lock_, true);
    if (generation != generation_) return;
    sending_ = false;
  }
  onState_(false);
}

void CNetSocket::MarkReportedUp() {
  Lock lock(lock_, true);
  if (connected_) reportedUp_ = true;
}

void CNetSocket::CloseSocket() {
  if (socket_.is_open()) {
    boost::system::error_code ignored;
    socket_.shutdown(tcp::socket::shutdown_both, ignored);
    socket_.close(ignored);
  }
  sending_ = false;
  connected_ = false;
  reportedUp_ = false;
}

void CNetSocket::Close() {
  bool notify = false;
  {
    Lock lock(lock_, true);
    CloseSocket();
    notify = !closed_;
    closed_ = true;
  }
  if (notify && onClose_) onClose_();
}
