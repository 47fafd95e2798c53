// Helpers of the trading tests: waiting without long sleeps, hex texts of bodies, and a receiver
// page that records the replies reaching its bound member function.
#pragma once

#include <json/value.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "comm/protocol/WireHeaders.h"
#include "comm/trading/NetReplyHandler.h"
#include "tests/support/standin.h"

namespace trading_test {

inline bool WaitFor(const std::function<bool()>& done, int timeoutMs = 5000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

inline std::string Hex(const void* data, std::size_t n) {
  std::string out;
  const auto* p = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < n; ++i) {
    char b[3];
    std::snprintf(b, sizeof b, "%02x", p[i]);
    out += b;
  }
  return out;
}

struct Reply {
  std::int32_t command;
  std::uint32_t seq;
  std::int32_t headLength;  // body length in the packet header
  int length;               // length the handler was given
  std::string body;
};

// A page-like receiver: replies land in OnReply through a guarded handler.
class Receiver {
 public:
  void OnReply(_tag_pag_NET_HEAD* head, char* body, int length) {
    std::lock_guard lock(mutex_);
    replies_.push_back({head->command, head->seqLow, head->bodyLength, length, std::string(body, body + length)});
  }
  NetReplyHandler Handler() { return NetReplyHandler(this, &Receiver::OnReply, guard_); }
  std::vector<Reply> replies() const {
    std::lock_guard lock(mutex_);
    return replies_;
  }
  std::size_t count() const {
    std::lock_guard lock(mutex_);
    return replies_.size();
  }
  bool WaitCount(std::size_t n, int timeoutMs = 5000) const {
    return WaitFor([&] { return count() >= n; }, timeoutMs);
  }
  ReplyGuard& guard() { return guard_; }

 private:
  mutable std::mutex mutex_;
  std::vector<Reply> replies_;
  ReplyGuard guard_;
};

// Packets the stand-in recorded, optionally of one command.
inline std::vector<Json::Value> Packets(const vqtest::StandIn& s, int command = 0) {
  std::vector<Json::Value> out;
  for (const auto& r : s.Records("packet")) {
    if (command == 0 || r["command"].asInt() == command) out.push_back(r);
  }
  return out;
}

inline bool WaitPackets(const vqtest::StandIn& s, int command, std::size_t n, int timeoutMs = 5000) {
  return WaitFor([&] { return Packets(s, command).size() >= n; }, timeoutMs);
}

}  // namespace trading_test
