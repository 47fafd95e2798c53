// One request of a trading channel, from MakeRequest until its reply has been handled.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "comm/protocol/WireHeaders.h"
#include "comm/trading/NetReplyHandler.h"

struct NetRequest {
  NetReplyHandler handler;
  std::int32_t sequence = 0;
  std::vector<char> bytes;  // the 28-byte packet header and the body, as written to the wire
  bool deduplicate = true;
  // In the channel's duplicate index (it takes part in the check and sits in one of its lists).
  bool indexed = false;
  std::size_t keyHash = 0;
  // When it entered the index, and whether a reconnect has sent it again since: either way past
  // the channel's reply time, it no longer holds back an equal request.
  std::chrono::steady_clock::time_point indexedAt;
  bool resent = false;

  std::int32_t command() const {
    std::int32_t c;
    std::memcpy(&c, bytes.data() + offsetof(_tag_pag_NET_HEAD, command), sizeof c);
    return c;
  }

  // The de-duplication key is the request bytes with the sequence number (bytes 0-7) zeroed:
  // flags, command, length and body. Comparing from byte 8 is the same test without a copy.
  std::string_view Key() const { return {bytes.data() + kKeyStart, bytes.size() - kKeyStart}; }
  bool SameKey(const NetRequest& other) const { return Key() == other.Key(); }
  static constexpr std::size_t kKeyStart = 8;
};
