// The body of a usage event and the one call that sends it through the usage-event session.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "comm/usage/CNetPack.h"
#include "comm/usage/ClientRequest.h"

class CClientNClass;

// Kinds of usage event (body column 300000005).
enum UsageEventKind : int {
  USAGE_KIND_START_END = 1,        // with CMD_USAGE_START / CMD_USAGE_END
  USAGE_KIND_LIVE = 3,             // a live lesson joined; also the browser's page kind "live_live"
  USAGE_KIND_PUBLIC_VOD_PAGE = 4,  // page kind "public_void"
  USAGE_KIND_MODULE = 5,           // a module opened (text 1 its title), or the user centre
  USAGE_KIND_LIVE_VOD_PAGE = 9,    // page kind "live_vod"
  USAGE_KIND_ACCOUNT_CREATED = 10,
  USAGE_KIND_WINDOW_SHOWN = 11,
  USAGE_KIND_WINDOW_HIDDEN = 12,
};

// Column ids of the body; the hundred-millions digit tells the kind (3 int32, 5 int64, 7 text).
inline constexpr std::uint32_t kBodyUserId = 500000001;
inline constexpr std::uint32_t kBodyKind = 300000005;
inline constexpr std::uint32_t kBodyVersion = 700000002;
inline constexpr std::uint32_t kBodyIp = 700000003;
inline constexpr std::uint32_t kBodyMac = 700000005;
inline constexpr std::uint32_t kBodyText1 = 700000001;
inline constexpr std::uint32_t kBodyText2 = 700000004;

inline constexpr std::size_t kVersionField = 32;
inline constexpr std::size_t kIpField = 32;
inline constexpr std::size_t kMacField = 512;

// What every event carries about the session, copied by the caller under its own lock.
struct UsageSessionTexts {
  std::string userId;   // decimal; an event is sent only once it is set
  std::string version;  // the first 32 bytes of version.data
  std::string ip;
  std::string mac;
};

// The user id text as the body's 64-bit integer: 0 when it is not a decimal number.
std::int64_t UsageUserId(std::string_view text);

// The body: user id, kind, version, IP and MAC in their whole fixed-size fields, then text 1 and
// text 2 when text 1 is not empty.
CNetPack BuildUsageEventBody(int kind, std::string_view text1, std::string_view text2,
                             const UsageSessionTexts& session);

// Sends one event, one-way with caller value 0; nothing at all while the user id is empty.
// False when nothing was sent (no user id, or an equal event is still waiting).
bool RequestUsageEvent(CClientNClass& session, int command, int kind, std::string_view text1, std::string_view text2,
                       const UsageSessionTexts& texts, UsageReplyHandler handler = {});
