// Texts copied into the records' fixed char fields: cut to the field's size minus one byte and
// always NUL-terminated. A cut never leaves half of a GBK double-byte character behind.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

#include "comm/util/TextUtil.h"

namespace web {

template <size_t N>
void CopyText(char (&field)[N], std::string_view text) {
  const size_t n = GbkPrefixLength(text.data(), text.size(), N - 1);
  std::memcpy(field, text.data(), n);
  std::memset(field + n, 0, N - n);
}

template <size_t N>
std::string TextOf(const char (&field)[N]) {
  return std::string(field, strnlen(field, N));
}

}  // namespace web
