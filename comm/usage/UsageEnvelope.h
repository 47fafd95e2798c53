// The envelope every message of the usage-event protocol travels in (the client's events and the
// installer's report alike): a one-row table of the packet header (column 100000) and the body
// table (column 100001). A received payload may instead be a batch: one envelope per column
// 100000001..100010000.
#pragma once

#include <cstdint>
#include <string>

#include "comm/protocol/WireHeaders.h"
#include "comm/usage/CNetPack.h"

inline constexpr int CMD_PUSH = 105;
inline constexpr int CMD_USAGE_START = 1000001;
inline constexpr int CMD_USAGE_EVENT = 1000002;
inline constexpr int CMD_USAGE_END = 1000003;
inline constexpr int CMD_INSTALL_REPORT = 1000004;

inline constexpr std::uint32_t kEnvelopeHeadColumn = 100000;
inline constexpr std::uint32_t kEnvelopeBodyColumn = 100001;
inline constexpr std::uint32_t kFirstBatchSlot = 100000001;
inline constexpr std::uint32_t kLastBatchSlot = 100010000;

inline constexpr std::uint32_t kOneWayFlag = 0x80000000;
inline constexpr int kCallerValueShift = 27;

// Header of a request: 64-bit sequence, flags = one-way bit | (caller value & 0xF) << 27.
_tag_pag_NET_HEAD MakeUsageHead(std::uint64_t sequence, int command, int callerValue, bool oneWay);
std::uint64_t UsageSequence(const _tag_pag_NET_HEAD& head);

// Serialises the envelope {head, body} into `out`.
bool BuildEnvelope(const _tag_pag_NET_HEAD& head, const CNetPack& body, std::string& out);
// Reads the head and the body out of an envelope table.
bool ReadEnvelope(CNetPack& envelope, _tag_pag_NET_HEAD& head, CNetPack& body);
