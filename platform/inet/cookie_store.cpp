/*
 * Keeps HTTP cookies in a Netscape-format text file shared with other processes. SetCookies is the
 * only write path: SplitUrl and ParseCookie vet each text against the sending url before the store
 * is touched. Then, under StoreLock, it reads the file (ReadStore drops expired lines), replaces
 * same-named cookies (Keep), trims to the size limits (Bound) and rewrites the whole file with
 * FormatLine. LoadCookies reads under the same lock. Names, values, paths and hosts are kept free
 * of control characters, so each cookie stays one line of seven tab-separated fields.
 */
#include "platform/inet/cookie_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>

#include "platform/sys/atomic_file.h"
#include "platform/sys/xdg_paths.h"

namespace inet {
namespace {

constexpr char kFileHeader[] = "# Netscape HTTP Cookie File\n# Written by vqClient; one cookie a line.\n\n";
constexpr char kHttpOnlyPrefix[] = "#HttpOnly_";

std::string Lower(std::string_view s) {
  std::string out(s);
  // The unsigned char cast keeps tolower defined for bytes above 0x7F.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// The file is one line per cookie with tab-separated fields: a control character or a tab in a
// name or value would make a line of its own choosing.
bool CleanText(std::string_view s) {
  // Tab is 0x09, so the < 0x20 test rejects it too.
  return std::none_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
}

bool CleanName(std::string_view s) {
  // Refuses empty names and the separators of the Set-Cookie syntax.
  return !s.empty() && CleanText(s) &&
         std::none_of(s.begin(), s.end(), [](char c) { return c == ' ' || c == ';' || c == '=' || c == ','; });
}

bool IsIpLiteral(const std::string& host) {
  // Any colon counts as IPv6, since SplitUrl has already cut off a port.
  if (host.find(':') != std::string::npos) return true;  // IPv6
  // A host of digits and dots alone counts as an IPv4 address, which gets no subdomain matching.
  return !host.empty() && std::all_of(host.begin(), host.end(),
                                      [](char c) { return std::isdigit(static_cast<unsigned char>(c)) || c == '.'; });
}

struct UrlParts {
  std::string host;
  std::string path;
  bool secure = false;
};

std::optional<UrlParts> SplitUrl(std::string_view url) {
  // A url holds no control character: one in its path would become the cookie's default path and
  // break the store's line of it.
  if (!CleanText(url)) return std::nullopt;
  UrlParts parts;
  const std::string lower = Lower(url.substr(0, std::min<std::size_t>(url.size(), 8)));
  if (lower.rfind("http://", 0) == 0) {
    url.remove_prefix(7);
  } else if (lower.rfind("https://", 0) == 0) {
    url.remove_prefix(8);
    parts.secure = true;
  } else {
    return std::nullopt;
  }
  const std::size_t end = url.find_first_of("/?#");
  std::string_view authority = url.substr(0, end);
  // Everything up to the last '@' is userinfo and is dropped, so "user@host" yields "host".
  if (const auto at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
  if (!authority.empty() && authority.front() == '[') {
    const auto close = authority.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    // A bracketed IPv6 host is kept without its brackets.
    parts.host = Lower(authority.substr(1, close - 1));
  } else {
    // Cutting at the first colon removes a port.
    parts.host = Lower(authority.substr(0, authority.find(':')));
  }
  if (parts.host.empty() || !CleanName(parts.host)) return std::nullopt;
  std::string_view path = end == std::string_view::npos ? std::string_view("/") : url.substr(end);
  path = path.substr(0, path.find_first_of("?#"));
  // The default path: the request path up to its last "/" (RFC 6265 5.1.4).
  const auto slash = path.rfind('/');
  parts.path = path.empty() || path.front() != '/' || slash == 0 ? "/" : std::string(path.substr(0, slash));
  return parts;
}

// "Domain=.Example.com:8080/" -> "example.com": a host setting with a port or a scheme still names
// its host.
std::string DomainOf(std::string_view value) {
  std::string d = Lower(Trim(value));
  if (const auto scheme = d.find("://"); scheme != std::string::npos) d.erase(0, scheme + 3);
  d = d.substr(0, d.find('/'));
  if (!d.empty() && d.front() == '[') {
    // Keeps what lies between the brackets; with no closing bracket, the rest of the string is
    // kept.
    d = d.substr(1, d.find(']') == std::string::npos ? std::string::npos : d.find(']') - 1);
  } else if (std::count(d.begin(), d.end(), ':') == 1) {
    d = d.substr(0, d.find(':'));
  }
  while (!d.empty() && d.front() == '.') d.erase(0, 1);
  while (!d.empty() && d.back() == '.') d.pop_back();
  return d;
}

int MonthOf(std::string_view word) {
  // Months are 0-based to match std::tm::tm_mon.
  static const char* months[] = {"jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec"};
  // Only the first three letters count, so "October" and "Oct" both give 9.
  if (word.size() < 3) return -1;
  const std::string w = Lower(word.substr(0, 3));
  for (int i = 0; i < 12; ++i) {
    if (w == months[i]) return i;
  }
  return -1;
}

std::string FormatLine(const StoredCookie& c) {
  std::ostringstream line;
  // The seven fields have no column for HttpOnly, so it is marked by a prefix on the domain field.
  if (c.httpOnly) line << kHttpOnlyPrefix;
  // The leading dot mirrors includeSubdomains; ParseLine strips it and takes the flag from the
  // second field.
  line << (c.includeSubdomains ? "." : "") << c.domain << '\t' << (c.includeSubdomains ? "TRUE" : "FALSE") << '\t'
       << c.path << '\t' << (c.secure ? "TRUE" : "FALSE") << '\t' << c.expires << '\t' << c.name << '\t' << c.value
       << '\n';
  return line.str();
}

std::optional<StoredCookie> ParseLine(std::string_view line) {
  StoredCookie c;
  // The prefix is tested before the comment check because it begins with '#' itself.
  if (line.rfind(kHttpOnlyPrefix, 0) == 0) {
    c.httpOnly = true;
    line.remove_prefix(std::strlen(kHttpOnlyPrefix));
  } else if (line.empty() || line.front() == '#') {
    return std::nullopt;
  }
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  // The loop runs to i == size so the last field, which has no tab after it, is pushed too; seven
  // fields need exactly six tabs.
  for (std::size_t i = 0; i <= line.size(); ++i) {
    if (i == line.size() || line[i] == '\t') {
      fields.push_back(line.substr(start, i - start));
      start = i + 1;
    }
  }
  if (fields.size() != 7) return std::nullopt;
  std::string_view domain = fields[0];
  while (!domain.empty() && domain.front() == '.') domain.remove_prefix(1);
  c.domain = std::string(domain);
  c.includeSubdomains = fields[1] == "TRUE";
  c.path = std::string(fields[2]);
  c.secure = fields[3] == "TRUE";
  // A non-numeric expiry parses as 0, which reads as a session cookie.
  c.expires = std::strtoll(std::string(fields[4]).c_str(), nullptr, 10);
  c.name = std::string(fields[5]);
  c.value = std::string(fields[6]);
  if (c.domain.empty() || c.name.empty()) return std::nullopt;
  return c;
}

std::vector<StoredCookie> ReadStore(const std::string& path, std::time_t now) {
  std::vector<StoredCookie> cookies;
  std::string text;
  // A missing or unreadable file reads as an empty store.
  if (!sys::ReadWholeFile(path, text)) return cookies;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    // Accepts CRLF line ends.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    auto c = ParseLine(line);
    // Expiry 0 is a session cookie and is always kept; other cookies are kept only while their
    // expiry is in the future.
    if (c && (c->expires == 0 || c->expires > now)) cookies.push_back(std::move(*c));
  }
  return cookies;
}

bool MakeFolders(const std::string& path) {
  const auto slash = path.rfind('/');
  // Stops at a path with no folder part, or at the root.
  if (slash == std::string::npos || slash == 0) return true;
  const std::string folder = path.substr(0, slash);
  if (!MakeFolders(folder)) return false;
  // EEXIST counts as success, so existing folders, and ones made by another process meanwhile,
  // pass.
  return mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

// One writer at a time: threads of this program by the mutex, other programs (the browser's
// process, a second client) by a lock file beside the store.
class StoreLock {
 public:
  // The mutex is taken before the file lock and held for the object's whole life.
  explicit StoreLock(const std::string& path) : guard_(Mutex()) {
    MakeFolders(path);
    // If the open fails, fd_ stays negative and only the mutex guards the store.
    fd_ = open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // flock blocks until no other process holds the lock.
    if (fd_ >= 0) flock(fd_, LOCK_EX);
  }
  ~StoreLock() {
    // Closing the descriptor releases the flock; this runs before guard_ unlocks the mutex,
    // because members are destroyed after the destructor body.
    if (fd_ >= 0) close(fd_);
  }

 private:
  static std::mutex& Mutex() {
    static std::mutex m;
    return m;
  }
  std::lock_guard<std::mutex> guard_;
  int fd_ = -1;
};

// A cookie of the text, or none when it is not one that `parts` may set.
std::optional<StoredCookie> ParseCookie(const UrlParts& parts, std::string_view name, std::string_view data,
                                        std::time_t now) {
  // The cookie itself, then its attributes.
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  // Example: "a=b; Path=/" splits into "a=b" and " Path=/".
  for (std::size_t i = 0; i <= data.size(); ++i) {
    if (i == data.size() || data[i] == ';') {
      pieces.push_back(data.substr(start, i - start));
      start = i + 1;
    }
  }
  StoredCookie c;
  std::string_view first = pieces.empty() ? std::string_view() : pieces.front();
  // With a separate name, as InternetSetCookieA passes it, the whole first piece is the value, '='
  // and all.
  if (!name.empty()) {
    c.name = std::string(Trim(name));
    c.value = std::string(Trim(first));
  } else {
    const auto eq = first.find('=');
    if (eq == std::string_view::npos) return std::nullopt;
    c.name = std::string(Trim(first.substr(0, eq)));
    c.value = std::string(Trim(first.substr(eq + 1)));
  }
  if (!CleanName(c.name) || !CleanText(c.value)) return std::nullopt;
  if (c.name.size() + c.value.size() > kMaxCookieBytes) return std::nullopt;

  std::optional<std::int64_t> expires;
  std::optional<std::int64_t> maxAge;
  std::string domain;
  bool domainGiven = false;
  bool pathGiven = false;
  for (std::size_t i = 1; i < pieces.size(); ++i) {
    const std::string_view attr = Trim(pieces[i]);
    const auto eq = attr.find('=');
    const std::string key = Lower(Trim(attr.substr(0, eq)));
    // An attribute without '=' gets an empty value, which is all "Secure" and "HttpOnly" need.
    const std::string_view value = eq == std::string_view::npos ? std::string_view() : Trim(attr.substr(eq + 1));
    if (key == "expires") {
      std::int64_t t = 0;
      // An unparseable date is ignored, as if no Expires had been given.
      if (ParseCookieDate(value, t)) expires = t;
    } else if (key == "max-age") {
      const std::string v(value);
      char* end = nullptr;
      // strtoll clamps out-of-range input to LLONG_MAX or LLONG_MIN, which the checks below turn
      // into valid times.
      const long long n = std::strtoll(v.c_str(), &end, 10);  // past the range: the range's end
      // Only a whole number counts: "60s" or an empty value leaves maxAge unset.
      if (!v.empty() && end && *end == '\0') maxAge = n;
    } else if (key == "domain") {
      domain = DomainOf(value);
      // A Domain that trims to empty counts as not given, so the cookie stays host-only.
      domainGiven = !domain.empty();
    } else if (key == "path") {
      if (!value.empty() && value.front() == '/' && CleanText(value) &&
          value.find_first_of(" \t") == std::string_view::npos && value.size() <= kMaxCookieBytes) {
        c.path = std::string(value);
        pathGiven = true;
      }
    } else if (key == "secure") {
      c.secure = true;
    } else if (key == "httponly") {
      c.httpOnly = true;
    }
  }
  if (!pathGiven) c.path = parts.path;

  // Only the url's own host or a domain above it, as browsers take it; an address is only itself.
  if (domainGiven && domain != parts.host) {
    // Example: host "a.example.com" with Domain "example.com" passes, since the 11-character
    // suffix matches and a dot precedes it. "ample.com" fails on that dot, and "com" fails for
    // having none.
    const bool above = !IsIpLiteral(parts.host) && domain.find('.') != std::string::npos &&
                       parts.host.size() > domain.size() &&
                       parts.host.compare(parts.host.size() - domain.size(), domain.size(), domain) == 0 &&
                       parts.host[parts.host.size() - domain.size() - 1] == '.';
    if (!above) return std::nullopt;
  }
  c.domain = domainGiven ? domain : parts.host;
  // A domain that is an IP address stays host-only even when given.
  c.includeSubdomains = domainGiven && !IsIpLiteral(c.domain);

  // A time past the last one kept becomes that one (RFC 6265 5.2.1, 5.2.2): "now + max-age" must
  // neither wrap round into the past nor leave a time no reader of the file can show.
  if (maxAge) {
    // Max-Age wins over Expires whatever their order. A value of 0 or less gives expiry 1, already
    // past, so Keep deletes the stored cookie and adds nothing. The middle test compares with
    // kLastExpiry - now instead of adding, so a huge max-age cannot overflow.
    c.expires = *maxAge <= 0                                              ? 1
                : *maxAge >= kLastExpiry - static_cast<std::int64_t>(now) ? kLastExpiry
                                                                          : static_cast<std::int64_t>(now) + *maxAge;
  } else if (expires) {
    // A time at or before the epoch maps to 1, not 0, which would otherwise mark a session cookie.
    c.expires = *expires <= 0 ? 1 : std::min(*expires, kLastExpiry);
  }
  return c;
}

// Keeps `c` in `cookies`, or removes the one of its name that it expires.
void Keep(std::vector<StoredCookie>& cookies, const StoredCookie& c, std::time_t now) {
  // A cookie's identity is domain, path and name; the new one is appended at the end, so Bound
  // treats it as newest.
  cookies.erase(std::remove_if(cookies.begin(), cookies.end(),
                               [&](const StoredCookie& o) {
                                 return o.domain == c.domain && o.path == c.path && o.name == c.name;
                               }),
                cookies.end());
  // An already-expired cookie only deletes.
  if (c.expires == 0 || c.expires > now) cookies.push_back(c);
}

// Drops the oldest cookies past the limits. The store is in the order cookies were set, so the
// newest are at its end.
void Bound(std::vector<StoredCookie>& cookies) {
  std::map<std::string_view, std::size_t> ofHost;
  std::vector<bool> keep(cookies.size(), false);
  std::size_t total = 0;
  // Walks from the newest end: older cookies of a host past its limit are skipped, and once the
  // total limit is reached, every older cookie is dropped.
  for (std::size_t i = cookies.size(); i-- > 0;) {
    if (total == kMaxStoredCookies) break;
    if (++ofHost[cookies[i].domain] > kMaxCookiesPerHost) continue;
    keep[i] = true;
    ++total;
  }
  std::vector<StoredCookie> bounded;
  bounded.reserve(total);
  for (std::size_t i = 0; i < cookies.size(); ++i)
    if (keep[i]) bounded.push_back(std::move(cookies[i]));
  cookies = std::move(bounded);
}

// Every cookie of `texts` for `url` in one read and one write of the store; each text's result.
std::vector<bool> SetCookies(std::string_view url, std::string_view name, const std::vector<std::string>& texts,
                             std::time_t now) {
  std::vector<bool> kept(texts.size(), false);
  const auto parts = SplitUrl(url);
  // A url that is not http or https, or whose host is bad, stores nothing and reports false for
  // every text.
  if (!parts) return kept;
  // A `now` of 0 means the current time.
  if (now == 0) now = std::time(nullptr);
  std::vector<StoredCookie> parsed;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    auto c = ParseCookie(*parts, name, texts[i], now);
    if (!c) continue;
    kept[i] = true;
    parsed.push_back(std::move(*c));
  }
  // No text gave a cookie, so the file is neither locked nor touched.
  if (parsed.empty()) return kept;

  const std::string path = CookieStoreFile();
  // Held from read to write, so no other writer's update can land between them and be lost.
  StoreLock lock(path);
  std::vector<StoredCookie> cookies = ReadStore(path, now);
  for (const StoredCookie& c : parsed) Keep(cookies, c, now);
  Bound(cookies);
  std::string text = kFileHeader;
  for (const StoredCookie& o : cookies) text += FormatLine(o);
  // A failed write reports every text as not kept.
  if (!sys::ReplaceFile(path, text, 0600)) kept.assign(texts.size(), false);
  return kept;
}

}  // namespace

std::string CookieStoreFile() {
  const char* file = std::getenv("VQ_COOKIE_FILE");
  // A non-empty VQ_COOKIE_FILE overrides the default path under the data home.
  if (file && *file) return file;
  return sys::DataHome() + "/vqClient/cookies.txt";
}

std::vector<StoredCookie> LoadCookies() {
  const std::string path = CookieStoreFile();
  // Takes the writers' lock, so the read cannot fall inside another writer's read-modify-write.
  StoreLock lock(path);
  return ReadStore(path, std::time(nullptr));
}

bool StoreSetCookie(std::string_view url, std::string_view header, std::time_t now) {
  // front() always exists, since SetCookies returns one flag per text and here there is one text.
  return SetCookies(url, {}, {std::string(header)}, now).front();
}

std::size_t StoreSetCookies(std::string_view url, const std::vector<std::string>& headers, std::time_t now) {
  const auto kept = SetCookies(url, {}, headers, now);
  // Counts the texts that were kept, not the cookies now in the store.
  return static_cast<std::size_t>(std::count(kept.begin(), kept.end(), true));
}

bool ParseCookieDate(std::string_view text, std::int64_t& seconds) {
  // minute and second default to 0, so an "hh:mm" time is accepted.
  int day = -1, month = -1, year = -1, hour = -1, minute = 0, second = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && !std::isalnum(static_cast<unsigned char>(text[i]))) ++i;
    std::size_t j = i;
    while (j < text.size() && (std::isalnum(static_cast<unsigned char>(text[j])) || text[j] == ':')) ++j;
    const std::string_view token = text.substr(i, j - i);
    i = j;
    if (token.empty()) continue;
    if (token.find(':') != std::string_view::npos) {
      // sscanf must fill at least hour and minute; only the first valid time token is used.
      if (hour < 0 && std::sscanf(std::string(token).c_str(), "%d:%d:%d", &hour, &minute, &second) < 2) hour = -1;
    } else if (std::isalpha(static_cast<unsigned char>(token[0]))) {
      // "Wed" yields -1 and leaves month unset, so a later month word can still fill it.
      if (month < 0) month = MonthOf(token);
    } else if (std::all_of(token.begin(), token.end(),
                           [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) {
      // Only the first six digits are read, so a long run of digits cannot overflow atoi.
      const int n = std::atoi(std::string(token.substr(0, 6)).c_str());
      // Example: "Wed, 21 Oct 2015 07:28:00 GMT" gives day 21, month 9 from "Oct", year 2015 and
      // 07:28:00. "GMT" is passed over because the month is already set.
      if (day < 0 && token.size() <= 2 && n >= 1 && n <= 31) {
        day = n;
      } else if (year < 0 && token.size() <= 4) {
        // Two-digit years below 70 fall in the 2000s and the rest in the 1900s: "69" gives 2069
        // and "99" gives 1999.
        year = token.size() <= 2 ? (n < 70 ? 2000 + n : 1900 + n) : n;
      }
    }
  }
  // The day is not checked against its month, and second 60 is allowed; timegm rolls such values
  // over into the following day or minute.
  if (day < 0 || month < 0 || year < 1601 || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 ||
      second > 60) {
    return false;
  }
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  // timegm reads the fields as UTC, not local time.
  seconds = static_cast<std::int64_t>(timegm(&tm));
  return true;
}

}  // namespace inet

bool InternetSetCookieA(const char* url, const char* name, const char* data) {
  // A null url or data fails at once; a null name means the data carries its own name=value.
  if (!url || !data) return false;
  return inet::SetCookies(url, name ? std::string_view(name) : std::string_view(), {data}, 0).front();
}
