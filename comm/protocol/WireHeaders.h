// The two wire headers shared by the trading channels, the usage-event connection and the
// installer's report. Little-endian, packed, 28 bytes each.
#pragma once

#include <cstdint>
#include <cstring>

#pragma pack(push, 1)

// Transport header in front of every TCP payload.
struct FrameHeader {
  char magic[8];        // "kfb60834" (trading) or "qzt2015\0" (usage events, installer)
  std::uint32_t flags;  // bits 24-27: compression, 0 none, 1 zlib
  std::uint32_t reserved1;
  std::uint32_t reserved2;
  std::uint32_t payloadLength;       // bytes on the wire after this header
  std::uint32_t uncompressedLength;  // only when compressed
};

// Application packet header.
struct _tag_pag_NET_HEAD {
  std::uint32_t seqLow;
  std::uint32_t seqHigh;
  std::uint32_t flags;
  std::uint32_t reserved;
  std::int32_t command;
  std::int32_t value;
  std::int32_t bodyLength;
};

#pragma pack(pop)

static_assert(sizeof(FrameHeader) == 28);
static_assert(sizeof(_tag_pag_NET_HEAD) == 28);

inline constexpr char kTradeMagic[8] = {'k', 'f', 'b', '6', '0', '8', '3', '4'};
inline constexpr char kUsageMagic[8] = {'q', 'z', 't', '2', '0', '1', '5', '\0'};
inline constexpr std::uint32_t kFrameZlib = 0x01000000;
inline constexpr std::uint32_t kFrameCompressionMask = 0x0F000000;

inline bool HasMagic(const FrameHeader& h, const char (&magic)[8]) {
  return std::memcmp(h.magic, magic, sizeof magic) == 0;
}
