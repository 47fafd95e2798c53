/*
 * Computes an MD5 digest. Md5Digest sends each whole 64-byte block of the input through Block,
 * then pads the remaining bytes into one or two final blocks and writes the four state words out
 * low byte first. Md5ToHex turns those 16 bytes into text. The sine table is built on first use
 * and then shared by every call.
 */
#include "comm/util/Md5.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

using Word = std::uint32_t;

// K[i] = floor(|sin(i + 1)| * 2^32), as RFC 1321 defines the table.
const std::array<Word, 64>& Constants() {
  // A function-local static is initialised once, even when several threads call at the same time,
  // so the table is computed only on the first call.
  static const std::array<Word, 64> k = [] {
    std::array<Word, 64> t{};
    for (int i = 0; i < 64; ++i) t[i] = static_cast<Word>(std::floor(std::fabs(std::sin(i + 1.0)) * 4294967296.0));
    return t;
  }();
  return k;
}

constexpr int kShift[64] = {7,  12, 17, 22, 7,  12, 17, 22, 7,  12, 17, 22, 7,  12, 17, 22, 5,  9,  14, 20, 5,  9,
                            14, 20, 5,  9,  14, 20, 5,  9,  14, 20, 4,  11, 16, 23, 4,  11, 16, 23, 4,  11, 16, 23,
                            4,  11, 16, 23, 6,  10, 15, 21, 6,  10, 15, 21, 6,  10, 15, 21, 6,  10, 15, 21};

Word Rotate(Word x, int n) { return (x << n) | (x >> (32 - n)); }

void Block(Word state[4], const unsigned char* p) {
  const auto& k = Constants();
  Word m[16];
  // Each 4-byte group is read low byte first, so the words are the same on any machine byte order.
  for (int i = 0; i < 16; ++i)
    m[i] = Word(p[4 * i]) | Word(p[4 * i + 1]) << 8 | Word(p[4 * i + 2]) << 16 | Word(p[4 * i + 3]) << 24;
  Word a = state[0], b = state[1], c = state[2], d = state[3];
  for (int i = 0; i < 64; ++i) {
    Word f;
    int g;
    if (i < 16) {
      f = (b & c) | (~b & d);
      g = i;
    } else if (i < 32) {
      f = (d & b) | (~d & c);
      g = (5 * i + 1) % 16;
    } else if (i < 48) {
      f = b ^ c ^ d;
      g = (3 * i + 5) % 16;
    } else {
      f = c ^ (b | ~d);
      g = (7 * i) % 16;
    }
    f += a + k[i] + m[g];
    a = d;
    d = c;
    c = b;
    b += Rotate(f, kShift[i]);
  }
  state[0] += a;
  state[1] += b;
  state[2] += c;
  state[3] += d;
}

}  // namespace

void Md5Digest(const void* data, std::size_t length, unsigned char digest[16]) {
  Word state[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
  const auto* in = static_cast<const unsigned char*>(data);
  std::size_t whole = length / 64 * 64;
  for (std::size_t i = 0; i < whole; i += 64) Block(state, in + i);

  // The tail, the 0x80 marker, zeros and the bit length fill one or two last blocks.
  unsigned char tail[128] = {};
  const std::size_t rest = length - whole;
  if (rest) std::memcpy(tail, in + whole, rest);
  tail[rest] = 0x80;
  // The 0x80 marker and eight bytes of bit length must both fit after the tail. With rest 3, the
  // marker goes at 3 and the length fills bytes 56 to 63 of a single block. With rest 60, the
  // marker sits at 60, so a second block is needed and the length goes in bytes 120 to 127.
  const std::size_t total = rest < 56 ? 64 : 128;
  const std::uint64_t bits = static_cast<std::uint64_t>(length) * 8;
  for (int i = 0; i < 8; ++i) tail[total - 8 + i] = static_cast<unsigned char>(bits >> (8 * i));
  for (std::size_t i = 0; i < total; i += 64) Block(state, tail + i);

  // The digest is the state words written low byte first, as in the message loading above.
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) digest[4 * i + j] = static_cast<unsigned char>(state[i] >> (8 * j));
}

std::string Md5ToHex(const unsigned char digest[16]) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out(32, '0');
  for (int i = 0; i < 16; ++i) {
    out[2 * i] = kHex[digest[i] >> 4];
    out[2 * i + 1] = kHex[digest[i] & 0xF];
  }
  return out;
}
