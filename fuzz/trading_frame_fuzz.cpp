// libFuzzer target for the trading connection's frame reader (CNetSocket): the input's first byte
// picks the size of the pieces a loopback server writes the rest in, the reader's frames are
// compared with a walk of the same bytes. Every whole frame before the first bad head (wrong magic,
// or a length above the bound) arrives once, in order and byte for byte, and nothing after it.
#include <boost/asio/io_context.hpp>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "comm/protocol/WireCodec.h"
#include "comm/protocol/WireHeaders.h"
#include "comm/trading/CNetSocket.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/LoopbackPeer.h"

namespace {

// Above the reader's first buffer (16 KiB), so frames that make it grow are reachable.
constexpr std::size_t kMaxPayload = 40000;

// The frames a reader must hand on: whole ones, up to the first bad head.
std::vector<std::string_view> ExpectedFrames(std::string_view stream) {
  std::vector<std::string_view> frames;
  std::size_t at = 0;
  while (stream.size() - at >= sizeof(FrameHeader)) {
    const char* head = stream.data() + at;
    const std::size_t length = wire::DecodeFrameHeader(head).payloadLength;
    if (!CNetSocket::CheckMagic(head) || length > kMaxPayload) break;
    if (stream.size() - at - sizeof(FrameHeader) < length) break;
    frames.push_back(stream.substr(at + sizeof(FrameHeader), length));
    at += sizeof(FrameHeader) + length;
  }
  return frames;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || size > (1u << 20)) return 0;
  static boost::asio::io_context io;
  static fuzz::LoopbackPeer peer(io);
  const std::string stream(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::vector<std::string_view> expected = ExpectedFrames(stream);

  std::vector<std::string> received;
  int closes = 0;
  io.restart();
  {
    CNetSocket socket(
        io,
        [&](char* payload, int length) {
          fuzz::Check(length >= 0 && static_cast<std::size_t>(length) <= kMaxPayload, "payload within the bound");
          received.emplace_back(payload, static_cast<std::size_t>(length));
        },
        [](bool, unsigned) {}, [&] { ++closes; }, kMaxPayload);
    peer.Serve(stream, data[0] == 0 ? 0 : data[0] * 13u);
    const auto end = peer.endpoint();
    socket.Connect(end.address().to_string(), end.port());
    io.run();
    fuzz::Check(!socket.connected(), "the reader closed at the end of the stream");
  }
  fuzz::Check(closes == 1, "one close");
  fuzz::Check(received.size() == expected.size(), "every whole frame, and none past a bad head");
  for (std::size_t i = 0; i < received.size(); ++i) fuzz::Check(received[i] == expected[i], "frame bytes");
  return 0;
}
