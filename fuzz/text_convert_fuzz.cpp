// libFuzzer target for the conversions between GBK (the program's text) and UTF-8 (the
// platform's): the input is converted both ways. UTF-8 made from anything is valid UTF-8; GBK
// made from UTF-8 is never longer and converts to UTF-8 and back unchanged.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/FuzzSupport.h"
#include "platform/sys/codepage.h"
#include "platform/sys/mbcs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 65536) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  const std::string utf8 = sys::GbkToUtf8(text);
  fuzz::Check(sys::IsUtf8(utf8), "GBK made UTF-8 is valid UTF-8");
  fuzz::Check(utf8.size() <= 3 * size, "at most three bytes for each byte");

  const std::string gbk = sys::Utf8ToGbk(text);
  fuzz::Check(gbk.size() <= size, "GBK is never longer than the UTF-8 it came from");
  const std::string back = sys::GbkToUtf8(gbk);
  fuzz::Check(sys::IsUtf8(back), "valid UTF-8 again");
  fuzz::Check(sys::Utf8ToGbk(back) == gbk, "GBK made from UTF-8 survives the way there and back");
  // Text that is UTF-8 already comes back as it was, wherever GBK holds its characters.
  if (sys::IsUtf8(text) && gbk.find('?') == std::string::npos && text.find('?') == std::string_view::npos)
    fuzz::Check(back == text, "UTF-8 that GBK holds comes back unchanged");
  return 0;
}
