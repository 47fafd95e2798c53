#include "comm/util/JsonRead.h"

#include <json/reader.h>

#include <exception>
#include <memory>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexValue(char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The four hex digits of a \u escape at text[at], or -1.
int EscapedUnit(std::string_view text, std::size_t at) {
  if (at + 6 > text.size() || text[at] != '\\' || text[at + 1] != 'u') return -1;
  int unit = 0;
  for (std::size_t k = at + 2; k < at + 6; ++k) {
    const int digit = HexValue(text[k]);
    if (digit < 0) return -1;
    unit = unit << 4 | digit;
  }
  return unit;
}

// A string from its opening quote at text[at]: no raw control character, and every \u escape of a
// surrogate one half of a pair (jsoncpp joins a high half with whatever escape follows it, and
// writes a lone half out as bytes no UTF-8 reader takes). Returns the index after the closing quote,
// or npos.
std::size_t SkipString(std::string_view text, std::size_t at) {
  for (std::size_t k = at + 1; k < text.size(); ++k) {
    const auto c = static_cast<unsigned char>(text[k]);
    if (c < 0x20) return std::string_view::npos;
    if (c == '"') return k + 1;
    if (c != '\\') continue;
    const int unit = EscapedUnit(text, k);
    if (unit < 0) {
      ++k;  // a one-character escape; jsoncpp checks which
      continue;
    }
    if (unit >= 0xDC00 && unit <= 0xDFFF) return std::string_view::npos;
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      const int low = EscapedUnit(text, k + 6);
      if (low < 0xDC00 || low > 0xDFFF) return std::string_view::npos;
      k += 6;
    }
    k += 5;
  }
  return std::string_view::npos;
}

// A number as the grammar has it: -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?. jsoncpp takes any
// run of digits, signs, points and exponents it can convert ("-", "+1", "012", "1.", "2.e3").
bool IsJsonNumber(std::string_view n) {
  std::size_t k = 0;
  auto digits = [&] {
    const std::size_t start = k;
    while (k < n.size() && IsDigit(n[k])) ++k;
    return k - start;
  };
  if (k < n.size() && n[k] == '-') ++k;
  if (k < n.size() && n[k] == '0') {
    ++k;
  } else if (k >= n.size() || n[k] < '1' || n[k] > '9' || digits() == 0) {
    return false;
  }
  if (k < n.size() && n[k] == '.') {
    ++k;
    if (digits() == 0) return false;
  }
  if (k < n.size() && (n[k] == 'e' || n[k] == 'E')) {
    ++k;
    if (k < n.size() && (n[k] == '+' || n[k] == '-')) ++k;
    if (digits() == 0) return false;
  }
  return k == n.size();
}

bool IsNumberChar(char c) { return IsDigit(c) || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E'; }

// What jsoncpp's strict settings still let through: a NUL byte (where it stops reading, so what
// follows is never looked at), comments (its array reader skips them whatever the settings), raw
// control characters and unpaired surrogates in strings, and numbers outside the grammar.
// Everything else is left to the parser.
bool HasOnlyJsonTokens(std::string_view text) {
  std::size_t k = 0;
  while (k < text.size()) {
    const char c = text[k];
    if (c == '\0' || c == '/') return false;
    if (c == '"') {
      k = SkipString(text, k);
      if (k == std::string_view::npos) return false;
    } else if (IsDigit(c) || c == '-' || c == '+' || c == '.') {
      const std::size_t start = k;
      while (k < text.size() && IsNumberChar(text[k])) ++k;
      if (!IsJsonNumber(text.substr(start, k - start))) return false;
    } else {
      ++k;
    }
  }
  return true;
}

}  // namespace

bool ReadJson(std::string_view utf8, Json::Value& root) {
  if (utf8.size() > kJsonSizeLimit || !HasOnlyJsonTokens(utf8)) return false;
  Json::CharReaderBuilder builder;
  builder["collectComments"] = false;
  builder["allowComments"] = false;
  builder["allowTrailingCommas"] = false;
  builder["allowDroppedNullPlaceholders"] = false;
  builder["allowNumericKeys"] = false;
  builder["allowSingleQuotes"] = false;
  builder["allowSpecialFloats"] = false;
  builder["stackLimit"] = kJsonDepthLimit;
  builder["failIfExtra"] = true;
  // Duplicate names are valid JSON; the last one wins, as the servers' own readers do.
  builder["rejectDupKeys"] = false;
  try {
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value parsed;
    std::string errors;
    if (!reader->parse(utf8.data(), utf8.data() + utf8.size(), &parsed, &errors)) return false;
    root = std::move(parsed);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool ReadJsonObject(std::string_view utf8, Json::Value& root) {
  Json::Value parsed;
  if (!ReadJson(utf8, parsed) || !parsed.isObject()) return false;
  root = std::move(parsed);
  return true;
}
