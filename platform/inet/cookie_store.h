// The one cookie store of the programs, in the role WinInet's cookie jar plays: a Netscape
// cookies.txt file ($VQ_COOKIE_FILE, else $XDG_DATA_HOME/vqClient/cookies.txt) that every HTTP
// request of this layer sends from and stores into, and that the embedded browser loads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

// Sets one cookie for `url` as WinInet does: with `name` null (or empty) `data` is the whole cookie,
// "name=value; attributes"; otherwise `data` is the value followed by the attributes. Attributes:
// expires (any of the usual date forms, taken as UTC), max-age, domain, path, secure, httponly.
// False when the text is not a cookie, the url is not http(s), or the domain lies outside the url's
// host. A cookie whose time is already past removes the stored one of that name.
bool InternetSetCookieA(const char* url, const char* name, const char* data);

namespace inet {

// The limits browsers keep to (RFC 6265 6.1), so a reply cannot grow the store without bound: a
// cookie's name and value at most 4096 bytes (a longer one is refused), at most 180 cookies a host
// and 3000 in the store (past either, the one set longest ago goes). An HTTP reply's Set-Cookie
// headers after its first 50 are ignored (curl's own limit for a reply).
constexpr std::size_t kMaxCookieBytes = 4096;
constexpr std::size_t kMaxCookiesPerHost = 180;
constexpr std::size_t kMaxStoredCookies = 3000;
constexpr std::size_t kMaxCookiesPerReply = 50;
// The latest expiry kept, 9999-12-31 23:59:59 UTC: later times, and max-age values whose sum with
// the clock would pass it, become this time (RFC 6265 5.2.1, 5.2.2).
constexpr std::int64_t kLastExpiry = 253402300799;

struct StoredCookie {
  std::string domain;  // host, without a leading dot
  bool includeSubdomains = false;
  std::string path = "/";
  bool secure = false;
  bool httpOnly = false;
  std::int64_t expires = 0;  // seconds since 1970 (UTC); 0: for the session
  std::string name;
  std::string value;
};

// The store's file (whether or not it exists yet).
std::string CookieStoreFile();

// Every cookie of the store that has not expired, in file order.
std::vector<StoredCookie> LoadCookies();

// The cookie of a Set-Cookie header line's value, received from `url`: as InternetSetCookieA
// with a null name. `now` is the time expiry is measured from (0: the clock).
bool StoreSetCookie(std::string_view url, std::string_view header, std::time_t now = 0);

// Several cookies from `url` (Set-Cookie values or InternetSetCookieA texts without a name) kept
// in order with one write of the store; the count kept.
std::size_t StoreSetCookies(std::string_view url, const std::vector<std::string>& headers, std::time_t now = 0);

// Dates as cookies write them: "Wednesday,06-Jan-16 10:00:00", "Wed, 06 Jan 2016 10:00:00 GMT",
// "Wed Jan  6 10:00:00 2016"... Always UTC. False when no day, month, year and time are found.
bool ParseCookieDate(std::string_view text, std::int64_t& seconds);

}  // namespace inet
