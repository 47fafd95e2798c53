// libFuzzer target for the cookie store: a url and up to three Set-Cookie values (the input's
// NUL-separated texts) stored into an empty store of the target's own, then the store read back,
// and the rest of the input as a cookie date. What reads back is what the file's lines can hold:
// a host, a path from "/", a name, and no field with a tab or a line break; a date that parses
// is one of a four-digit year from 1601.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "platform/inet/cookie_store.h"

namespace {

bool Clean(const std::string& field) { return field.find_first_of(std::string("\t\r\n\0", 4)) == std::string::npos; }

const std::string& StoreFile() {
  static const std::string file = [] {
    const std::string path = fuzz::ScratchFolder() + "/cookies.txt";
    setenv("VQ_COOKIE_FILE", path.c_str(), 1);
    return path;
  }();
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > (1u << 16)) return 0;
  std::error_code ignored;
  std::filesystem::remove(StoreFile(), ignored);
  fuzz::InputReader in(data, size);
  const std::string url = in.TakeText();
  for (int i = 0; i < 3 && in.left() > 0; ++i) inet::StoreSetCookie(url, in.TakeText());
  for (const inet::StoredCookie& c : inet::LoadCookies()) {
    fuzz::Check(!c.domain.empty() && c.domain[0] != '.', "a host without its dot");
    fuzz::Check(!c.path.empty() && c.path[0] == '/', "a path from /");
    fuzz::Check(!c.name.empty(), "a name");
    fuzz::Check(Clean(c.domain) && Clean(c.path) && Clean(c.name) && Clean(c.value), "fields a line can hold");
  }
  const std::string date = in.TakeText();
  std::int64_t seconds = 0;
  if (inet::ParseCookieDate(date, seconds))
    fuzz::Check(seconds >= -11644473600 && seconds <= 253402300799 + 86400, "a date of the years 1601 to 9999");
  return 0;
}
