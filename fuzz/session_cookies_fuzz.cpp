// libFuzzer target for the web site's cookies of a login: the login reply's text read as the
// login dialog reads it, its names copied into the session's fields as the dialog copies them,
// and the seven cookies made from them. A reply's texts are the cookies' values only: each cookie
// is its name, one value and the dialog's own expiry, domain and path, whatever the reply holds.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "comm/web/FixedText.h"
#include "fuzz/FuzzSupport.h"
#include "session/SessionInfo.h"
#include "shell/LoginLogic.h"

namespace {

constexpr std::time_t kNow = 1765958400;  // 2025-12-17 08:00 UTC
const char* const kNames[] = {
    "_tarsen_user_id", "_tarsen_yk_gensee_nickname", "_tarsen_website",      "_tarsen_vq_gensee_nickname",
    "_tarsen_max_age", "_tarsen_user_name",          "_tarsen_logined_mills"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > (1u << 20)) return 0;
  LoginReply reply;
  if (!ReadLoginReply(std::string(reinterpret_cast<const char*>(data), size), reply) || reply.status != 1) return 0;
  SessionInfo session;
  web::CopyText(session.m_szNickName, "vq" + std::to_string(reply.userNo));
  web::CopyText(session.m_szDisplayName, reply.displayName);
  web::CopyText(session.m_szUserId, reply.userId);
  web::CopyText(session.m_szQQGroupLink, reply.groupLink);
  const std::vector<std::string> cookies = SessionCookies(session, reply.latestLoginMills, "jilan.example", kNow);
  fuzz::Check(cookies.size() == 7, "seven cookies");
  const std::string attributes = ";expires = " + CookieExpiry(kNow) + ";domain=jilan.example;path=/";
  for (std::size_t i = 0; i < cookies.size(); ++i) {
    const std::string& c = cookies[i];
    const std::string name = std::string(kNames[i]) + "=";
    fuzz::Check(c.compare(0, name.size(), name) == 0, "the cookie's name");
    fuzz::Check(c.size() >= name.size() + attributes.size() &&
                    c.compare(c.size() - attributes.size(), attributes.size(), attributes) == 0,
                "the dialog's expiry, domain and path");
    const std::string value = c.substr(name.size(), c.size() - name.size() - attributes.size());
    fuzz::Check(value.find_first_of(";\r\n", 0) == std::string::npos && value.find('\0') == std::string::npos,
                "one value, no attribute of the reply's");
  }
  return 0;
}
