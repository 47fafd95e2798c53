// Reading the web API's JSON replies without ever throwing. jsoncpp throws on a read of the wrong
// kind (a member of an array, an index of an object); the readers here check kinds first, so a
// field of the wrong kind reads as empty text or 0 (a number where a text is expected reads as its
// text). The text goes through the program's one bounded reader (comm/util/JsonRead.h): a reply
// that does not parse, nests too deep, is too large or is cut short is reported as not parsed.
//
// Replies are parsed as UTF-8, and only the texts taken out are converted to GBK, so \u escapes of
// Chinese survive.
#pragma once

#include <json/value.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "comm/util/JsonRead.h"

namespace web {

// True and the root when the text is one complete JSON value within the program's bounds.
inline bool ParseJsonReply(std::string_view utf8, Json::Value& root) { return ReadJson(utf8, root); }

// The member of an object, or null when the value is no object or lacks it.
const Json::Value& Member(const Json::Value& object, const char* key);
// The member when it is an array, else an empty array.
const Json::Value& ArrayMember(const Json::Value& object, const char* key);

// A string member as UTF-8, and the same converted to GBK. A number reads as its decimal text
// (shortest form for a fraction); missing, null, boolean, object and array read as empty.
std::string Utf8Text(const Json::Value& object, const char* key);
std::string GbkText(const Json::Value& object, const char* key);
// A number member truncated toward zero (0 when missing, of another kind or out of range). Times
// in milliseconds are read as a double, as the server writes them.
int64_t Int64Of(const Json::Value& object, const char* key);
int32_t Int32Of(const Json::Value& object, const char* key);

}  // namespace web
