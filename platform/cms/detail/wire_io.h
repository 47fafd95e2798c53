// Big-endian reading and writing of OpenWire's primitive fields, and Java's modified UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace cms::openwire {

using Bytes = std::vector<std::uint8_t>;

// Malformed or truncated input. The connection treats it as a broken stream.
class WireError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Java's writeUTF/readUTF form: NUL as C0 80, characters past U+FFFF as two 3-byte surrogates.
std::string ToModifiedUtf8(std::string_view utf8);
std::string FromModifiedUtf8(std::string_view modified);

class Writer {
 public:
  void Byte(std::uint8_t v) { out_.push_back(v); }
  void Bool(bool v) { out_.push_back(v ? 1 : 0); }
  void Short(std::uint16_t v);
  void Int(std::int32_t v);
  void Long(std::int64_t v);
  void Raw(const void* data, std::size_t n);
  // writeUTF: uint16 length and modified UTF-8 (throws WireError past 65535 bytes).
  void Utf(std::string_view utf8);
  // looseMarshalString: a presence flag, then writeUTF.
  void String(const std::optional<std::string>& utf8);
  // looseMarshalByteSequence: a presence flag, int32 length, the bytes.
  void ByteSequence(const std::optional<Bytes>& data);

  // Overwrites 4 bytes at `at` (frame sizes are known only at the end).
  void PatchInt(std::size_t at, std::int32_t v);
  std::size_t size() const { return out_.size(); }
  const Bytes& bytes() const { return out_; }
  Bytes Take() { return std::move(out_); }

 private:
  Bytes out_;
};

class Reader {
 public:
  Reader(const std::uint8_t* data, std::size_t size) : p_(data), end_(data + size) {}
  explicit Reader(const Bytes& b) : Reader(b.data(), b.size()) {}

  std::uint8_t Byte();
  bool Bool() { return Byte() != 0; }
  std::uint16_t Short();
  std::int32_t Int();
  std::int64_t Long();
  Bytes Raw(std::size_t n);
  std::string Utf();
  std::optional<std::string> String();
  std::optional<Bytes> ByteSequence();
  // An int32 length that must fit in what is left (a negative one is an error).
  std::size_t Length();

  std::size_t remaining() const { return static_cast<std::size_t>(end_ - p_); }
  bool done() const { return p_ == end_; }

 private:
  void Need(std::size_t n) const;
  const std::uint8_t* p_;
  const std::uint8_t* end_;
};

}  // namespace cms::openwire
