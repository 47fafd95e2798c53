/*
 * Packs and unpacks the usage protocol's envelope. MakeUsageHead splits a 64-bit sequence into two
 * 32-bit halves, and UsageSequence joins them again. BuildEnvelope and ReadEnvelope put the head
 * and the body into row 0 of a table, or take them out of it.
 */
#include "comm/usage/UsageEnvelope.h"

_tag_pag_NET_HEAD MakeUsageHead(std::uint64_t sequence, int command, int callerValue, bool oneWay) {
  _tag_pag_NET_HEAD head{};
  head.seqLow = static_cast<std::uint32_t>(sequence);
  head.seqHigh = static_cast<std::uint32_t>(sequence >> 32);
  // Only the low four bits of the caller value are kept: for example, 18 (0b10010) becomes 2 and
  // sits at bits 27 to 30, under the one-way bit.
  head.flags = (oneWay ? kOneWayFlag : 0u) | ((static_cast<std::uint32_t>(callerValue) & 0xFu) << kCallerValueShift);
  head.command = command;
  return head;
}

std::uint64_t UsageSequence(const _tag_pag_NET_HEAD& head) {
  return (static_cast<std::uint64_t>(head.seqHigh) << 32) | head.seqLow;
}

bool BuildEnvelope(const _tag_pag_NET_HEAD& head, const CNetPack& body, std::string& out) {
  CNetPack envelope;
  // The && chain stops at the first failed step, so Save is reached only when both columns were
  // set.
  return envelope.SetHeader(0, kEnvelopeHeadColumn, head) && envelope.SetPack(0, kEnvelopeBodyColumn, body) &&
         envelope.Save(out);
}

bool ReadEnvelope(CNetPack& envelope, _tag_pag_NET_HEAD& head, CNetPack& body) {
  return envelope.GetHeader(0, kEnvelopeHeadColumn, head) && envelope.GetPack(0, kEnvelopeBodyColumn, body);
}
