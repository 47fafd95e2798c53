/*
 * Parses Netscape cookies.txt text into BrowserCookie records and reads them from the cookie file,
 * whose path is the override set by SetCookieFilePath, else $VQ_COOKIE_FILE, else the XDG data
 * folder.
 */
#include "platform/web/cookie_file.h"

#include <charconv>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>

#include "platform/sys/xdg_paths.h"

namespace web {
namespace {

// g_path is only read and written while this lock is held.
std::mutex g_pathLock;
std::string g_path;

// Every tab starts a new field, so empty fields are kept: "a\t\tb" gives three fields, the middle
// one empty.
std::vector<std::string_view> SplitTabs(std::string_view line) {
  std::vector<std::string_view> fields;
  size_t start = 0;
  for (;;) {
    const size_t tab = line.find('\t', start);
    if (tab == std::string_view::npos) {
      fields.push_back(line.substr(start));
      return fields;
    }
    fields.push_back(line.substr(start, tab - start));
    start = tab + 1;
  }
}

bool Flag(std::string_view text) { return text == "TRUE" || text == "true"; }

}  // namespace

std::vector<BrowserCookie> ParseNetscapeCookies(std::string_view text) {
  constexpr std::string_view kHttpOnly = "#HttpOnly_";
  std::vector<BrowserCookie> cookies;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    bool httpOnly = false;
    // "#HttpOnly_" marks an HTTP-only cookie and is stripped before the domain is read; any other
    // line starting with "#" is a comment.
    if (line.substr(0, kHttpOnly.size()) == kHttpOnly) {
      httpOnly = true;
      line.remove_prefix(kHttpOnly.size());
    } else if (line.empty() || line.front() == '#') {
      continue;
    }
    const auto f = SplitTabs(line);
    // Exactly seven fields, with a non-empty domain and name, make a cookie; the value may be
    // empty.
    if (f.size() != 7 || f[0].empty() || f[5].empty()) continue;
    BrowserCookie c;
    c.domain = std::string(f[0]);
    // ".example.com" is stored as "example.com"; a domain of just "." becomes empty and the line
    // is skipped.
    if (c.domain.front() == '.') c.domain.erase(0, 1);
    if (c.domain.empty()) continue;
    c.includeSubdomains = Flag(f[1]);
    c.path = f[2].empty() ? "/" : std::string(f[2]);
    c.secure = Flag(f[3]);
    c.httpOnly = httpOnly;
    const auto r = std::from_chars(f[4].data(), f[4].data() + f[4].size(), c.expires);
    // The expiry must be the whole field and a non-negative int64: "12x", "", "-5" or an
    // overflowing number skip the line.
    if (r.ec != std::errc() || r.ptr != f[4].data() + f[4].size() || c.expires < 0) continue;
    c.name = std::string(f[5]);
    c.value = std::string(f[6]);
    cookies.push_back(std::move(c));
  }
  return cookies;
}

std::string CookieFilePath() {
  {
    std::lock_guard<std::mutex> lock(g_pathLock);
    // Only the override is cached; the environment and data-folder fallbacks are worked out again
    // on each call.
    if (!g_path.empty()) return g_path;
  }
  if (const char* env = std::getenv("VQ_COOKIE_FILE"); env && *env) return env;
  return sys::DataHome() + "/vqClient/cookies.txt";
}

void SetCookieFilePath(const std::string& path) {
  std::lock_guard<std::mutex> lock(g_pathLock);
  g_path = path;
}

std::vector<BrowserCookie> ReadCookieFile() {
  std::ifstream in(CookieFilePath(), std::ios::binary);
  if (!in) return {};
  std::ostringstream text;
  text << in.rdbuf();
  return ParseNetscapeCookies(text.str());
}

}  // namespace web
