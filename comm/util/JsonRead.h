// The one JSON reader of the program: every reply, file and message in JSON goes through it.
// jsoncpp throws when a text nests deeper than its stack limit (and on some malformed input);
// here the depth and the size are bounded and nothing is thrown, so a hostile or broken text is
// just "does not parse" for the caller, which handles it as it handles any unreadable input.
#pragma once

#include <json/value.h>

#include <cstddef>
#include <string_view>

// Deeper than any reply or file of the servers nests (they use 4 levels at most).
constexpr int kJsonDepthLimit = 128;
// Larger than any reply or file the program reads; above it a text is refused unread.
constexpr std::size_t kJsonSizeLimit = std::size_t{16} << 20;

// True and the root when the text is one complete JSON value within the limits: no comments and
// nothing after the value. On false the root is left as it was.
bool ReadJson(std::string_view utf8, Json::Value& root);
// The same, and the value is an object.
bool ReadJsonObject(std::string_view utf8, Json::Value& root);
