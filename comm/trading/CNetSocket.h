// The TCP connection under a trading channel: frames each payload with a FrameHeader, reads frames
// and reports data, state changes and loss upwards. No callback runs with the socket's lock held.
#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "comm/protocol/WireHeaders.h"

class CNetSocket {
 public:
  using OnData = std::function<void(char* payload, int length)>;
  // connected: true when a connect has completed, false when a write has completed. generation
  // names the connection it happened on (one per Connect), so that a late report of a connection
  // that is already gone can be told apart.
  using OnState = std::function<void(bool connected, unsigned generation)>;
  using OnClose = std::function<void()>;

  CNetSocket(boost::asio::io_context& io, OnData onData, OnState onState, OnClose onClose, std::size_t maxPayload);
  CNetSocket(const CNetSocket&) = delete;
  CNetSocket& operator=(const CNetSocket&) = delete;

  // Starts an asynchronous connect to an IPv4 or IPv6 literal (no name lookup). A text that is not
  // a literal fails like a refused connect.
  void Connect(const std::string& host, std::uint16_t port);
  // Frames and writes one payload on the current connection. False, doing nothing, while not open,
  // not reported up, a write is in flight, or for an empty payload.
  bool Send(const char* payload, int length);
  // Frames every payload (each behind a FrameHeader of its own) and writes them all in one write,
  // on the given connection only. False, doing nothing, as above or when that connection is gone.
  bool Send(std::span<const std::span<const char>> payloads, unsigned generation);
  // Shuts down and closes; calls on_close once per Connect.
  void Close();

  // The channel has taken the given connection in; from now on Send accepts payloads on it. False
  // when that connection is no longer the current one or not connected.
  bool MarkReportedUp(unsigned generation);
  // The same for the current connection.
  void MarkReportedUp();

  bool connected() const;
  static bool CheckMagic(const char* header);

 private:
  void StartRead(unsigned generation);  // socket lock held
  void OnConnected(unsigned generation, const boost::system::error_code& ec);
  void OnRead(unsigned generation, const boost::system::error_code& ec, std::size_t n);
  void OnWritten(unsigned generation, const boost::system::error_code& ec);
  bool Current(unsigned generation) const;
  void CloseSocket();  // socket lock held

  // Held only while the asio socket is touched or the flags change; never while a callback runs.
  mutable std::mutex lock_;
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
  // Bytes read and not yet handed on: whole frames go up, a partial frame stays at the front. The
  // buffer is touched only by the read chain and grows to the largest frame seen.
  std::vector<char> recvBuffer_;
  std::size_t recvHeld_ = 0;
  // Frame headers and payloads of the write in flight, back to back.
  std::vector<char> sendBuffer_;
};
