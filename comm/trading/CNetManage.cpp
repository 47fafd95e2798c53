#include "comm/trading/CNetManage.h"

#include <boost/asio/bind_executor.hpp>
#include <boost/asio/post.hpp>

#include <algorithm>
#include <cassert>

#include "comm/protocol/WireCodec.h"
#include "comm/trading/PacketWalk.h"
#include "comm/trading/TradeCommands.h"
#include "platform/sys/debug_output.h"

using Lock = tbb::spin_rw_mutex::scoped_lock;

namespace {
constexpr std::uint32_t kNoDuplicateCheck = 0x80000000u;
}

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
  waiting_.clear();
  sent_.clear();
}

CNetManage::Request CNetManage::MakeRequest(const std::vector<char>& body, int command, bool deduplicate,
                                            NetReplyHandler handler) {
  auto request = std::make_shared<NetRequest>();
  {
    Lock lock(lock_, true);
    request->sequence = counter_++;
  }
  _tag_pag_NET_HEAD head{};
  head.seqLow = static_cast<std::uint32_t>(request->sequence);
  head.seqHigh = request->sequence < 0 ? 0xFFFFFFFFu : 0u;
  head.flags = deduplicate ? 0u : kNoDuplicateCheck;
  head.command = command;
  head.value = 0;
  head.bodyLength = static_cast<std::int32_t>(body.size());
  request->bytes.resize(sizeof head + body.size());
  wire::EncodeNetHead(head, request->bytes.data());
  std::copy(body.begin(), body.end(), request->bytes.begin() + sizeof head);
  request->deduplicate = deduplicate;
  request->handler = std::move(handler);
  return request;
}

void CNetManage::AddServer(const std::string& host, std::uint16_t port) {
  bool first = false;
  {
    Lock lock(lock_, true);
    servers_.push_back({host, port});
    first = servers_.size() == 1;
  }
  if (!first) return;
  heartbeat_ = MakeRequest({}, CMD_HEARTBEAT, true, {});
  {
    Lock lock(lock_, true);
    socket_ = std::make_unique<CNetSocket>(
        pool_.Next(), [this](char* p, int n) { OnData(p, n); }, [this](bool up) { OnState(up); },
        [this] { OnClose(); }, settings_.maxPayload);
    serverIndex_ = 0;
    socket_->Connect(host, port);
  }
  ArmHeartbeat();
}

void CNetManage::SendRequest(int command, const std::vector<char>& body, bool deduplicate,
                             NetReplyHandler handler) {
  Request request = MakeRequest(body, command, deduplicate, std::move(handler));
  Lock lock(lock_, true);
  // Only the first login the channel ever carries is kept; it is written first after every reconnect.
  if (command == CMD_TRADE_LOGIN && !login_) login_ = request;
  if (!socket_) {
    waiting_.push_back(std::move(request));
    return;
  }
  if (deduplicate && IsDuplicate(*request)) return;
  if (socket_->Send(request->bytes.data(), static_cast<int>(request->bytes.size()))) {
    sent_.push_back(std::move(request));
  } else {
    waiting_.push_back(std::move(request));
  }
}

bool CNetManage::IsDuplicate(const NetRequest& request) const {
  // The handler test is the cheap one; most requests fail it before their bytes are compared.
  const auto same = [&request](const Request& other) {
    return other->deduplicate && other->handler.SameAs(request.handler) && other->SameKey(request);
  };
  return std::any_of(waiting_.begin(), waiting_.end(), same) || std::any_of(sent_.begin(), sent_.end(), same);
}

CNetManage::Request CNetManage::TakePending(std::uint32_t sequenceLow) {
  Lock lock(lock_, true);
  const auto it = std::find_if(sent_.begin(), sent_.end(), [sequenceLow](const Request& r) {
    return static_cast<std::uint32_t>(r->sequence) == sequenceLow;
  });
  if (it == sent_.end()) return nullptr;
  Request found = std::move(*it);
  sent_.erase(it);
  return found;
}

void CNetManage::OnState(bool connected) {
  Lock lock(lock_, true);
  if (!socket_) return;
  if (connected) {
    // Whatever the lost connection had taken goes back to the front, last written first; the
    // stored login goes in front of everything, once.
    for (Request& r : sent_) {
      if (r != login_) waiting_.push_front(std::move(r));
    }
    sent_.clear();
    if (login_) {
      waiting_.erase(std::remove(waiting_.begin(), waiting_.end(), login_), waiting_.end());
      waiting_.push_front(login_);
    }
    socket_->MarkReportedUp();
  }
  Pump();
}

void CNetManage::Pump() {
  if (waiting_.empty()) return;
  const Request& next = waiting_.front();
  if (socket_->Send(next->bytes.data(), static_cast<int>(next->bytes.size()))) {
    sent_.push_back(std::move(waiting_.front()));
    waiting_.pop_front();
  }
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

void CNetManage::OnClose() { boost::asio::post(strand_, [this] { ArmReconnect(); }); }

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
  Lock lock(lock_, true);
  if (!socket_ || servers_.empty()) return;
  serverIndex_ = (serverIndex_ + 1) % servers_.size();
  const ServerAddress& next = servers_[serverIndex_];
  socket_->Connect(next.host, next.port);
}

void CNetManage::ArmHeartbeat() {
  heartbeatTimer_.expires_after(settings_.heartbeat);
  heartbeatTimer_.async_wait([this](const boost::system::error_code& ec) { OnHeartbeat(ec); });
}

void CNetManage::OnHeartbeat(const boost::system::error_code& ec) {
  if (ec == boost::asio::error::operation_aborted) return;
  {
    Lock lock(lock_, false);
    if (socket_ && heartbeat_ && waiting_.empty()) {
      socket_->Send(heartbeat_->bytes.data(), static_cast<int>(heartbeat_->bytes.size()));
    }
  }
  ArmHeartbeat();
}

std::size_t CNetManage::WaitingCount() const {
  Lock lock(lock_, false);
  return waiting_.size();
}

std::size_t CNetManage::SentCount() const {
  Lock lock(lock_, false);
  return sent_.size();
}
