/*
 * Scans byte strings one character at a time so that ASCII-only edits never touch a multibyte
 * character's trailing byte. A text is read as UTF-8 when the whole of it decodes as UTF-8, and as
 * GBK otherwise. CharLength gives the step for each character, and NormalizeSeparators and
 * EqualsNoCase only rewrite or fold characters that are one byte long.
 */
#include "platform/sys/mbcs.h"

namespace sys {
namespace {

// Maps each character to its folded bytes; both sides walk by characters of their own encoding.
std::string Folded(std::string_view text) {
  const bool utf8 = IsUtf8(text);
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = CharLength(text.substr(i), utf8);
    if (n == 1) {
      const char c = text[i];
      out.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
    } else {
      out.append(text.substr(i, n));
    }
    i += n;
  }
  return out;
}

}  // namespace

bool IsUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    // The lead byte gives the length: 0xxxxxxx is 1, 110xxxxx is 2, 1110xxxx is 3 and 11110xxx is
    // 4. A stray continuation byte, or a byte of 0xF8 or above, gives 0 and fails.
    std::size_t n = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
    // A lead of C0 or C1 can only start an overlong two-byte form, so it fails. A character cut
    // off by the end of the text fails too.
    if (n == 0 || (n == 2 && c < 0xC2) || i + n > s.size()) return false;
    for (std::size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += n;
  }
  return true;
}

std::size_t CharLength(std::string_view text, bool utf8) {
  if (text.empty()) return 0;
  const auto c = static_cast<unsigned char>(text[0]);
  if (c < 0x80) return 1;
  std::size_t n = 1;
  if (utf8) {
    // A byte that is not a valid lead, such as a continuation byte, counts as a one-byte
    // character, so the scan always moves forward.
    n = (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 1;
  } else if (c >= 0x81 && c <= 0xFE) {
    n = 2;
  }
  // The length is clamped, so a lead byte at the very end never reaches past the text; a GBK lead
  // as the last byte gives 1.
  return n <= text.size() ? n : text.size();
}

void NormalizeSeparators(std::string& path) {
  const bool utf8 = IsUtf8(path);
  for (std::size_t i = 0; i < path.size();) {
    const std::size_t n = CharLength(std::string_view(path).substr(i), utf8);
    // For the GBK bytes 0x95 0x5C, n is 2, so the 0x5C trail byte is not turned into a slash.
    if (n == 1 && path[i] == '\\') path[i] = '/';
    i += n;
  }
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  // Folding keeps the length, so texts of different sizes can never match.
  if (a.size() != b.size()) return false;
  return Folded(a) == Folded(b);
}

}  // namespace sys
