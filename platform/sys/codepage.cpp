#include "platform/sys/codepage.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <mutex>

namespace sys {
namespace {

// One converter per direction and thread: iconv_t keeps shift state and is not thread-safe.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Converts `in`; on an unconvertible or invalid input sequence writes `replacement` and skips
  // `skip(in)` bytes of input.
  template <class Skip>
  std::string Run(std::string_view in, std::string_view replacement, Skip skip) {
    std::string out;
    if (cd_ == reinterpret_cast<iconv_t>(-1)) return out;
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    out.reserve(in.size() * 2 + 4);
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    char buffer[1024];
    while (srcLeft > 0) {
      char* dst = buffer;
      size_t dstLeft = sizeof buffer;
      const size_t r = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
      out.append(buffer, static_cast<size_t>(dst - buffer));
      if (r != static_cast<size_t>(-1)) break;
      if (errno == E2BIG) continue;
      // EILSEQ or EINVAL (truncated at the end): replace and step over the bad bytes.
      out.append(replacement);
      const size_t n = std::min(srcLeft, skip(std::string_view(src, srcLeft)));
      src += n;
      srcLeft -= n;
    }
    return out;
  }

 private:
  iconv_t cd_;
};

size_t Utf8SequenceLength(std::string_view s) {
  const auto c = static_cast<unsigned char>(s[0]);
  size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
  // A broken sequence is skipped up to the next byte that can start a character.
  for (size_t i = 1; i < n; ++i) {
    if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return i;
  }
  return n;
}

// A pair that GBK does not assign is replaced whole, unless its second byte is ASCII: that byte is
// a character of its own again, as the Windows conversion keeps it.
size_t GbkSequenceLength(std::string_view s) {
  const auto c = static_cast<unsigned char>(s[0]);
  if (c < 0x81 || c == 0xFF || s.size() < 2) return 1;
  const auto t = static_cast<unsigned char>(s[1]);
  return (t >= 0x80 && t != 0xFF) ? 2 : 1;
}

// The length of a tag character (U+E0000-U+E007F, F3 A0 80-81 xx) at the start of s, else 0.
// iconv drops them without a word where GBK has no code for them, like any other character.
size_t TagCharacterLength(std::string_view s) {
  if (s.size() < 4 || s[0] != '\xF3' || s[1] != '\xA0') return 0;
  const auto third = static_cast<unsigned char>(s[2]), fourth = static_cast<unsigned char>(s[3]);
  return (third == 0x80 || third == 0x81) && (fourth & 0xC0) == 0x80 ? 4 : 0;
}

}  // namespace

std::string GbkToUtf8(std::string_view gbk) {
  thread_local Converter conv("UTF-8", "GBK");
  return conv.Run(gbk, "\xEF\xBF\xBD", GbkSequenceLength);
}

std::string Utf8ToGbk(std::string_view utf8) {
  thread_local Converter conv("GBK", "UTF-8");
  std::string out;
  size_t start = 0;
  for (size_t at = utf8.find('\xF3'); at != std::string_view::npos; at = utf8.find('\xF3', at + 1)) {
    const size_t tag = TagCharacterLength(utf8.substr(at));
    if (tag == 0) continue;
    out += conv.Run(utf8.substr(start, at - start), "?", Utf8SequenceLength);
    out += '?';
    start = at + tag;
    at = start - 1;
  }
  if (start == 0) return conv.Run(utf8, "?", Utf8SequenceLength);
  out += conv.Run(utf8.substr(start), "?", Utf8SequenceLength);
  return out;
}

}  // namespace sys
