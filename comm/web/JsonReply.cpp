/*
 * Kind-checked readers over jsoncpp values. Member finds a key only in an object, and every other
 * reader goes through it, so a missing key or a non-object parent yields the null singleton and
 * then empty text or 0. Numbers are read as doubles, truncated and range-checked before the cast.
 * Texts come out as UTF-8, and GbkText converts only that result.
 */
#include "comm/web/JsonReply.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "platform/sys/codepage.h"

namespace web {
namespace {

// A static empty array, so ArrayMember can return a reference that outlives the call.
const Json::Value& EmptyArray() {
  static const Json::Value empty(Json::arrayValue);
  return empty;
}

// Non-numeric, NaN and infinite values read as 0; 2.9 reads as 2 and -2.9 as -2.
double NumberOf(const Json::Value& object, const char* key) {
  const Json::Value& v = Member(object, key);
  if (!v.isNumeric()) return 0.0;
  const double d = v.asDouble();
  return std::isfinite(d) ? std::trunc(d) : 0.0;
}

}  // namespace

const Json::Value& Member(const Json::Value& object, const char* key) {
  if (!object.isObject()) return Json::Value::nullSingleton();
  // The end pointer comes from the key's length, so the key must be NUL-terminated.
  const Json::Value* found = object.find(key, key + std::char_traits<char>::length(key));
  return found ? *found : Json::Value::nullSingleton();
}

const Json::Value& ArrayMember(const Json::Value& object, const char* key) {
  const Json::Value& v = Member(object, key);
  return v.isArray() ? v : EmptyArray();
}

std::string Utf8Text(const Json::Value& object, const char* key) {
  const Json::Value& v = Member(object, key);
  // The server writes some ids as numbers ("classId":12): they are the same id as text.
  if (v.isInt64()) return std::to_string(v.asInt64());
  if (v.isUInt64()) return std::to_string(v.asUInt64());
  // A fraction such as 12.5 gives "12.5"; if to_chars fails on the 32-byte buffer, the text is
  // empty.
  if (v.isDouble()) {
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, v.asDouble());  // shortest form
    return result.ec == std::errc() ? std::string(text, result.ptr) : std::string();
  }
  if (!v.isString()) return {};
  const char* begin = nullptr;
  const char* end = nullptr;
  // The begin/end pair keeps the whole stored length of the string.
  if (!v.getString(&begin, &end) || !begin) return {};
  return std::string(begin, end);
}

std::string GbkText(const Json::Value& object, const char* key) { return sys::Utf8ToGbk(Utf8Text(object, key)); }

int64_t Int64Of(const Json::Value& object, const char* key) {
  const double d = NumberOf(object, key);
  // 2^63 is exact as a double; anything at or past it does not fit.
  if (d >= 9223372036854775808.0 || d < -9223372036854775808.0) return 0;
  return static_cast<int64_t>(d);
}

int32_t Int32Of(const Json::Value& object, const char* key) {
  const double d = NumberOf(object, key);
  // The int32_t limits are exact as doubles, so 2147483647.0 passes and 2147483648.0 reads as 0.
  if (d > std::numeric_limits<int32_t>::max() || d < std::numeric_limits<int32_t>::min()) return 0;
  return static_cast<int32_t>(d);
}

}  // namespace web
