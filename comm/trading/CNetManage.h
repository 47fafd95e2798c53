// One trading channel: numbers requests, keeps them until answered, writes them in the order they
// were made with one write in flight per connection, drops duplicates, sends the heartbeat,
// reconnects through its server list and routes every reply packet to the handler its request
// carries.
//
// When a write completes, every request that waited meanwhile (up to kGatherBytes) goes out in one
// gathered write, each in a frame of its own: the peer sees the same frames as one write per
// request would give.
//
// Lock order: a caller's session lock, then this channel's lock, then the socket's. The channel's
// lock is held only to number requests and move them between lists; writes are started after it
// is released. Reply handlers run on a network thread with no lock held, and may send new requests.
#pragma once

#include <boost/asio/io_context_strand.hpp>
#include <boost/asio/steady_timer.hpp>

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "comm/trading/CNetSocket.h"
#include "comm/trading/IoServicePool.h"
#include "comm/trading/NetReplyHandler.h"
#include "comm/trading/NetRequest.h"
#include "comm/trading/TradingSettings.h"

// What became of a request handed to the channel.
enum class SendOutcome {
  kSent,       // queued or written
  kDuplicate,  // dropped: an equal request of the same handler waits for its answer
  // Sent, and an equal earlier request had gone unanswered past the reply time or across a
  // reconnect: it no longer holds this one back (its answer, should it come, is still delivered).
  kSentPastUnanswered,
  // Not sent, when asked to hold: an equal earlier request went unanswered past the reply time or
  // across a reconnect and may still be carried out; the caller asks the user first.
  kHeldForUnanswered,
};

// What to do with a request whose equal earlier one went unanswered (see kSentPastUnanswered).
enum class PastUnanswered { kSend, kHold };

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
  // Queues or writes one request, or drops it as a duplicate.
  SendOutcome SendRequest(int command, const std::vector<char>& body, bool deduplicate, NetReplyHandler handler,
                          PastUnanswered past = PastUnanswered::kSend);

  // Most bytes (frame headers included) one gathered write carries; a larger request goes alone.
  static constexpr std::size_t kGatherBytes = 64 * 1024;

  // Counts for tests and diagnostics.
  std::size_t WaitingCount() const;
  std::size_t SentCount() const;

 private:
  using Request = std::shared_ptr<NetRequest>;

  Request MakeRequest(const std::vector<char>& body, int command, bool deduplicate, NetReplyHandler handler);
  void Number(NetRequest& request);  // lock held
  Request TakePending(std::uint32_t sequenceLow);
  // The duplicate check over both lists, keyed on the handler and the request key; lock held.
  // Equal requests past their reply time or sent again by a reconnect leave the index here.
  SendOutcome CheckDuplicate(const NetRequest& request, PastUnanswered past);
  void Index(const Request& request);
  void Unindex(NetRequest& request);
  // Lock held: when no write is in flight on a connection that is up, moves the waiting requests
  // that fit one gathered write to the sent list and into batch; returns the connection, or 0.
  unsigned TakeBatch(std::vector<Request>& batch);
  void Write(const std::vector<Request>& batch, unsigned generation);  // lock not held

  void OnData(char* payload, int length);
  void OnState(bool connected, unsigned generation);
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
  mutable std::mutex lock_;
  std::unordered_multimap<std::size_t, NetRequest*> index_;
  // The connection taken in by OnState, 0 while down. Cleared by OnClose without the lock.
  std::atomic<unsigned> upGeneration_{0};
  bool writing_ = false;  // a write is in flight (or being started) on that connection
  Request heartbeat_;
  Request login_;
  boost::asio::io_context::strand strand_;
};
