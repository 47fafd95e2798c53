// Text in the program is GBK (code page 936); the platform speaks UTF-8 and UTF-16. These are the
// only conversions between them, done with iconv.
#pragma once

#include <string>
#include <string_view>

namespace sys {

// Invalid or truncated GBK sequences become U+FFFD.
std::string GbkToUtf8(std::string_view gbk);
// Characters that GBK cannot hold, and invalid UTF-8, become '?', as the Windows conversion does.
std::string Utf8ToGbk(std::string_view utf8);

}  // namespace sys
