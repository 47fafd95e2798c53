/*
 * Keeps one connection to a rotating list of usage-event servers and matches replies to requests
 * by sequence number. Request builds a packet and a sequence-free key, and sends the packet at
 * once when nothing is queued; otherwise it waits in m_sendQueue. Sent requests wait in m_pending
 * until Dispatch finds their sequence and calls the handler outside the lock. State reports pump
 * the queue and arm a heartbeat, and a close of the current generation arms a reconnect that
 * rotates the servers and requeues pending requests that are not one-way. Every connection and
 * timer callback runs through Guard, so none acts after destruction.
 */
#include "comm/usage/CClientNClass.h"

#include <algorithm>
#include <mutex>
#include <shared_mutex>

#include "comm/usage/UsageEnvelope.h"
#include "platform/sys/debug_output.h"

namespace asio = boost::asio;

namespace {

using Lock = tbb::spin_rw_mutex::scoped_lock;
// The write flag of tbb's scoped_lock: true takes the lock exclusively, false takes it shared.
constexpr bool kWrite = true;
constexpr bool kRead = false;

bool HasKey(const std::deque<ClientRequest>& list, const std::string& key) {
  return std::any_of(list.begin(), list.end(), [&](const ClientRequest& r) { return r.key == key; });
}

}  // namespace

// Lets handlers that outlive the session find out; the destructor waits for a running one.
struct CClientNClass::Lifeline {
  // Taken shared for the whole of each guarded callback, and exclusive only in the destructor.
  std::shared_mutex mutex;
  bool alive = true;
};

namespace {

// Wraps a callback of a connection or a timer so that it does nothing once the session is gone.
template <class Life, class F>
auto Guard(std::shared_ptr<Life> life, F f) {
  // The shared lock is held while f runs, so the destructor's exclusive lock waits for it. Once
  // alive is false, the wrapper returns a value-initialized Result, so a dead OnRecv reports
  // false.
  return [life = std::move(life), f = std::move(f)](auto... args) {
    std::shared_lock lock(life->mutex);
    using Result = decltype(f(args...));
    if (!life->alive) return Result();
    return f(args...);
  };
}

}  // namespace

CClientNClass::CClientNClass(asio::io_context& io, const ClientNClassSettings& settings)
    : m_io(io), m_settings(settings), m_heartbeatTimer(io), m_reconnectTimer(io), m_life(std::make_shared<Lifeline>()) {
  // The session's first request: sequence 0, resent unchanged, never pending.
  BuildRequest(CMD_HEARTBEAT, 0, true, CNetPack(), {}, m_heartbeat);
}

CClientNClass::~CClientNClass() {  // NOLINT(bugprone-exception-escape): only a failing lock or timer throws
  {
    // alive is cleared first, waiting out any running callback, so that the cancelled timers and
    // the closed connection find the session dead when they report back.
    std::unique_lock dead(m_life->mutex);
    m_life->alive = false;
  }
  Lock lock(m_lock, kWrite);
  if (m_net) m_net->Close();
  m_heartbeatTimer.cancel();
  m_reconnectTimer.cancel();
}

bool CClientNClass::AddServer(const std::string& host, std::uint16_t port, const std::string& tag) {
  boost::system::error_code ec;
  // The non-throwing overload checks the literal here, because Connect later uses the throwing one
  // for each server in the list.
  asio::ip::make_address(host, ec);
  if (ec) {
    OutputDebugStringA(("usage-event server is not an address literal: " + host).c_str());
    return false;
  }
  Lock lock(m_lock, kWrite);
  m_servers.push_back(ServerEntry{host, port, tag});
  // Only the first server opens a connection, on generation 1; later ones are reached only through
  // Reconnect's rotation.
  if (m_servers.size() == 1) {
    m_generation = 1;
    m_net = Connect(m_servers.front());
  }
  return true;
}

std::shared_ptr<CClientNet> CClientNClass::Connect(const ServerEntry& server) {
  const asio::ip::tcp::endpoint endpoint(asio::ip::make_address(server.host), server.port);
  auto net = std::make_shared<CClientNet>(
      m_io, endpoint, m_generation,
      Guard(m_life, [this](const char* payload, std::size_t length) { return OnRecv(payload, length); }),
      Guard(m_life, [this](bool connected) { OnState(connected); }),
      Guard(m_life, [this](std::uint64_t generation) { OnClose(generation); }), m_settings.net);
  net->Start();
  return net;
}

bool CClientNClass::BuildRequest(int command, int callerValue, bool oneWay, const CNetPack& body,
                                 UsageReplyHandler handler, ClientRequest& request) {
  request.sequence = m_counter++;
  request.oneWay = oneWay;
  request.handler = std::move(handler);
  _tag_pag_NET_HEAD head = MakeUsageHead(request.sequence, command, callerValue, oneWay);
  if (!BuildEnvelope(head, body, request.packet)) return false;
  // The key is the same envelope with the sequence fields zeroed, so two requests that differ only
  // in sequence have equal keys.
  head.seqLow = head.seqHigh = 0;
  return BuildEnvelope(head, body, request.key);
}

bool CClientNClass::Request(int command, int callerValue, bool oneWay, const CNetPack& body,
                            UsageReplyHandler handler) {
  Lock lock(m_lock, kWrite);
  ClientRequest request;
  if (!BuildRequest(command, callerValue, oneWay, body, std::move(handler), request)) return false;
  // A one-way request whose key is already pending or queued is refused with false, and its
  // handler is dropped without being called.
  if (oneWay && (HasKey(m_pending, request.key) || HasKey(m_sendQueue, request.key))) return false;
  // Straight to the socket only behind an empty queue, so requests leave in their order.
  if (m_sendQueue.empty() && m_net && m_net->Send(request.packet.data(), request.packet.size()))
    m_pending.push_back(std::move(request));
  else m_sendQueue.push_back(std::move(request));
  return true;
}

std::size_t CClientNClass::QueuedCount() const {
  Lock lock(m_lock, kRead);
  return m_sendQueue.size();
}

std::size_t CClientNClass::PendingCount() const {
  Lock lock(m_lock, kRead);
  return m_pending.size();
}

void CClientNClass::Pump() {
  // The caller holds m_lock for writing. At most one request moves per call, and one the socket
  // refuses stays at the front.
  if (m_sendQueue.empty() || !m_net) return;
  const ClientRequest& next = m_sendQueue.front();
  if (!m_net->Send(next.packet.data(), next.packet.size())) return;
  m_pending.push_back(std::move(m_sendQueue.front()));
  m_sendQueue.pop_front();
}

void CClientNClass::OnState(bool connected) {
  Lock lock(m_lock, kWrite);
  if (connected) ArmHeartbeat();
  Pump();
}

void CClientNClass::ArmHeartbeat() {
  m_heartbeatTimer.expires_after(m_settings.heartbeat);
  m_heartbeatTimer.async_wait(Guard(m_life, [this](const boost::system::error_code& ec) { OnHeartbeat(ec); }));
}

void CClientNClass::OnHeartbeat(const boost::system::error_code& ec) {
  if (ec) return;
  Lock lock(m_lock, kWrite);
  if (m_heartbeatTimer.expiry() > std::chrono::steady_clock::now()) return;  // armed again meanwhile
  // A silent server with requests waiting gets no heartbeat, so the idle time-out notices it.
  if (m_sendQueue.empty() && m_pending.size() < kHeartbeatPendingLimit && m_net)
    m_net->Send(m_heartbeat.packet.data(), m_heartbeat.packet.size());
  ArmHeartbeat();
}

bool CClientNClass::OnRecv(const char* payload, std::size_t length) {
  CNetPack table;
  if (!table.Load(payload, length)) return false;
  const std::size_t columns = table.Columns().size();
  for (std::size_t i = 0; i < columns; ++i) {
    const std::uint32_t id = table.Columns()[i].id;
    _tag_pag_NET_HEAD head{};
    CNetPack body;
    // Each column with an id in the batch range holds one envelope at row 0. The first column
    // outside that range is read as a single envelope of the whole table, and it ends the walk.
    if (id >= kFirstBatchSlot && id <= kLastBatchSlot) {
      CNetPack slot;
      if (table.GetPackAt(0, i, slot) && ReadEnvelope(slot, head, body)) Dispatch(head, body);
      continue;
    }
    if (ReadEnvelope(table, head, body)) Dispatch(head, body);
    break;
  }
  return true;
}

void CClientNClass::Dispatch(const _tag_pag_NET_HEAD& head, CNetPack& body) {
  if (head.command == CMD_PUSH || head.command == CMD_HEARTBEAT) return;
  const std::uint64_t sequence = UsageSequence(head);
  UsageReplyHandler handler;
  {
    Lock lock(m_lock, kWrite);
    const auto it = std::find_if(m_pending.begin(), m_pending.end(),
                                 [&](const ClientRequest& r) { return r.sequence == sequence; });
    if (it == m_pending.end()) return;
    handler = std::move(it->handler);
    m_pending.erase(it);
  }
  // The handler is called after the lock is released, so it may issue a new Request.
  if (handler) handler(&body, head.command, head.value);
}

void CClientNClass::OnClose(std::uint64_t generation) {
  Lock lock(m_lock, kWrite);
  if (m_servers.empty() || generation != m_generation) return;  // a replaced connection
  m_reconnectTimer.expires_after(m_settings.reconnect);
  m_reconnectTimer.async_wait(Guard(m_life, [this](const boost::system::error_code& ec) { Reconnect(ec); }));
}

void CClientNClass::Reconnect(const boost::system::error_code& ec) {
  if (ec) return;
  Lock lock(m_lock, kWrite);
  if (m_reconnectTimer.expiry() > std::chrono::steady_clock::now()) return;
  if (m_net) m_net->Close();
  // The generation is bumped before Connect, so the new connection carries the new generation and
  // OnClose ignores a late close of the old one.
  ++m_generation;
  // The last server moves to the front and is the next one tried: A, B, C go C, B, A, C, ...
  std::rotate(m_servers.rbegin(), m_servers.rbegin() + 1, m_servers.rend());
  m_net = Connect(m_servers.front());
  // One-way requests die with the connection; the others go out again first.
  for (ClientRequest& request : m_pending)
    if (!request.oneWay) m_sendQueue.push_front(std::move(request));
  m_pending.clear();
}
