#include "comm/trading/CNetManage.h"

#include <boost/asio/bind_executor.hpp>
#include <boost/asio/post.hpp>

#include <algorithm>
#include <cassert>
#include <span>

#include "comm/protocol/WireCodec.h"
#include "comm/trading/PacketWalk.h"
#include "comm/trading/TradeCommands.h"
#include "platform/sys/debug_output.h"

using Lock = std::lock_guard<std::mutex>;

namespace {
constexpr std::uint32_t kNoDuplicateCheck = 0x80000000u;
constexpr std::size_t kFrameHead = sizeof(FrameHeader);

// Takes part in the duplicate check: flagged for it, with a handler that can match another.
bool Checked(const NetRequest& r) { return r.deduplicate && r.handler.CanMatch(); }
}  // namespace

CNetManage::CNetManage(IoServicePool& pool, TradingSettings settings)
    : pool_(pool),
      settings_(settings),
      reconnectTimer_(pool.Next()),
      heartbeatTimer_(pool.Next()),
      strand_(pool.Next()) {}

CNetManage::~CNetManage() {
  assert(pool_.stopped() || pool_.size() == 0);
  // The pool's threads are gone: nothing below races a completion. Queued and unanswered requests
  // go without their handlers being called.
  boost::system::error_code ignored;
  reconnectTimer_.cancel(ignored);
  heartbeatTimer_.cancel(ignored);
  index_.clear();
  waiting_.clear();
  sent_.clear();
}

// Builds the request with sequence 0; Number gives it its number under the channel's lock, so
// numbers follow the order in which requests enter the lists.
CNetManage::Request CNetManage::MakeRequest(const std::vector<char>& body, int command, bool deduplicate,
                                            NetReplyHandler handler) {
  auto request = std::make_shared<NetRequest>();
  _tag_pag_NET_HEAD head{};
  head.flags = deduplicate ? 0u : kNoDuplicateCheck;
  head.command = command;
  head.value = 0;
  head.bodyLength = static_cast<std::int32_t>(body.size());
  request->bytes.resize(sizeof head + body.size());
  wire::EncodeNetHead(head, request->bytes.data());
  std::copy(body.begin(), body.end(), request->bytes.begin() + sizeof head);
  request->deduplicate = deduplicate;
  request->handler = std::move(handler);
  if (Checked(*request)) {
    request->keyHash =
        std::hash<std::string_view>{}(request->Key()) ^ (request->handler.MatchHash() * 0x9E3779B97F4A7C15ull);
  }
  return request;
}

void CNetManage::Number(NetRequest& request) {
  request.sequence = counter_++;
  wire::Put<std::uint32_t>(request.bytes.data(), static_cast<std::uint32_t>(request.sequence));
  wire::Put<std::uint32_t>(request.bytes.data() + 4, request.sequence < 0 ? 0xFFFFFFFFu : 0u);
}

void CNetManage::AddServer(const std::string& host, std::uint16_t port) {
  Request heartbeat = MakeRequest({}, CMD_HEARTBEAT, true, {});
  {
    Lock lock(lock_);
    servers_.push_back({host, port});
    if (servers_.size() != 1) return;
    Number(*heartbeat);
    heartbeat_ = std::move(heartbeat);
    socket_ = std::make_unique<CNetSocket>(
        pool_.Next(), [this](char* p, int n) { OnData(p, n); },
        [this](bool up, unsigned generation) { OnState(up, generation); }, [this] { OnClose(); }, settings_.maxPayload);
    serverIndex_ = 0;
  }
  // The socket is made once and kept until the channel goes, so it is used outside the lock.
  socket_->Connect(host, port);
  ArmHeartbeat();
}

SendOutcome CNetManage::SendRequest(int command, const std::vector<char>& body, bool deduplicate,
                                    NetReplyHandler handler, PastUnanswered past) {
  Request request = MakeRequest(body, command, deduplicate, std::move(handler));
  std::vector<Request> batch;
  unsigned generation = 0;
  SendOutcome outcome = SendOutcome::kSent;
  {
    Lock lock(lock_);
    Number(*request);
    // Only the first login the channel ever carries is kept; it is written first after every reconnect.
    if (command == CMD_TRADE_LOGIN && !login_) login_ = request;
    if (socket_ && Checked(*request)) {
      outcome = CheckDuplicate(*request, past);
      if (outcome == SendOutcome::kDuplicate || outcome == SendOutcome::kHeldForUnanswered) return outcome;
    }
    Index(request);
    // A new request always goes behind those already waiting, so requests leave in the order they
    // were made; it is written at once only when nothing waits and no write is in flight.
    waiting_.push_back(std::move(request));
    generation = TakeBatch(batch);
  }
  if (generation != 0) Write(batch, generation);
  return outcome;
}

SendOutcome CNetManage::CheckDuplicate(const NetRequest& request, PastUnanswered past) {
  const auto now = std::chrono::steady_clock::now();
  SendOutcome outcome = SendOutcome::kSent;
  const auto [first, last] = index_.equal_range(request.keyHash);
  for (auto it = first; it != last;) {
    NetRequest& other = *it->second;
    if (!other.handler.SameAs(request.handler) || !other.SameKey(request)) {
      ++it;
      continue;
    }
    if (!other.resent && now - other.indexedAt < settings_.replyTime) return SendOutcome::kDuplicate;
    if (past == PastUnanswered::kHold) {
      // Held: the unanswered one keeps its place, so asking again finds it again.
      outcome = SendOutcome::kHeldForUnanswered;
      ++it;
      continue;
    }
    // Unanswered: it stays in its list (an answer still reaches its handler) but holds back nothing.
    other.indexed = false;
    it = index_.erase(it);
    outcome = SendOutcome::kSentPastUnanswered;
  }
  return outcome;
}

void CNetManage::Index(const Request& request) {
  if (!Checked(*request) || request->indexed) return;
  index_.emplace(request->keyHash, request.get());
  request->indexed = true;
  request->indexedAt = std::chrono::steady_clock::now();
  request->resent = false;
}

void CNetManage::Unindex(NetRequest& request) {
  if (!request.indexed) return;
  const auto [first, last] = index_.equal_range(request.keyHash);
  for (auto it = first; it != last; ++it) {
    if (it->second == &request) {
      index_.erase(it);
      break;
    }
  }
  request.indexed = false;
}

CNetManage::Request CNetManage::TakePending(std::uint32_t sequenceLow) {
  Lock lock(lock_);
  // Replies mostly come in sending order, so the match is usually the first entry.
  const auto it = std::find_if(sent_.begin(), sent_.end(), [sequenceLow](const Request& r) {
    return static_cast<std::uint32_t>(r->sequence) == sequenceLow;
  });
  if (it == sent_.end()) return nullptr;
  Request found = std::move(*it);
  sent_.erase(it);
  Unindex(*found);
  return found;
}

unsigned CNetManage::TakeBatch(std::vector<Request>& batch) {
  if (writing_ || upGeneration_ == 0 || waiting_.empty()) return 0;
  std::size_t bytes = 0;
  while (!waiting_.empty()) {
    const std::size_t size = kFrameHead + waiting_.front()->bytes.size();
    if (!batch.empty() && bytes + size > kGatherBytes) break;
    bytes += size;
    batch.push_back(waiting_.front());
    sent_.push_back(std::move(waiting_.front()));
    waiting_.pop_front();
  }
  writing_ = true;
  return upGeneration_;
}

void CNetManage::Write(const std::vector<Request>& batch, unsigned generation) {
  std::vector<std::span<const char>> payloads;
  payloads.reserve(batch.size());
  for (const Request& r : batch) payloads.emplace_back(r->bytes.data(), r->bytes.size());
  // Refused only when that connection has gone: its close leads to a reconnect, which re-queues
  // the batch (it is in the sent list) and frees the write token.
  socket_->Send(payloads, generation);
}

void CNetManage::OnState(bool connected, unsigned generation) {
  std::vector<Request> batch;
  unsigned writeOn = 0;
  {
    Lock lock(lock_);
    if (!socket_) return;
    if (connected) {
      // A report of a connection that is already gone changes nothing.
      if (!socket_->MarkReportedUp(generation)) return;
      // Whatever the lost connection had taken goes back to the front, last written first; the
      // stored login goes in front of everything, once.
      for (Request& r : sent_) {
        if (r == login_) continue;
        r->resent = true;
        waiting_.push_front(std::move(r));
      }
      sent_.clear();
      if (login_) {
        waiting_.erase(std::remove(waiting_.begin(), waiting_.end(), login_), waiting_.end());
        waiting_.push_front(login_);
        Index(login_);
      }
      upGeneration_ = generation;
      writing_ = false;
    } else {
      // A write completed.
      if (generation != upGeneration_) return;
      writing_ = false;
    }
    writeOn = TakeBatch(batch);
  }
  if (writeOn != 0) Write(batch, writeOn);
}

void CNetManage::OnData(char* payload, int length) {
  // A payload shorter than one header holds nothing; the walk stops at the first bad length.
  ForEachPacket(payload, length, [this](char* packet, const _tag_pag_NET_HEAD& head, char* body, int bodyLength) {
    if (Request request = TakePending(head.seqLow)) {
      // The header type is packed (alignment 1), so a pointer into the payload is sound.
      request->handler(reinterpret_cast<_tag_pag_NET_HEAD*>(packet), body, bodyLength);
    }
  });
}

// Without the channel's lock: a connect to a bad address closes while the caller holds it.
void CNetManage::OnClose() {
  upGeneration_ = 0;
  boost::asio::post(strand_, [this] { ArmReconnect(); });
}

void CNetManage::ArmReconnect() {
  reconnectTimer_.expires_after(settings_.reconnect);
  reconnectTimer_.async_wait(
      boost::asio::bind_executor(strand_, [this](const boost::system::error_code& ec) { OnReconnect(ec); }));
}

void CNetManage::OnReconnect(const boost::system::error_code& ec) {
  if (ec == boost::asio::error::operation_aborted) return;
  OutputDebugStringA("重启");
  if (ec) {
    OutputDebugStringA("水水水水");
    ArmReconnect();
    return;
  }
  ServerAddress next;
  {
    Lock lock(lock_);
    if (!socket_ || servers_.empty()) return;
    serverIndex_ = (serverIndex_ + 1) % servers_.size();
    next = servers_[serverIndex_];
  }
  socket_->Connect(next.host, next.port);
}

void CNetManage::ArmHeartbeat() {
  heartbeatTimer_.expires_after(settings_.heartbeat);
  heartbeatTimer_.async_wait([this](const boost::system::error_code& ec) { OnHeartbeat(ec); });
}

// The heartbeat goes out only on an idle connection; it takes the write token like any write but
// never enters the sent list, so its replies match nothing.
void CNetManage::OnHeartbeat(const boost::system::error_code& ec) {
  if (ec == boost::asio::error::operation_aborted) return;
  unsigned generation = 0;
  {
    Lock lock(lock_);
    if (socket_ && heartbeat_ && waiting_.empty() && !writing_ && upGeneration_ != 0) {
      writing_ = true;
      generation = upGeneration_;
    }
  }
  if (generation != 0) Write({heartbeat_}, generation);
  ArmHeartbeat();
}

std::size_t CNetManage::WaitingCount() const {
  Lock lock(lock_);
  return waiting_.size();
}

std::size_t CNetManage::SentCount() const {
  Lock lock(lock_);
  return sent_.size();
}
