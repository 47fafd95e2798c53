/*
 * Builds a usage event's body table from the session's texts and hands it to the session as a
 * one-way request. The user id text becomes a 64-bit integer, and the fixed-size fields are
 * zero-padded to their full length.
 */
#include "comm/usage/UsageEvent.h"

#include <charconv>

#include "comm/usage/CClientNClass.h"

namespace {

// The text in a zero-padded field of `size` bytes, cut when longer.
std::string Field(std::string_view text, std::size_t size) {
  // substr cuts the text at `size` and resize pads it with NUL bytes: "1.2" in a 32-byte field
  // becomes 3 characters followed by 29 zero bytes.
  std::string field(text.substr(0, size));
  field.resize(size, '\0');
  return field;
}

}  // namespace

std::int64_t UsageUserId(std::string_view text) {
  std::int64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // An empty text, trailing characters such as "12ab", or a number out of the int64 range all give
  // 0 rather than a partial value.
  if (ec != std::errc() || end != text.data() + text.size()) return 0;
  return value;
}

CNetPack BuildUsageEventBody(int kind, std::string_view text1, std::string_view text2,
                             const UsageSessionTexts& session) {
  CNetPack body;
  body.SetInt64(0, kBodyUserId, UsageUserId(session.userId));
  body.SetInt32(0, kBodyKind, kind);
  body.SetBytes(0, kBodyVersion, Field(session.version, kVersionField));
  body.SetBytes(0, kBodyIp, Field(session.ip, kIpField));
  body.SetBytes(0, kBodyMac, Field(session.mac, kMacField));
  // Text 2 is written only together with text 1, so a non-empty text 2 alone is dropped.
  if (!text1.empty()) {
    body.SetBytes(0, kBodyText1, text1);
    body.SetBytes(0, kBodyText2, text2);
  }
  return body;
}

bool RequestUsageEvent(CClientNClass& session, int command, int kind, std::string_view text1, std::string_view text2,
                       const UsageSessionTexts& texts, UsageReplyHandler handler) {
  if (texts.userId.empty()) return false;
  return session.Request(command, 0, true, BuildUsageEventBody(kind, text1, text2, texts), std::move(handler));
}
