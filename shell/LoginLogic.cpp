/*
 * Turns the typed account into the login address and the server's JSON replies into plain
 * structures, without touching a window. CheckTypedAccount gates the input first, then
 * LoginAddress Base64-encodes the name and password into the REQ_LOGIN address, and ReadLoginReply
 * or ReadGuestReply fill a reply structure from the answer. After a login, SessionCookies builds
 * the site's cookie lines from the session, all sharing the expiry from CookieExpiry.
 * AutoStartCommand builds the start-at-log-on command line and MatchLocalAccount compares the
 * typed account with the quick-registration files.
 */
#include "shell/LoginLogic.h"

#include <cstdio>

#include "comm/util/TextUtil.h"
#include "comm/web/FixedText.h"
#include "comm/web/JsonReply.h"
#include "comm/web/WebRequestUrl.h"
#include "platform/sys/shell_link.h"
#include "session/SessionInfo.h"
#include "shell/LoginFiles.h"

std::string CheckTypedAccount(const std::string& userName, const std::string& password, const std::string& userCue,
                              const std::string& passwordCue) {
  // The cue test comes before the length tests, so a field that still shows its cue text reports
  // "empty" rather than a length error.
  if (password == passwordCue || userName == userCue) return "账号或密码不能为空!";
  // Lengths are in bytes of the GBK text, so a Chinese character counts as two: "abc12" (5 bytes)
  // gets the name-length message, and so would a three-character Chinese name.
  if (userName.size() < 6 || userName.size() > 16) return "用户名长度为6-16位！";
  if (password.size() < 6 || password.size() > 30) return "密码长度为6-30位！";
  return "";
}

std::string LoginBase64(const std::string& text) { return Base64Encode(kBase64Alphabet, text.data(), text.size()); }

std::string LoginAddress(const WebApiSettings& settings, const std::string& userName, const std::string& password) {
  // Both values travel Base64-encoded as the address's first two parameters, in this order.
  const std::string mya = LoginBase64(userName), ppp = LoginBase64(password);
  return web::RequestAddress(settings, REQ_LOGIN, {mya, ppp});
}

// Builds into a local reply and moves it into `out` only after the text parses, so a failed parse
// leaves `out` as it was.
bool ReadLoginReply(const std::string& utf8, LoginReply& out) {
  Json::Value root;
  if (!web::ParseJsonReply(utf8, root)) return false;
  LoginReply r;
  r.status = web::Int32Of(root, "status");
  r.msg = web::GbkText(root, "msg");
  // Every member after this one is read from the nested "result" object, not from the root.
  const Json::Value& result = web::Member(root, "result");
  r.userNo = web::Int32Of(result, "userNo");
  r.displayName = web::GbkText(result, "displayName");
  r.userId = web::GbkText(result, "userId");
  r.groupLink = web::GbkText(result, "fastRegAddGroupQQLink");
  r.latestLoginMills = web::Int64Of(result, "latestLoginMills");
  r.stkAccount = web::Int32Of(result, "stkAccount");
  r.stkAccountGroup = web::Int32Of(result, "stkAccountGroup");
  out = std::move(r);
  return true;
}

bool ReadGuestReply(const std::string& utf8, GuestReply& out) {
  Json::Value root;
  if (!web::ParseJsonReply(utf8, root)) return false;
  GuestReply r;
  r.status = web::Int32Of(root, "status");
  r.msg = web::GbkText(root, "msg");
  // The guest reply's "result" is read as the nickname text itself, not as an object.
  r.nickName = web::GbkText(root, "result");
  out = std::move(r);
  return true;
}

// Uses fixed English day and month tables instead of the locale's names. Example: now = 0 gives t
// = 604800 (7 × 86400), Thursday 8 January 1970 UTC, and the text "Thursday,08-Jan-70 00:00:00".
std::string CookieExpiry(std::time_t now) {
  static const char* const kDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const std::time_t t = now + 604800;
  std::tm tm{};
  gmtime_r(&t, &tm);
  char text[64];
  std::snprintf(text, sizeof text, "%s,%02d-%s-%02d %02d:%02d:%02d", kDays[tm.tm_wday], tm.tm_mday, kMonths[tm.tm_mon],
                tm.tm_year % 100, tm.tm_hour, tm.tm_min, tm.tm_sec);
  return text;
}

namespace {
// Text longer than 511 characters is cut by snprintf to fit the 512-byte buffer.
std::string Format512(const char* format, auto... args) {
  char text[512];
  std::snprintf(text, sizeof text, format, args...);
  return text;
}

// A cookie's value ends at its first ';' (or line break), as the site reads it: what follows in a
// reply's text would otherwise become attributes of the cookie (its domain, path or expiry).
std::string CookieValue(const std::string& text) { return text.substr(0, text.find_first_of(";\r\n")); }

}  // namespace

// The user id and nickname are cut at their first ';', CR or LF. Example: an id "ab;domain=x"
// gives the value "ab". The display name is URL-encoded instead. Each line carries the same
// expiry, domain and path=/.
std::vector<std::string> SessionCookies(const SessionInfo& session, std::int64_t latestLoginMills,
                                        const std::string& domain, std::time_t now) {
  const std::string expiry = CookieExpiry(now);
  const char* e = expiry.c_str();
  const char* d = domain.c_str();
  const std::string userId = CookieValue(web::TextOf(session.m_szUserId));
  const std::string nick = CookieValue(web::TextOf(session.m_szNickName));
  const std::string name = UrlEncode(web::TextOf(session.m_szDisplayName).c_str());
  return {
      Format512("_tarsen_user_id=%s;expires = %s;domain=%s;path=/", userId.c_str(), e, d),
      Format512("_tarsen_yk_gensee_nickname=%s;expires = %s;domain=%s;path=/", nick.c_str(), e, d),
      Format512("_tarsen_website=2015;expires = %s;domain=%s;path=/", e, d),
      Format512("_tarsen_vq_gensee_nickname=%s;expires = %s;domain=%s;path=/", nick.c_str(), e, d),
      Format512("_tarsen_max_age=604800;expires = %s;domain=%s;path=/", e, d),
      Format512("_tarsen_user_name=%s;expires = %s;domain=%s;path=/", name.c_str(), e, d),
      Format512("_tarsen_logined_mills=%lld;expires = %s;domain=%s;path=/", static_cast<long long>(latestLoginMills), e,
                d),
  };
}

// Example: "/opt/vq/vqClient" gives the folder "/opt/vq/" and the command built from
// "/opt/vq/vqUpdate" plus " -auto". A path with no '/' gives the bare name "vqUpdate".
std::string AutoStartCommand(const std::string& programPath) {
  // The updater lies beside the client, whatever the client's own file is called.
  const size_t slash = programPath.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : programPath.substr(0, slash + 1);
  // Quoted as a Windows command line quotes: a quote in the folder's name must not end the path.
  return sys::QuotedCommandLineWord(folder + "vqUpdate") + " -auto";
}

// kNone when either quick-registration file is missing or the stored name differs. Otherwise the
// password that ReadQuickAccount returns decides between the two matches.
LocalAccountMatch MatchLocalAccount(const std::string& folder, const std::string& userName,
                                    const std::string& password) {
  std::string name, stored;
  if (!ReadQuickAccount(folder, name, stored) || name != userName) return LocalAccountMatch::kNone;
  return stored == password ? LocalAccountMatch::kSameNameAndPassword : LocalAccountMatch::kSameName;
}
