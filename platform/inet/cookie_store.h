// The one cookie store of the programs, in the role WinInet's cookie jar plays: a Netscape
// cookies.txt file ($VQ_COOKIE_FILE, else $XDG_DATA_HOME/vqClient/cookies.txt) that every HTTP
// request of this layer sends from and stores into, and that the embedded browser loads.
#pragma once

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

// Dates as cookies write them: "Wednesday,06-Jan-16 10:00:00", "Wed, 06 Jan 2016 10:00:00 GMT",
// "Wed Jan  6 10:00:00 2016"... Always UTC. False when no day, month, year and time are found.
bool ParseCookieDate(std::string_view text, std::int64_t& seconds);

}  // namespace inet
