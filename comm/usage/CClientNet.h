// One TCP connection to the usage-event server: frames each payload with a "qzt2015" FrameHeader
// (zlib for payloads of 1000 bytes or more), reads framed payloads and reports them upwards, and
// closes itself on any error, a connect time-out or an idle time-out.
//
// Every completion runs through the connection's strand; the callbacks are never called with the
// connection's lock held, and never again once Close has been called.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <tbb/spin_rw_mutex.h>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>

#include "comm/protocol/WireHeaders.h"

struct ClientNetSettings {
  std::chrono::milliseconds connectTimeout{10000};
  std::chrono::milliseconds idleTimeout{32000};  // without a completed header or payload
  // Largest payload the peer may announce, on the wire and inflated; more is a broken connection.
  std::uint32_t maxPayload = 16u << 20;
};

class CClientNet : public std::enable_shared_from_this<CClientNet> {
 public:
  using DataCallback = std::function<bool(const char* payload, std::size_t length)>;
  using StateCallback = std::function<void(bool connected)>;
  using CloseCallback = std::function<void(std::uint64_t generation)>;

  static constexpr std::size_t kCompressFrom = 1000;

  CClientNet(boost::asio::io_context& io, const boost::asio::ip::tcp::endpoint& endpoint, std::uint64_t generation,
             DataCallback onData, StateCallback onState, CloseCallback onClose, const ClientNetSettings& settings = {});
  CClientNet(const CClientNet&) = delete;
  CClientNet& operator=(const CClientNet&) = delete;

  // Connects asynchronously, with the connect time-out.
  void Start();
  // Frames and writes one payload; false unless connected, idle and given at least one byte.
  bool Send(const char* payload, std::size_t length);
  // Closes without calling on_close (the connection is being replaced).
  void Close();

  std::uint64_t Generation() const { return m_generation; }

  // The frame header of an uncompressed payload; also used by the installer's report.
  static FrameHeader FillHeader(std::uint32_t length);
  static bool CheckMagic(const FrameHeader& header);

 private:
  using Clock = std::chrono::steady_clock;

  void OnConnect(const boost::system::error_code& ec);
  void ReadHeader();
  void OnHeader(const boost::system::error_code& ec, std::size_t n);
  void OnPayload(const boost::system::error_code& ec, std::size_t n);
  void OnWrite(const boost::system::error_code& ec);
  void ArmTimer(std::chrono::milliseconds after);
  void OnTimer(const boost::system::error_code& ec);
  // Hands a received payload up; false when the receiver refused it.
  bool Deliver();
  void CloseAndNotify();
  // Sets the closed state once; false when it was already set.
  bool MarkClosed();
  void ShutSocket();
  bool Closed() const;

  boost::asio::strand<boost::asio::io_context::executor_type> m_strand;
  boost::asio::ip::tcp::socket m_socket;
  boost::asio::ip::tcp::endpoint m_endpoint;
  boost::asio::steady_timer m_timer;
  const std::uint64_t m_generation;
  const ClientNetSettings m_settings;
  DataCallback m_onData;
  StateCallback m_onState;
  CloseCallback m_onClose;

  mutable tbb::spin_rw_mutex m_lock;  // the flags and the send buffers
  bool m_sending = false;
  bool m_connected = false;
  bool m_closed = false;
  FrameHeader m_sendHead{};
  std::vector<char> m_sendBuf;

  // Touched only inside the strand.
  FrameHeader m_recvHead{};
  std::vector<char> m_recvBuf;
  std::vector<char> m_inflated;
};
