// libFuzzer target for what a usage-event server sends: a frame head, the payload (zlib when the
// head says so, bounded as the connection bounds it), the typed table, its envelope or batch of
// envelopes, and every cell of each body.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "comm/protocol/WireCodec.h"
#include "comm/usage/CClientNet.h"
#include "comm/usage/CNetPack.h"
#include "comm/usage/UsageEnvelope.h"
#include "fuzz/FuzzSupport.h"

namespace {

constexpr std::uint32_t kMaxPayload = 1u << 20;

void ReadBody(CNetPack& body) {
  const int rows = body.RowCount() < 4 ? body.RowCount() : 4;
  for (int row = 0; row < rows; ++row) {
    for (std::size_t i = 0; i < body.Columns().size(); ++i) {
      CNetPack nested;
      body.GetPackAt(row, i, nested);
      _tag_pag_NET_HEAD head;
      body.GetHeader(row, body.Columns()[i].id, head);
    }
  }
}

// The walk the session makes over a received table.
void Walk(const std::string& payload) {
  CNetPack table;
  if (!table.Load(payload)) return;
  for (std::size_t i = 0; i < table.Columns().size(); ++i) {
    const std::uint32_t id = table.Columns()[i].id;
    _tag_pag_NET_HEAD head{};
    CNetPack body;
    if (id >= kFirstBatchSlot && id <= kLastBatchSlot) {
      CNetPack slot;
      if (table.GetPackAt(0, i, slot) && ReadEnvelope(slot, head, body)) ReadBody(body);
      continue;
    }
    if (ReadEnvelope(table, head, body)) {
      ReadBody(body);
      // An envelope read is one that can be built again and read back the same.
      std::string rebuilt;
      fuzz::Check(BuildEnvelope(head, body, rebuilt), "envelope rebuilds");
      CNetPack again, againBody;
      _tag_pag_NET_HEAD againHead{};
      fuzz::Check(again.Load(rebuilt) && ReadEnvelope(again, againHead, againBody), "rebuilt envelope reads");
      fuzz::Check(std::memcmp(&head, &againHead, sizeof head) == 0, "same head");
    }
    break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < sizeof(FrameHeader)) {
    Walk(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
  }
  const FrameHeader head = wire::DecodeFrameHeader(reinterpret_cast<const char*>(data));
  std::string payload(reinterpret_cast<const char*>(data) + sizeof head, size - sizeof head);
  if (!CClientNet::CheckMagic(head)) {
    Walk(std::string(reinterpret_cast<const char*>(data), size));  // a bare payload
    return 0;
  }
  if ((head.flags & kFrameCompressionMask) == kFrameZlib) {
    if (head.uncompressedLength > kMaxPayload) return 0;
    std::string plain(head.uncompressedLength, '\0');
    uLongf produced = head.uncompressedLength;
    if (uncompress(reinterpret_cast<Bytef*>(plain.data()), &produced, reinterpret_cast<const Bytef*>(payload.data()),
                   static_cast<uLong>(payload.size())) != Z_OK ||
        produced != head.uncompressedLength)
      return 0;
    payload = std::move(plain);
  }
  Walk(payload);
  return 0;
}
