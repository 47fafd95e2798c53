// The usage-event session: keeps one CClientNet to the usage-event server at a time, numbers
// requests with a 64-bit counter, drops a one-way request equal to one still waiting, sends one
// request at a time from its send queue, keeps written requests pending until their reply,
// sends the heartbeat while idle and reconnects through the rotated server list after a loss.
//
// Needs only an io_context: its timers and its connections run there. Safe to destroy while the
// io_context still runs: handlers that come later do nothing.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include <tbb/spin_rw_mutex.h>
#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>

#include "comm/usage/CClientNet.h"
#include "comm/usage/CNetPack.h"
#include "comm/usage/ClientRequest.h"
#include "comm/usage/ServerEntry.h"

struct ClientNClassSettings {
  std::chrono::milliseconds heartbeat{8000};
  std::chrono::milliseconds reconnect{3000};
  ClientNetSettings net;
};

class CClientNClass {
 public:
  static constexpr int CMD_HEARTBEAT = 102;
  // With this many requests waiting for replies the heartbeat stays quiet.
  static constexpr std::size_t kHeartbeatPendingLimit = 3;

  explicit CClientNClass(boost::asio::io_context& io, const ClientNClassSettings& settings = {});
  ~CClientNClass();  // NOLINT(bugprone-exception-escape): only a failing lock or timer throws
  CClientNClass(const CClientNClass&) = delete;
  CClientNClass& operator=(const CClientNClass&) = delete;

  // Appends a server; the first one is connected at once. False (and nothing added) when the
  // host is not an IPv4 or IPv6 address literal.
  bool AddServer(const std::string& host, std::uint16_t port, const std::string& tag);
  // Queues or writes one request; false when a one-way request equals one already waiting
  // (it is dropped and its handler never called) or its envelope cannot be built.
  bool Request(int command, int callerValue, bool oneWay, const CNetPack& body, UsageReplyHandler handler = {});

  std::size_t QueuedCount() const;
  std::size_t PendingCount() const;

 private:
  struct Lifeline;

  bool BuildRequest(int command, int callerValue, bool oneWay, const CNetPack& body, UsageReplyHandler handler,
                    ClientRequest& request);
  std::shared_ptr<CClientNet> Connect(const ServerEntry& server);
  void ArmHeartbeat();
  void Pump();
  void Dispatch(const _tag_pag_NET_HEAD& head, CNetPack& body);

  // Callbacks of the connection and the timers.
  bool OnRecv(const char* payload, std::size_t length);
  void OnState(bool connected);
  void OnClose(std::uint64_t generation);
  void OnHeartbeat(const boost::system::error_code& ec);
  void Reconnect(const boost::system::error_code& ec);

  boost::asio::io_context& m_io;
  const ClientNClassSettings m_settings;
  boost::asio::steady_timer m_heartbeatTimer;
  boost::asio::steady_timer m_reconnectTimer;
  std::vector<ServerEntry> m_servers;
  mutable tbb::spin_rw_mutex m_lock;
  std::uint64_t m_generation = 1;
  std::uint64_t m_counter = 0;
  std::shared_ptr<CClientNet> m_net;
  std::deque<ClientRequest> m_sendQueue;
  std::deque<ClientRequest> m_pending;
  ClientRequest m_heartbeat;
  std::shared_ptr<Lifeline> m_life;
};
