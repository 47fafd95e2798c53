// The TCP connection under a trading channel: frames each payload with a FrameHeader, reads frames
// and reports data, state changes and loss upwards. No callback runs with the socket's lock held.
#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <tbb/spin_rw_mutex.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "comm/protocol/WireHeaders.h"

class CNetSocket {
 public:
  using OnData = std::function<void(char* payload, int length)>;
  using OnState = std::function<void(bool connected)>;
  using OnClose = std::function<void()>;

  CNetSocket(boost::asio::io_context& io, OnData onData, OnState onState, OnClose onClose,
             std::size_t maxPayload);
  CNetSocket(const CNetSocket&) = delete;
  CNetSocket& operator=(const CNetSocket&) = delete;

  // Starts an asynchronous connect to an IPv4 or IPv6 literal (no name lookup). A text that is not
  // a literal fails like a refused connect.
  void Connect(const std::string& host, std::uint16_t port);
  // Frames and writes one payload. False, doing nothing, while not open, not reported up, a write
  // is in flight, or for an empty payload.
  bool Send(const char* payload, int length);
  // Shuts down and closes; calls on_close once per Connect.
  void Close();

  // The channel has taken the new connection in; from now on Send accepts payloads. Called by the
  // channel under its own lock, after it has re-queued its requests, so nothing offered while the
  // connection comes up is written before the login.
  void MarkReportedUp();

  bool connected() const;
  static bool CheckMagic(const char* header);

 private:
  void StartReadHeader(unsigned generation);  // socket lock held
  void OnConnected(unsigned generation, const boost::system::error_code& ec);
  void OnHeader(unsigned generation, const boost::system::error_code& ec, std::size_t n);
  void OnPayload(unsigned generation, const boost::system::error_code& ec, std::size_t n);
  void OnWritten(unsigned generation, const boost::system::error_code& ec);
  bool Current(unsigned generation) const;
  void CloseSocket();  // socket lock held

  mutable tbb::spin_rw_mutex lock_;
  OnData onData_;
  OnState onState_;
  OnClose onClose_;
  std::string host_;
  std::uint16_t port_ = 0;
  boost::asio::ip::tcp::socket socket_;
  const std::size_t maxPayload_;
  unsigned generation_ = 0;  // one per Connect; completions of an older connection are ignored
  bool sending_ = false;
  bool connected_ = false;
  bool reportedUp_ = false;
  bool closed_ = false;
  char recvHeader_[sizeof(FrameHeader)] = {};
  std::vector<char> recvPayload_;
  char sendHeader_[sizeof(FrameHeader)] = {};
  std::vector<char> sendPayload_;
};
