/*
 * Measures how many bytes of GBK text fit a limit without splitting a two-byte character whose
 * lead byte is 0x81–0xFE.
 */
#include "comm/web/FixedText.h"

namespace web {

size_t GbkPrefixLength(std::string_view gbk, size_t limit) {
  if (gbk.size() <= limit) return gbk.size();
  size_t i = 0;
  while (i < limit) {
    const auto c = static_cast<unsigned char>(gbk[i]);
    const size_t width = (c >= 0x81 && c <= 0xFE) ? 2 : 1;
    // With limit 3 and a lead byte at index 2, the result is 2, dropping that half character.
    if (i + width > limit) break;
    i += width;
  }
  return i;
}

}  // namespace web
