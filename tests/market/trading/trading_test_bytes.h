// A reply body built byte by byte at the offsets of the protocol tables, independent of the
// client's record structs.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace tradetest {

class Bytes {
 public:
  explicit Bytes(std::size_t size = 0) : b_(size, 0) {}
  template <class T>
  Bytes& At(std::size_t offset, T value) {
    if (b_.size() < offset + sizeof value) b_.resize(offset + sizeof value, 0);
    std::memcpy(b_.data() + offset, &value, sizeof value);
    return *this;
  }
  Bytes& Text(std::size_t offset, const std::string& text) {
    if (b_.size() < offset + text.size()) b_.resize(offset + text.size(), 0);
    std::memcpy(b_.data() + offset, text.data(), text.size());
    return *this;
  }
  Bytes& Size(std::size_t n) {
    b_.resize(n, 0);
    return *this;
  }
  char* data() { return b_.data(); }
  int size() const { return static_cast<int>(b_.size()); }

 private:
  std::vector<char> b_;
};

// The 136-byte prefix: status and message.
inline Bytes Prefix(std::int32_t status, const std::string& message = "") {
  Bytes b(136);
  b.At<std::int32_t>(0, status).Text(8, message);
  return b;
}

}  // namespace tradetest
