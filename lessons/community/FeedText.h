// Texts of the community feed: an opinion's age and the first line of its text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The age of an opinion published at `publishMs` (milliseconds since 1970) at `nowSeconds`:
// "%d分钟前" under an hour, "%d小时前" up to 12 hours, else the local date "%m-%d". A time in
// the future (a server clock ahead of ours) is "刚刚". GBK.
std::string FormatOpinionAge(int64_t publishMs, int64_t nowSeconds);
// The same at the current time.
std::string FormatOpinionAge(int64_t publishMs);

// The text up to its first line break ("\r" or "\n").
std::string_view FirstLine(std::string_view text);
