// libFuzzer target for what a usage-event server sends, through the connection itself
// (CClientNet over loopback: its frame checks, bounds and inflate), then the typed table of each
// payload it hands up, its envelope or batch of envelopes, and every cell of each body. The first
// byte picks the size of the pieces the server writes the rest in. The payloads handed up are
// compared with a walk of the same bytes: every frame before the first one that breaks the
// connection, inflated where the head says zlib and the size comes out as announced.
#include <zlib.h>

#include <boost/asio/io_context.hpp>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "comm/protocol/WireCodec.h"
#include "comm/usage/CClientNet.h"
#include "comm/usage/CNetPack.h"
#include "comm/usage/UsageEnvelope.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/LoopbackPeer.h"

namespace {

// Small enough that the announced-length bounds are reachable.
constexpr std::uint32_t kMaxPayload = 1u << 16;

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

// The payloads the connection must hand up, from an independent walk of the stream.
std::vector<std::string> ExpectedPayloads(std::string_view stream) {
  std::vector<std::string> out;
  std::size_t at = 0;
  while (stream.size() - at >= sizeof(FrameHeader)) {
    const FrameHeader head = wire::DecodeFrameHeader(stream.data() + at);
    const std::uint32_t method = (head.flags & kFrameCompressionMask) >> 24;
    if (!CClientNet::CheckMagic(head) || head.payloadLength == 0 || head.payloadLength > kMaxPayload ||
        (method == 1 && head.uncompressedLength > kMaxPayload))
      break;
    if (stream.size() - at - sizeof head < head.payloadLength) break;
    const std::string_view payload = stream.substr(at + sizeof head, head.payloadLength);
    at += sizeof head + head.payloadLength;
    if (method == 0) {
      out.emplace_back(payload);
    } else if (method == 1 && head.uncompressedLength > 0) {
      std::string plain(head.uncompressedLength, '\0');
      uLongf produced = head.uncompressedLength;
      if (uncompress(reinterpret_cast<Bytef*>(plain.data()), &produced, reinterpret_cast<const Bytef*>(payload.data()),
                     static_cast<uLong>(payload.size())) == Z_OK &&
          produced == head.uncompressedLength)
        out.push_back(std::move(plain));
    }
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || size > (1u << 20)) return 0;
  const std::string stream(reinterpret_cast<const char*>(data) + 1, size - 1);
  // A stream that is no frame is also walked as a bare table, as the seeds of the tables are.
  if (stream.size() < sizeof(FrameHeader) || !CClientNet::CheckMagic(wire::DecodeFrameHeader(stream.data())))
    Walk(stream);

  static boost::asio::io_context io;
  static fuzz::LoopbackPeer peer(io);
  std::vector<std::string> received;
  int closes = 0;
  ClientNetSettings settings;
  settings.maxPayload = kMaxPayload;
  io.restart();
  auto net = std::make_shared<CClientNet>(
      io, peer.endpoint(), 1,
      [&](const char* payload, std::size_t length) {
        fuzz::Check(length > 0 && length <= kMaxPayload, "payload within the bound");
        received.emplace_back(payload, length);
        Walk(received.back());
        return true;
      },
      [](bool) {}, [&](std::uint64_t) { ++closes; }, settings);
  peer.Serve(stream, data[0] == 0 ? 0 : data[0] * 13u);
  net->Start();
  io.run();
  fuzz::Check(closes == 1, "one close");
  const std::vector<std::string> expected = ExpectedPayloads(stream);
  fuzz::Check(received == expected, "every payload before the first broken frame, inflated");
  return 0;
}
