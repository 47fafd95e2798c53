/*
 * Runs one framed TCP connection with every socket and timer operation on its strand. Start posts
 * the connect and arms the single timer with the connect time-out; OnConnect starts a loop of
 * ReadHeader, OnHeader, OnPayload and Deliver, and each completed step re-arms the timer with the
 * idle time-out. Send fills the one shared send header and buffer under the lock and posts the
 * write, and m_sending allows only one frame in flight until OnWrite clears it. Every failure ends
 * in MarkClosed, which sets m_closed once, so the close callback fires at most once and never
 * after Close.
 */
#include "comm/usage/CClientNet.h"

#include <array>
#include <cstring>
#include <mutex>

#include <zlib.h>
#include <boost/asio/buffer.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>

namespace asio = boost::asio;

namespace {

using WriteLock = tbb::spin_rw_mutex::scoped_lock;

// The method code sits in the flag bits picked by the mask, shifted down by 24: 0 is plain, 1 is
// zlib, and Deliver drops any other code.
std::uint32_t CompressionOf(const FrameHeader& header) { return (header.flags & kFrameCompressionMask) >> 24; }

}  // namespace

CClientNet::CClientNet(asio::io_context& io, const asio::ip::tcp::endpoint& endpoint, std::uint64_t generation,
                       DataCallback onData, StateCallback onState, CloseCallback onClose,
                       const ClientNetSettings& settings)
    : m_strand(asio::make_strand(io)),
      m_socket(m_strand),
      m_endpoint(endpoint),
      m_timer(m_strand),
      m_generation(generation),
      m_settings(settings),
      m_onData(std::move(onData)),
      m_onState(std::move(onState)),
      m_onClose(std::move(onClose)) {}

FrameHeader CClientNet::FillHeader(std::uint32_t length) {
  // Value-initialised, so flags and uncompressedLength stay zero, which OnHeader reads back as an
  // uncompressed frame.
  FrameHeader header{};
  std::memcpy(header.magic, kUsageMagic, sizeof header.magic);
  header.payloadLength = length;
  return header;
}

bool CClientNet::CheckMagic(const FrameHeader& header) { return HasMagic(header, kUsageMagic); }

bool CClientNet::Closed() const {
  // A reader lock, taken with false, so concurrent Closed checks do not block each other.
  WriteLock lock(m_lock, false);
  return m_closed;
}

void CClientNet::Start() {
  // Posted so the socket is touched only on the strand; the Closed check covers a Close that ran
  // before the post.
  asio::post(m_strand, [self = shared_from_this()] {
    if (self->Closed()) return;
    self->m_socket.async_connect(self->m_endpoint,
                                 [self](const boost::system::error_code& ec) { self->OnConnect(ec); });
    // If the timer expires before the connect completes, OnTimer closes the socket, which aborts
    // the connect.
    self->ArmTimer(self->m_settings.connectTimeout);
  });
}

void CClientNet::OnConnect(const boost::system::error_code& ec) {
  if (Closed()) return;
  if (ec) {
    CloseAndNotify();
    return;
  }
  {
    WriteLock lock(m_lock, true);
    // Set before the state callback, so a Send made from inside that callback is accepted.
    m_connected = true;
  }
  ReadHeader();
  ArmTimer(m_settings.idleTimeout);
  m_onState(true);
}

void CClientNet::ReadHeader() {
  asio::async_read(
      m_socket, asio::buffer(&m_recvHead, sizeof m_recvHead),
      [self = shared_from_this()](const boost::system::error_code& ec, std::size_t n) { self->OnHeader(ec, n); });
}

void CClientNet::OnHeader(const boost::system::error_code& ec, std::size_t n) {
  if (Closed()) return;
  const std::uint32_t length = m_recvHead.payloadLength;
  const bool zlib = CompressionOf(m_recvHead) == 1;
  // An oversized announcement closes the connection: with the default 16 MiB limit, a frame
  // announcing 17 MiB, or inflating to 17 MiB, is refused before any buffer is sized by it.
  if (ec || n != sizeof m_recvHead || !CheckMagic(m_recvHead) || length == 0 || length > m_settings.maxPayload ||
      (zlib && m_recvHead.uncompressedLength > m_settings.maxPayload)) {
    CloseAndNotify();
    return;
  }
  // The buffer is exactly the announced length, so async_read completes only when the whole
  // payload has arrived.
  m_recvBuf.resize(length);
  asio::async_read(
      m_socket, asio::buffer(m_recvBuf),
      [self = shared_from_this()](const boost::system::error_code& ec, std::size_t n) { self->OnPayload(ec, n); });
  ArmTimer(m_settings.idleTimeout);
}

bool CClientNet::Deliver() {
  switch (CompressionOf(m_recvHead)) {
    case 0: return m_onData(m_recvBuf.data(), m_recvBuf.size());
    case 1: {
      // The inflated size must be the announced one; anything else is dropped.
      const std::uint32_t expected = m_recvHead.uncompressedLength;
      // An announced inflated size of 0 is dropped, and returning true keeps the connection open.
      if (expected == 0) return true;
      m_inflated.resize(expected);
      // In and out: the buffer capacity goes in, the produced size comes out. A frame announcing
      // 5000 bytes that inflates to 4800 is dropped.
      uLongf produced = expected;
      if (uncompress(reinterpret_cast<Bytef*>(m_inflated.data()), &produced,
                     reinterpret_cast<const Bytef*>(m_recvBuf.data()), m_recvBuf.size()) != Z_OK ||
          produced != expected)
        return true;
      return m_onData(m_inflated.data(), produced);
    }
    default: return true;  // unknown method: dropped
  }
}

void CClientNet::OnPayload(const boost::system::error_code& ec, std::size_t n) {
  if (Closed()) return;
  if (ec || n != m_recvBuf.size() || !Deliver()) {
    CloseAndNotify();
    return;
  }
  if (Closed()) return;  // replaced while the receiver ran
  ReadHeader();
  ArmTimer(m_settings.idleTimeout);
  // False here reports progress, not loss: the owner hears it after every payload and every
  // completed write.
  m_onState(false);
}

bool CClientNet::Send(const char* payload, std::size_t length) {
  {
    WriteLock lock(m_lock, true);
    // The header carries a 32-bit length, and one send buffer is reused, so a second Send fails
    // until OnWrite clears m_sending.
    if (!m_connected || m_closed || m_sending || payload == nullptr || length == 0 || length > UINT32_MAX) return false;
    m_sendHead = FillHeader(static_cast<std::uint32_t>(length));
    bool compressed = false;
    if (length >= kCompressFrom) {
      // Compressed only when that makes it smaller; an incompressible payload goes as it is.
      m_sendBuf.resize(length);
      // Output room equals the input length, so an incompressible payload makes compress fail or
      // produce no saving, and the plain copy below is used. A 999-byte payload is never
      // compressed.
      uLongf packed = length;
      if (compress(reinterpret_cast<Bytef*>(m_sendBuf.data()), &packed, reinterpret_cast<const Bytef*>(payload),
                   length) == Z_OK &&
          packed < length) {
        m_sendBuf.resize(packed);
        m_sendHead.flags = kFrameZlib;
        m_sendHead.payloadLength = static_cast<std::uint32_t>(packed);
        m_sendHead.uncompressedLength = static_cast<std::uint32_t>(length);
        compressed = true;
      }
    }
    if (!compressed) m_sendBuf.assign(payload, payload + length);
    // Set inside the lock, before the post, so the members the write reads are not replaced while
    // it is in flight.
    m_sending = true;
  }
  asio::post(m_strand, [self = shared_from_this()] {
    if (self->Closed()) return;
    // One gather write sends the header and the body together.
    const std::array<asio::const_buffer, 2> buffers = {asio::buffer(&self->m_sendHead, sizeof self->m_sendHead),
                                                       asio::buffer(self->m_sendBuf)};
    asio::async_write(self->m_socket, buffers,
                      [self](const boost::system::error_code& ec, std::size_t) { self->OnWrite(ec); });
  });
  return true;
}

void CClientNet::OnWrite(const boost::system::error_code& ec) {
  if (Closed()) return;
  if (ec) {
    CloseAndNotify();
    return;
  }
  {
    WriteLock lock(m_lock, true);
    m_sending = false;
  }
  // Clearing m_sending before this callback lets the owner send the next request from inside it.
  m_onState(false);
}

void CClientNet::ArmTimer(std::chrono::milliseconds after) {
  m_timer.expires_after(after);
  m_timer.async_wait([self = shared_from_this()](const boost::system::error_code& ec) { self->OnTimer(ec); });
}

void CClientNet::OnTimer(const boost::system::error_code& ec) {
  // A wait that expired just as the timer was armed again is stale.
  if (ec || m_timer.expiry() > Clock::now()) return;
  CloseAndNotify();
}

void CClientNet::ShutSocket() {
  boost::system::error_code ignored;
  // Cancelling and closing abort the pending wait, read and write; their handlers then find Closed
  // set.
  m_timer.cancel();
  m_socket.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
  m_socket.close(ignored);
}

bool CClientNet::MarkClosed() {
  WriteLock lock(m_lock, true);
  m_sending = false;
  if (m_closed) return false;
  m_connected = false;
  m_closed = true;
  return true;
}

void CClientNet::CloseAndNotify() {
  if (!MarkClosed()) return;
  ShutSocket();
  // Called after MarkClosed has released the lock. The generation lets the owner ignore a
  // connection it has already replaced.
  m_onClose(m_generation);
}

void CClientNet::Close() {
  if (!MarkClosed()) return;
  // Close may run on any thread, so only the flag changes here and the socket is shut on the
  // strand.
  asio::post(m_strand, [self = shared_from_this()] { self->ShutSocket(); });
}
