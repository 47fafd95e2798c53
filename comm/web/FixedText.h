// Texts copied into the records' fixed char fields: cut to the field's size minus one byte and
// always NUL-terminated. A cut never leaves half of a GBK double-byte character behind.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace web {

// Length of the longest prefix of `gbk` of at most `limit` bytes that ends on a character boundary.
size_t GbkPrefixLength(std::string_view gbk, size_t limit);

template <size_t N>
void CopyText(char (&field)[N], std::string_view text) {
  const size_t n = GbkPrefixLength(text, N - 1);
  std::memcpy(field, text.data(), n);
  std::memset(field + n, 0, N - n);
}

template <size_t N>
std::string TextOf(const char (&field)[N]) {
  return std::string(field, strnlen(field, N));
}

}  // namespace web
