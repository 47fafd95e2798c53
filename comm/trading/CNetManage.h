// One trading channel: numbers requests, keeps them until answered, writes them one at a time,
// drops duplicates, sends the heartbeat, reconnects through its server list and routes every reply
// packet to the handler its request carries.
//
// Lock order: a caller's session lock, then this channel's lock, then the socket's. Reply handlers
// run on a network thread with neither held, and may send new requests.
#pragma once

#include <boost/asio/io_context_strand.hpp>
#include <boost/asio/steady_timer.hpp>
#include <tbb/spin_rw_mutex.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "comm/trading/CNetSocket.h"
#include "comm/trading/IoServicePool.h"
#include "comm/trading/NetReplyHandler.h"
#include "comm/trading/NetRequest.h"
#include "comm/trading/TradingSettings.h"

struct ServerAddress {
  std::string host;  // IPv4 or IPv6 literal
  std::uint16_t port = 0;
};

class CNetManage {
 public:
  // Timers and the strand are made on io_services taken round robin from the pool. The channel
  // must be destroyed only after the pool has been stopped (its threads joined).
  explicit CNetManage(IoServicePool& pool, TradingSettings settings = {});
  ~CNetManage();
  CNetManage(const CNetManage&) = delete;
  CNetManage& operator=(const CNetManage&) = delete;

  // Appends a server; the first one also makes the connection, starts it and starts the heartbeat.
  void AddServer(const std::string& host, std::uint16_t port);
  // Queues or writes one request; never refuses, reports nothing.
  void SendRequest(int command, const std::vector<char>& body, bool deduplicate, NetReplyHandler handler);

  // Counts for tests and diagnostics.
  std::size_t WaitingCount() const;
  std::size_t SentCount() const;

 private:
  using Request = std::shared_ptr<NetRequest>;

  Request MakeRequest(const std::vector<char>& body, int command, bool deduplicate, NetReplyHandler handler);
  Request TakePending(std::uint32_t sequenceLow);
  bool IsDuplicate(const NetRequest& request) const;  // lock held
  void Pump();                                        // write lock held

  void OnData(char* payload, int length);
  void OnState(bool connected);
  void OnClose();
  void OnHeartbeat(const boost::system::error_code& ec);
  void OnReconnect(const boost::system::error_code& ec);
  void ArmHeartbeat();
  void ArmReconnect();  // on the strand

  IoServicePool& pool_;
  const TradingSettings settings_;
  std::vector<ServerAddress> servers_;
  std::unique_ptr<CNetSocket> socket_;
  std::deque<Request> sent_;
  std::deque<Request> waiting_;
  boost::asio::steady_timer reconnectTimer_;
  boost::asio::steady_timer heartbeatTimer_;
  std::int32_t counter_ = 0;
  std::size_t serverIndex_ = 0;
  mutable tbb::spin_rw_mutex lock_;
  Request heartbeat_;
  Request login_;
  boost::asio::io_context::strand strand_;
};
