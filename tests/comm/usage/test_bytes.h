// Builds expected wire bytes field by field, little-endian, without the client's codecs.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace usagetest {

class Bytes {
 public:
  Bytes& U32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) s_.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    return *this;
  }
  Bytes& I64(std::int64_t v) {
    const auto u = static_cast<std::uint64_t>(v);
    return U32(static_cast<std::uint32_t>(u)).U32(static_cast<std::uint32_t>(u >> 32));
  }
  Bytes& Raw(std::string_view b) {
    s_.append(b);
    return *this;
  }
  Bytes& Zeros(std::size_t n) {
    s_.append(n, '\0');
    return *this;
  }
  // A text in a zero-padded field.
  Bytes& Field(std::string_view text, std::size_t size) { return Raw(text).Zeros(size - text.size()); }
  // Table header and column descriptor.
  Bytes& Table(std::uint32_t rowSize, std::uint32_t rows, std::uint32_t columns) {
    return U32(rowSize).U32(rows).U32(columns).U32(0);
  }
  Bytes& Column(std::uint32_t type, std::uint32_t length, std::uint32_t id) {
    return U32(type | (length << 6)).U32(0).U32(id).U32(0);
  }
  // A packet header of the usage protocol.
  Bytes& Head(std::uint64_t seq, std::uint32_t flags, std::int32_t command, std::int32_t value = 0) {
    return U32(static_cast<std::uint32_t>(seq))
        .U32(static_cast<std::uint32_t>(seq >> 32))
        .U32(flags)
        .U32(0)
        .U32(static_cast<std::uint32_t>(command))
        .U32(static_cast<std::uint32_t>(value))
        .U32(0);
  }
  const std::string& str() const { return s_; }
  operator const std::string&() const { return s_; }  // NOLINT(google-explicit-constructor): stands for its bytes

 private:
  std::string s_;
};

}  // namespace usagetest
