/*
 * Builds the addresses of the web API requests from a fixed route table. FindRoute picks a type's
 * host field and path template, and FillSlots fills its "%s" slots with the caller's values. When
 * SecretFor gives the type a secret, SignString turns the filled query into the sign string that
 * is appended to the address. RequestSignString runs the same steps without the host, so the sign
 * string can be got on its own.
 */
#include "comm/web/WebRequestUrl.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "comm/util/HttpUtil.h"
#include "platform/inet/http_client.h"

namespace web {
namespace {

// host is a member pointer, so the host is read from whichever settings object is passed at call
// time.
struct RequestRoute {
  WebRequestType type;
  std::string WebApiSettings::*host;
  const char* pathAndQuery;  // "%s" slots take the values
  bool encodeValues;
};

// FindRoute scans this table linearly by type; a type not listed yields an empty address and sign
// string.
constexpr RequestRoute kRequests[] = {
    {REQ_LOGIN, &WebApiSettings::courseHost, "/acct/dl?mya=%s&ppp=%s&appId=140000&clientType=4", false},
    {REQ_LIVE_SCHEDULE, &WebApiSettings::webHost, "/live/currentWeekLives", true},
    {REQ_TEACHERS, &WebApiSettings::courseHost, "/publicVod/listShortTeachers?teacherType=1&clientType=4&appId=140000",
     true},
    {REQ_HOT_COURSES, &WebApiSettings::courseHost, "/publicVod/hotLatest?latestMills=0&clientType=4&appId=140000",
     true},
    {REQ_USER_CLAZZES, &WebApiSettings::messageHost, "/stock/clazz/getUserClazzes?userId=%s&clientType=4&appId=140000",
     true},
    {REQ_CLAZZ_ACCOUNTS, &WebApiSettings::messageHost,
     "/stock/clazz/getClazzAllStockAccounts?clazzId=%s&clientType=4&appId=140000", true},
    {REQ_STOCK_ACCOUNTS, &WebApiSettings::messageHost,
     "/v2/stock/clazz/getStockAccountsByStkAccounts?clientType=4&appId=140000&stkAccounts=%s", true},
    {REQ_OPINIONS, &WebApiSettings::communityHost,
     "/opinion/findLatestOpinions?latestPublishMills=0&latestUpdateMills=0&refreshType=1&clientType=4&appId=180666",
     true},
    {REQ_GUEST_NUMBER, &WebApiSettings::openApiHost, "/v1/user/ykno.shtml?SecretId=%s", true},
    {REQ_VIDEO_LIST, &WebApiSettings::communityHost,
     "/video/qVideo/findByVideoByPageNo?pageNo=1&clientType=1&appId=180666", true},
};

const RequestRoute* FindRoute(WebRequestType type) {
  for (const auto& route : kRequests)
    if (route.type == type) return &route;
  return nullptr;
}

// Keeps letters, digits and "-._~," and writes every other byte as "%" and two upper-case hex
// digits of its high and low nibble, so "a b&c" becomes "a%20b%26c".
std::string EncodeValue(std::string_view value) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : value) {
    const bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                      c == '.' || c == '_' || c == '~' || c == ',';
    if (keep) {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    }
  }
  return out;
}

// Path and query with the values filled in; false when a slot has no value.
bool FillSlots(const RequestRoute& route, const WebApiSettings& settings,
               std::initializer_list<std::string_view> values, std::string& out) {
  // The guest number ignores the caller's values and takes settings.guestSecretId; guestId holds
  // that copy so the string_view in given stays valid through the loop.
  std::vector<std::string_view> given(values);
  std::string guestId;
  if (route.type == REQ_GUEST_NUMBER) {
    guestId = settings.guestSecretId;
    given = {guestId};
  }
  size_t next = 0;
  for (const char* p = route.pathAndQuery; *p; ++p) {
    // Each "%s" takes the next value and ++p skips the 's'; a '%' not followed by 's' is copied as
    // is. Surplus values are ignored, and out is appended to, not cleared.
    if (p[0] == '%' && p[1] == 's') {
      if (next >= given.size()) return false;
      out += route.encodeValues ? EncodeValue(given[next]) : std::string(given[next]);
      ++next;
      ++p;
    } else {
      out.push_back(*p);
    }
  }
  return true;
}

// Only the text after the first '?' is signed, so the path never enters the sign string; no '?'
// gives an empty query.
std::string QueryOf(const std::string& pathAndQuery) {
  const auto q = pathAndQuery.find('?');
  return q == std::string::npos ? std::string() : pathAndQuery.substr(q + 1);
}

}  // namespace

// An item without '=' gets an empty value, and "a&&b" keeps an empty-named item. stable_sort keeps
// repeated names in their query order. For "b=2&a=1" and secret "S" the result is "a1b2S".
std::string SignString(std::string_view query, std::string_view secret) {
  std::vector<std::pair<std::string_view, std::string_view>> params;
  while (!query.empty()) {
    const auto amp = query.find('&');
    const std::string_view item = query.substr(0, amp);
    const auto eq = item.find('=');
    if (eq == std::string_view::npos) params.emplace_back(item, std::string_view());
    else params.emplace_back(item.substr(0, eq), item.substr(eq + 1));
    if (amp == std::string_view::npos) break;
    query.remove_prefix(amp + 1);
  }
  std::stable_sort(params.begin(), params.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::string out;
  for (const auto& [name, value] : params) {
    out += name;
    out += value;
  }
  out += secret;
  return out;
}

// REQ_LIVE_SCHEDULE and REQ_STOCK_ACCOUNTS fall to the default and are sent unsigned.
std::string SecretFor(const WebApiSettings& settings, WebRequestType type) {
  switch (type) {
    case REQ_LOGIN:
    case REQ_TEACHERS:
    case REQ_HOT_COURSES:
    case REQ_USER_CLAZZES:
    case REQ_CLAZZ_ACCOUNTS: return settings.secret140000;
    case REQ_OPINIONS:
    case REQ_VIDEO_LIST: return settings.secret180666;
    case REQ_GUEST_NUMBER: return settings.guestKey;
    default: return {};
  }
}

std::string RequestSignString(const WebApiSettings& settings, WebRequestType type,
                              std::initializer_list<std::string_view> values) {
  const RequestRoute* route = FindRoute(type);
  std::string pathAndQuery;
  // Empty when the type has no route, a slot lacks a value, or the type is unsigned.
  if (!route || !FillSlots(*route, settings, values, pathAndQuery)) return {};
  const std::string secret = SecretFor(settings, type);
  if (secret.empty()) return {};
  return SignString(QueryOf(pathAndQuery), secret);
}

std::string RequestAddress(const WebApiSettings& settings, WebRequestType type,
                           std::initializer_list<std::string_view> values) {
  const RequestRoute* route = FindRoute(type);
  std::string pathAndQuery;
  if (!route || !FillSlots(*route, settings, values, pathAndQuery)) return {};
  std::string address = inet::UrlForHost(settings.*(route->host), pathAndQuery);
  const std::string secret = SecretFor(settings, type);
  // The sign covers the query as sent, after encoding, not the raw values.
  if (!secret.empty()) AppendSign(SignString(QueryOf(pathAndQuery), secret), address);
  return address;
}

std::string PlayerAddressFor(const std::string& playerAddress, std::string_view videoId) {
  std::string out = playerAddress;
  const auto vu = out.find("vu=");
  // Inserts at the first "vu=" only, so "?vu=&x" with id "abc" gives "?vu=abc&x"; without "vu="
  // the address is returned unchanged.
  if (vu != std::string::npos) out.insert(vu + 3, videoId);
  return out;
}

}  // namespace web
