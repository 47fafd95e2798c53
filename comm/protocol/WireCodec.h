// Byte-level helpers for the two wire headers and for fixed-layout bodies: values are stored
// little-endian at byte offsets, never through casts of unaligned pointers.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "comm/protocol/WireHeaders.h"

static_assert(std::endian::native == std::endian::little, "wire values are little-endian");

namespace wire {

// Writes a trivially copyable value at p (any alignment).
template <class T>
inline void Put(void* p, T value) {
  static_assert(std::is_trivially_copyable_v<T>);
  std::memcpy(p, &value, sizeof value);
}

// Reads a value from p (any alignment).
template <class T>
inline T Get(const void* p) {
  static_assert(std::is_trivially_copyable_v<T>);
  T value;
  std::memcpy(&value, p, sizeof value);
  return value;
}

// Reads a value at `offset` of a body of `length` bytes; `fallback` when it does not fit.
template <class T>
inline T GetAt(const char* body, int length, int offset, T fallback = T{}) {
  if (body == nullptr || offset < 0 || length < 0 ||
      static_cast<std::size_t>(length) < static_cast<std::size_t>(offset) + sizeof(T)) {
    return fallback;
  }
  return Get<T>(body + offset);
}

// Copies a text field of `width` bytes into `out` (also `width` bytes), stopping at the first zero
// or at width - 1 bytes; the copy always ends with a zero and the rest is zero-filled.
inline void CopyText(char* out, const char* in, std::size_t width) {
  std::memset(out, 0, width);
  if (width == 0) return;
  const void* end = std::memchr(in, 0, width - 1);
  const std::size_t n = end ? static_cast<std::size_t>(static_cast<const char*>(end) - in) : width - 1;
  std::memcpy(out, in, n);
}

inline FrameHeader MakeFrameHeader(const char (&magic)[8], std::uint32_t payloadLength, std::uint32_t flags = 0,
                                   std::uint32_t uncompressedLength = 0) {
  FrameHeader h{};
  std::memcpy(h.magic, magic, sizeof h.magic);
  h.flags = flags;
  h.payloadLength = payloadLength;
  h.uncompressedLength = uncompressedLength;
  return h;
}

inline void EncodeFrameHeader(const FrameHeader& h, char* out) { std::memcpy(out, &h, sizeof h); }
inline FrameHeader DecodeFrameHeader(const char* in) { return Get<FrameHeader>(in); }
inline void EncodeNetHead(const _tag_pag_NET_HEAD& h, char* out) { std::memcpy(out, &h, sizeof h); }
inline _tag_pag_NET_HEAD DecodeNetHead(const char* in) { return Get<_tag_pag_NET_HEAD>(in); }

}  // namespace wire
