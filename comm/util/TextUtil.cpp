#include "comm/util/TextUtil.h"

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/sys/codepage.h"

namespace {

bool IsGbkLead(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

// Largest prefix of at most `max` bytes of UTF-8 that does not split a character.
std::size_t Utf8PrefixLength(const std::string& s, std::size_t max) {
  if (s.size() <= max) return s.size();
  std::size_t n = max;
  while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
  return n;
}

// Clears the buffer and copies `text` back, as much as fits before the final zero.
void CopyBack(char* buffer, int size, const std::string& text, std::size_t length) {
  std::memset(buffer, 0, static_cast<std::size_t>(size));
  std::memcpy(buffer, text.data(), length);
}

}  // namespace

std::string Base64Encode(const char* alphabet, const void* data, std::size_t length) {
  const auto* in = static_cast<const unsigned char*>(data);
  std::string out;
  out.reserve((length + 2) / 3 * 4);
  for (std::size_t i = 0; i < length; i += 3) {
    const std::size_t j = std::min<std::size_t>(3, length - i);
    unsigned group = unsigned(in[i]) << 16;
    if (j > 1) group |= unsigned(in[i + 1]) << 8;
    if (j > 2) group |= in[i + 2];
    for (std::size_t k = 0; k < 4; ++k) {
      const unsigned index = k > j ? 64 : (group >> (18 - 6 * k)) & 0x3F;
      // A zero pad ends the text there, as the zero-terminated result does.
      if (alphabet[index] != '\0') out.push_back(alphabet[index]);
    }
  }
  return out;
}

void AnsiToUtf8String(std::string& out, const char* gbk, std::size_t length) {
  // Well-formed GBK converts the same way whole as pair by pair; only a text with a bad pair
  // needs the walk below.
  std::string whole = sys::GbkToUtf8(std::string_view(gbk, length));
  if (whole.find("\xEF\xBF\xBD") == std::string::npos) {
    out = std::move(whole);
    return;
  }
  out.clear();
  out.reserve(length * 3 / 2);
  std::size_t i = 0;
  while (i < length) {
    const auto c = static_cast<unsigned char>(gbk[i]);
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
      ++i;
      continue;
    }
    // A two-byte character becomes one code unit; a lead byte with nothing after it is invalid.
    const std::size_t n = std::min<std::size_t>(2, length - i);
    std::string one = sys::GbkToUtf8(std::string_view(gbk + i, n));
    if (n < 2 || one.empty()) one = "\xEF\xBF\xBD";
    // Only the first character counts, as only one code unit is taken.
    const auto lead = static_cast<unsigned char>(one[0]);
    const std::size_t len = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    out.append(one, 0, std::min(len, one.size()));
    i += 2;
  }
}

std::string UrlEncode(const char* gbk) {
  std::string utf8;
  AnsiToUtf8String(utf8, gbk, std::strlen(gbk));
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(utf8.size() * 3);
  for (const char ch : utf8) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x80 && std::isalnum(c)) {
      out.push_back(ch);
    } else if (c == ' ' || c == '\v' || c == '\f') {
      out.push_back('+');  // tab and line breaks stay %XX: the feedback form's text is multi-line
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 0xF]);
    }
  }
  return out;
}

int AnsiToUtf8(char* buffer, int size) {
  if (!buffer || size <= 0) return 0;
  const std::string utf8 = sys::GbkToUtf8(std::string_view(buffer, strnlen(buffer, static_cast<std::size_t>(size))));
  const std::size_t n = Utf8PrefixLength(utf8, static_cast<std::size_t>(size) - 1);
  CopyBack(buffer, size, utf8, n);
  return static_cast<int>(n);
}

void Utf8ToAnsi(char* buffer, int size) {
  if (!buffer || size <= 0) return;
  const std::string gbk = sys::Utf8ToGbk(std::string_view(buffer, strnlen(buffer, static_cast<std::size_t>(size))));
  CopyBack(buffer, size, gbk, GbkPrefixLength(gbk.data(), gbk.size(), static_cast<std::size_t>(size) - 1));
}

std::size_t GbkPrefixLength(const char* gbk, std::size_t length, std::size_t max) {
  if (length <= max) return length;
  std::size_t i = 0;
  while (i < max) {
    const std::size_t step = IsGbkLead(static_cast<unsigned char>(gbk[i])) && i + 1 < length ? 2 : 1;
    if (i + step > max) break;
    i += step;
  }
  return i;
}

void SplitString(std::string& text, const std::string& separator, std::vector<std::string>& list) {
  list.clear();
  if (text.empty()) return;
  if (separator.empty() || text.find(separator) == std::string::npos) {
    list.push_back(text);
    return;
  }
  const auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  const auto first = std::find_if_not(text.begin(), text.end(), space);
  const auto last = std::find_if_not(text.rbegin(), text.rend(), space).base();
  text = first < last ? std::string(first, last) : std::string();

  std::size_t start = 0;
  std::size_t p = text.find(separator);
  while (p != 0) {
    if (p == std::string::npos) {
      list.push_back(text.substr(start));
      break;
    }
    list.push_back(text.substr(start, p - start));
    start = p + 1;
    p = text.find(separator, start);
  }
}

std::string Printf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  const int length = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  std::string text;
  if (length > 0) {
    text.resize(static_cast<std::size_t>(length));
    std::vsnprintf(text.data(), text.size() + 1, format, again);
  }
  va_end(again);
  return text;
}
