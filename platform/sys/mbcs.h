// Byte-level helpers for texts that are GBK (the programs' own) or UTF-8 (the file system's):
// a GBK trail byte may be "\" or an ASCII letter, so a byte scan must know which it reads.
#pragma once

#include <string>
#include <string_view>

namespace sys {

bool IsUtf8(std::string_view text);
// Length of the character at the start of `text` (1 or 2 for GBK, 1 to 4 for UTF-8).
std::size_t CharLength(std::string_view text, bool utf8);
// "\" to "/", never touching the trail byte of a GBK character.
void NormalizeSeparators(std::string& path);
// ASCII case-insensitive equality that leaves GBK trail bytes alone.
bool EqualsNoCase(std::string_view a, std::string_view b);

}  // namespace sys
