/*
 * Converts between standard UTF-8 and Java's modified UTF-8, and reads and writes big-endian
 * integers, length-prefixed strings and byte sequences. DecodeOne is the shared decoder:
 * ToModifiedUtf8 splits characters past U+FFFF into surrogate pairs written unit by unit, and
 * FromModifiedUtf8 joins such pairs back. Lone surrogates and bad bytes become U+FFFD in both
 * directions. Writer appends to a buffer it owns. Reader walks a pointer over memory it does not
 * own, which must outlive it, and each read checks what is left first.
 */
#include "platform/cms/detail/wire_io.h"

#include <cstring>

namespace cms::openwire {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Plain UTF-8 of one code point; both callers replace surrogates first, so only scalar values
// reach it.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Java writes each UTF-16 unit on its own: NUL takes two bytes, nothing takes four.
void AppendJavaUnit(std::string& out, char16_t u) {
  // u != 0 sends NUL to the two-byte branch, giving C0 80, so the output never holds a zero byte.
  if (u != 0 && u < 0x80) {
    out += static_cast<char>(u);
  } else if (u < 0x800) {
    out += static_cast<char>(0xC0 | (u >> 6));
    out += static_cast<char>(0x80 | (u & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (u >> 12));
    out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (u & 0x3F));
  }
}

// One code point from `s` at `i` (advanced past it); invalid sequences give U+FFFD and skip a byte.
// Surrogates come back as they are: the callers pair them.
char32_t DecodeOne(std::string_view s, std::size_t& i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  // cont checks bounds first, so a sequence cut off at the end of `s` counts as invalid instead of
  // being read past.
  auto cont = [&](std::size_t k) { return i + k < s.size() && (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80; };
  auto at = [&](std::size_t k) { return static_cast<char32_t>(static_cast<unsigned char>(s[i + k]) & 0x3F); };
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  if ((b0 & 0xE0) == 0xC0 && cont(1)) {
    const char32_t c = (static_cast<char32_t>(b0 & 0x1F) << 6) | at(1);
    // C0 80 is Java's NUL; other overlong forms are invalid.
    if (c >= 0x80 || c == 0) {
      i += 2;
      return c;
    }
  } else if ((b0 & 0xF0) == 0xE0 && cont(1) && cont(2)) {
    // Surrogate code points pass this test (c >= 0x800), since the callers pair them.
    const char32_t c = (static_cast<char32_t>(b0 & 0x0F) << 12) | (at(1) << 6) | at(2);
    if (c >= 0x800) {
      i += 3;
      return c;
    }
  } else if ((b0 & 0xF8) == 0xF0 && cont(1) && cont(2) && cont(3)) {
    const char32_t c = (static_cast<char32_t>(b0 & 0x07) << 18) | (at(1) << 12) | (at(2) << 6) | at(3);
    // Overlong four-byte forms, and values beyond U+10FFFF, fall through to the replacement.
    if (c >= 0x10000 && c <= 0x10FFFF) {
      i += 4;
      return c;
    }
  }
  // Skipping a single byte lets the next call resynchronise on the byte that follows.
  ++i;
  return kReplacement;
}

bool IsHigh(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLow(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

}  // namespace

std::string ToModifiedUtf8(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    char32_t c = DecodeOne(utf8, i);
    if (IsHigh(c) || IsLow(c)) c = kReplacement;  // not valid in UTF-8
    // Example: U+1F600 gives c = 0xF600 and units 0xD83D and 0xDE00, each written as three bytes,
    // six in all.
    if (c >= 0x10000) {
      c -= 0x10000;
      AppendJavaUnit(out, static_cast<char16_t>(0xD800 + (c >> 10)));
      AppendJavaUnit(out, static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    } else {
      AppendJavaUnit(out, static_cast<char16_t>(c));
    }
  }
  return out;
}

std::string FromModifiedUtf8(std::string_view modified) {
  std::string out;
  out.reserve(modified.size());
  for (std::size_t i = 0; i < modified.size();) {
    char32_t c = DecodeOne(modified, i);
    if (IsHigh(c)) {
      std::size_t j = i;
      // The look-ahead uses a copy of the index, so when no low surrogate follows, that code point
      // is decoded again on the next pass instead of being lost.
      const char32_t low = j < modified.size() ? DecodeOne(modified, j) : 0;
      if (IsLow(low)) {
        // Example: 0xD83D then 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
        i = j;
      } else {
        c = kReplacement;
      }
    } else if (IsLow(c)) {
      c = kReplacement;
    }
    // A C0 80 in the input comes out here as a single zero byte.
    AppendUtf8(out, c);
  }
  return out;
}

void Writer::Short(std::uint16_t v) {
  out_.push_back(static_cast<std::uint8_t>(v >> 8));
  out_.push_back(static_cast<std::uint8_t>(v));
}

void Writer::Int(std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  for (int shift = 24; shift >= 0; shift -= 8) out_.push_back(static_cast<std::uint8_t>(u >> shift));
}

void Writer::Long(std::int64_t v) {
  const auto u = static_cast<std::uint64_t>(v);
  for (int shift = 56; shift >= 0; shift -= 8) out_.push_back(static_cast<std::uint8_t>(u >> shift));
}

void Writer::Raw(const void* data, std::size_t n) {
  const auto* p = static_cast<const std::uint8_t*>(data);
  out_.insert(out_.end(), p, p + n);
}

void Writer::Utf(std::string_view utf8) {
  const std::string m = ToModifiedUtf8(utf8);
  // The limit applies to the modified form, so a string of 65535 UTF-8 bytes can still throw when
  // NULs (1 to 2 bytes) or supplementary characters (4 to 6) grow it.
  if (m.size() > 0xFFFF) throw WireError("string too long for the wire");
  Short(static_cast<std::uint16_t>(m.size()));
  Raw(m.data(), m.size());
}

void Writer::String(const std::optional<std::string>& utf8) {
  Bool(utf8.has_value());
  if (utf8) Utf(*utf8);
}

void Writer::ByteSequence(const std::optional<Bytes>& data) {
  Bool(data.has_value());
  if (data) {
    Int(static_cast<std::int32_t>(data->size()));
    Raw(data->data(), data->size());
  }
}

void Writer::PatchInt(std::size_t at, std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  // at() throws std::out_of_range unless all four bytes have already been written.
  for (int k = 0; k < 4; ++k) out_.at(at + k) = static_cast<std::uint8_t>(u >> (24 - 8 * k));
}

void Reader::Need(std::size_t n) const {
  if (remaining() < n) throw WireError("truncated field");
}

std::uint8_t Reader::Byte() {
  Need(1);
  return *p_++;
}

std::uint16_t Reader::Short() {
  Need(2);
  // Both bytes are promoted to int before the shift, so the high byte is kept.
  const std::uint16_t v = static_cast<std::uint16_t>((p_[0] << 8) | p_[1]);
  p_ += 2;
  return v;
}

std::int32_t Reader::Int() {
  Need(4);
  std::uint32_t v = 0;
  // Bytes are combined unsigned and cast to signed only at the end, so 0xFFFFFFFF reads as -1.
  for (int k = 0; k < 4; ++k) v = (v << 8) | p_[k];
  p_ += 4;
  return static_cast<std::int32_t>(v);
}

std::int64_t Reader::Long() {
  Need(8);
  std::uint64_t v = 0;
  for (int k = 0; k < 8; ++k) v = (v << 8) | p_[k];
  p_ += 8;
  return static_cast<std::int64_t>(v);
}

Bytes Reader::Raw(std::size_t n) {
  Need(n);
  Bytes b(p_, p_ + n);
  p_ += n;
  return b;
}

std::size_t Reader::Length() {
  const std::int32_t n = Int();
  // Checked before any allocation, so a length from the wire cannot ask for more than the data
  // holds.
  if (n < 0 || static_cast<std::size_t>(n) > remaining()) throw WireError("length past the end of the data");
  return static_cast<std::size_t>(n);
}

std::string Reader::Utf() {
  const std::size_t n = Short();
  Need(n);
  std::string_view raw(reinterpret_cast<const char*>(p_), n);
  p_ += n;
  // Invalid sequences in the raw bytes become U+FFFD rather than an error.
  return FromModifiedUtf8(raw);
}

std::optional<std::string> Reader::String() {
  if (!Bool()) return std::nullopt;
  return Utf();
}

std::optional<Bytes> Reader::ByteSequence() {
  if (!Bool()) return std::nullopt;
  return Raw(Length());
}

}  // namespace cms::openwire
