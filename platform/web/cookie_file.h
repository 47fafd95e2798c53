// Reading the session's browser cookies: a Netscape cookies.txt file (the format curl writes),
// one cookie a line of seven tab-separated fields
//   domain  include-subdomains(TRUE/FALSE)  path  secure(TRUE/FALSE)  expiry(seconds, 0 = session)  name  value
// with "#HttpOnly_" before the domain of an HTTP-only cookie; other lines starting with "#" and
// blank lines are comments.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace web {

struct BrowserCookie {
  std::string domain;  // without a leading dot
  bool includeSubdomains = false;
  std::string path = "/";
  bool secure = false;
  bool httpOnly = false;
  std::int64_t expires = 0;  // seconds since 1970; 0 for a session cookie
  std::string name;
  std::string value;
};

// The cookies of a file's text; lines that are not cookies are skipped.
std::vector<BrowserCookie> ParseNetscapeCookies(std::string_view text);

// The cookie file the engine loads: $VQ_COOKIE_FILE when set, else
// <XDG data folder>/vqClient/cookies.txt. A test may name another with SetCookieFilePath ("" goes
// back to the rule).
std::string CookieFilePath();
void SetCookieFilePath(const std::string& path);

// The cookies of the file; none when it is missing or unreadable.
std::vector<BrowserCookie> ReadCookieFile();

}  // namespace web
