// The login's pure steps: what a typed account may be, the login's encoding, the replies, the
// cookies and the start-at-log-on command.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "comm/web/FixedText.h"
#include "comm/web/WebApiSettings.h"
#include "comm/web/WebRequestUrl.h"
#include "platform/sys/shell_link.h"
#include "session/SessionInfo.h"
#include "session/ShellSettings.h"
#include "shell/LoginLogic.h"
#include "tests/support/temp_dir.h"

namespace {

// Replies arrive as UTF-8; this file's plain literals are GBK.
std::string U8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

// The cue texts shown in empty entry boxes: passing one of them as the user or the password counts
// as empty, as the first two cases show.
const char* const kUserCue = "请输入您的手机号码/用户名";
const char* const kPasswordCue = "请输入密码";

struct AccountCase {
  std::string user, password, message;
};

// Each case holds the expected message, and empty means accepted. Emptiness is checked first, then
// the name's length (6 to 16 bytes), then the password's (6 to 30), so a 6-byte name with a
// 31-byte password fails on the password. Lengths count GBK bytes: four Chinese characters are 8
// bytes and pass, two are 4 and fail.
TEST(TypedAccount, LengthsAndCuesAreCheckedInOrder) {
  const AccountCase cases[] = {
      {kUserCue, "secret1", "账号或密码不能为空!"},
      {"zhangwei88", kPasswordCue, "账号或密码不能为空!"},
      {"abcde", "secret1", "用户名长度为6-16位！"},
      {"abcdef", "secret1", ""},
      {std::string(16, 'a'), std::string(30, 'p'), ""},
      {std::string(17, 'a'), "secret1", "用户名长度为6-16位！"},
      {"abcdef", std::string(31, 'p'), "密码长度为6-30位！"},
      {"abcdef", "12345", "密码长度为6-30位！"},
      {"张伟八八", "secret1", ""},  // 8 bytes of GBK: lengths count bytes
      {"张伟", "secret1", "用户名长度为6-16位！"},
  };
  for (const AccountCase& c : cases)
    EXPECT_EQ(CheckTypedAccount(c.user, c.password, kUserCue, kPasswordCue), c.message)
        << c.user << " / " << c.password;
}

TEST(LoginEncoding, Base64HasNoPaddingAndGoesUnencodedIntoTheSignedAddress) {
  // Seven bytes are 56 bits, spread over ten six-bit characters with the trailing '=' padding
  // dropped.
  EXPECT_EQ(LoginBase64("zhangwe"), "emhhbmd3ZQ");  // seven bytes: ten characters, no "="
  EXPECT_EQ(LoginBase64("zhangwe").size(), 10u);
  EXPECT_EQ(LoginBase64("ab?"), "YWI/");
  WebApiSettings settings;
  settings.courseHost = "127.0.0.1:8080";
  // The name and password go in base64 as mya and ppp, followed by fixed appId and clientType
  // values and a sign. The sign depends on the secret, so only the prefix and the sign's
  // 32-character length are checked.
  const std::string address = LoginAddress(settings, "zhangwei88", "jilan2026");
  EXPECT_EQ(address.rfind(
                "http://127.0.0.1:8080/acct/dl?mya=emhhbmd3ZWk4OA&ppp=amlsYW4yMDI2&appId=140000&clientType=4&sign=", 0),
            0u)
      << address;
  // The sign runs to the end, so its length is the size minus the position of "&sign=" minus that
  // marker's six characters.
  EXPECT_EQ(address.size() - address.find("&sign=") - 6, 32u);
}

// The reply's JSON fields are copied into the struct, with text converted from UTF-8 to GBK. A
// body that is not JSON, or an empty one, reads as failure.
TEST(LoginReplies, AcceptedReplyFieldsAndUnreadableText) {
  LoginReply r;
  ASSERT_TRUE(ReadLoginReply(
      U8(u8R"({"status":1,"msg":"登录成功","result":{"userNo":10086,"displayName":"张伟","userId":"U20260001",)"
         u8R"("fastRegAddGroupQQLink":"http://q/1","latestLoginMills":1451469600000,)"
         u8R"("stkAccount":500123,"stkAccountGroup":3}})"),
      r));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.userNo, 10086);
  EXPECT_EQ(r.displayName, "张伟");  // GBK after reading
  EXPECT_EQ(r.userId, "U20260001");
  EXPECT_EQ(r.latestLoginMills, 1451469600000LL);
  EXPECT_EQ(r.stkAccount, 500123);
  EXPECT_EQ(r.stkAccountGroup, 3);
  EXPECT_FALSE(ReadLoginReply("<html>502 Bad Gateway</html>", r));
  EXPECT_FALSE(ReadLoginReply("", r));
  GuestReply g;
  ASSERT_TRUE(ReadGuestReply(U8(u8R"({"status":1,"msg":"ok","result":"游客00042"})"), g));
  EXPECT_EQ(g.nickName, "游客00042");
  EXPECT_FALSE(ReadGuestReply("{", g));
}

TEST(Cookies, ExpiryIsSevenDaysLaterInEnglishWithoutAZone) {
  std::tm tm{};
  // tm_year counts from 1900 and tm_mon from 0, so 115 and 11 give 2015-12-30. Seven days later is
  // 2016-01-06, a Wednesday, written with the full weekday, a two-digit year and no time zone.
  tm.tm_year = 115;
  tm.tm_mon = 11;
  tm.tm_mday = 30;
  tm.tm_hour = 10;
  const std::time_t at = timegm(&tm);  // 2015-12-30 10:00:00 UTC
  EXPECT_EQ(CookieExpiry(at), "Wednesday,06-Jan-16 10:00:00");
}

// Seven cookies in a fixed order share one tail of expiry, domain and path. The display name is
// percent-encoded from UTF-8 with the space as '+'. The max age 604800 is seven days in seconds,
// and the login time is the milliseconds passed in.
TEST(Cookies, SevenCookiesInOrderWithTheSessionValues) {
  SessionInfo s;
  web::CopyText(s.m_szUserId, "U20260001");
  web::CopyText(s.m_szNickName, "vq10086");
  web::CopyText(s.m_szDisplayName, "张伟 Z");
  std::tm tm{};
  tm.tm_year = 115;
  tm.tm_mon = 11;
  tm.tm_mday = 30;
  tm.tm_hour = 10;
  const auto cookies = SessionCookies(s, 1451469600123LL, "www.jilan.example", timegm(&tm));
  const std::string tail = ";expires = Wednesday,06-Jan-16 10:00:00;domain=www.jilan.example;path=/";
  ASSERT_EQ(cookies.size(), 7u);
  EXPECT_EQ(cookies[0], "_tarsen_user_id=U20260001" + tail);
  EXPECT_EQ(cookies[1], "_tarsen_yk_gensee_nickname=vq10086" + tail);
  EXPECT_EQ(cookies[2], "_tarsen_website=2015" + tail);
  EXPECT_EQ(cookies[3], "_tarsen_vq_gensee_nickname=vq10086" + tail);
  EXPECT_EQ(cookies[4], "_tarsen_max_age=604800" + tail);
  EXPECT_EQ(cookies[5], "_tarsen_user_name=%E5%BC%A0%E4%BC%9F+Z" + tail);
  EXPECT_EQ(cookies[6], "_tarsen_logined_mills=1451469600123" + tail);
}

// The user id comes from the login reply: a ';' or a line break in it ends the value there, and
// adds no domain, path or expiry of the reply's to the cookie.
TEST(Cookies, AReplysTextAddsNoAttribute) {
  SessionInfo s;
  web::CopyText(s.m_szNickName, "vq1;path=/x");
  const std::string tail = ";expires = Wednesday,06-Jan-16 10:00:00;domain=www.jilan.example;path=/";
  // Each id is cut at its first ';' or line break, so the cookie keeps only U1 and the normal
  // tail. The nickname is cut at its ';' the same way.
  for (const char* id : {"U1;domain=evil.example;path=/", "U1\r\nSet-Cookie: a=1", "U1\n;max-age=0"}) {
    SCOPED_TRACE(id);
    web::CopyText(s.m_szUserId, id);
    const auto cookies = SessionCookies(s, 1, "www.jilan.example", 1451469600);
    ASSERT_EQ(cookies.size(), 7u);
    EXPECT_EQ(cookies[0], "_tarsen_user_id=U1" + tail);
    EXPECT_EQ(cookies[1], "_tarsen_yk_gensee_nickname=vq1" + tail);
  }
}

// The command names vqUpdate in the client's own folder whatever the client file is called, quoted
// and followed by -auto. For folders holding a quote, a backslash before a quote or a trailing
// backslash, splitting the command back into words must still give the updater's full path and
// -auto.
TEST(StartAtLogOn, TheUpdaterBesideTheClientWithTheFlag) {
  EXPECT_EQ(AutoStartCommand("/opt/vq/vqClient"), "\"/opt/vq/vqUpdate\" -auto");
  EXPECT_EQ(AutoStartCommand("/opt/vq/vqClient-renamed"), "\"/opt/vq/vqUpdate\" -auto");
  EXPECT_EQ(AutoStartCommand("/home/a/vqClient dir/vqClient"), "\"/home/a/vqClient dir/vqUpdate\" -auto");
  // A quote in the folder's name stays inside the program's path.
  for (const std::string folder : {"/opt/a\"b/", "/opt/q\"/", "/opt/back\\\"/", "/opt/end\\/"})
    EXPECT_EQ(sys::SplitCommandLine(AutoStartCommand(folder + "vqClient")),
              (std::vector<std::string>{folder + "vqUpdate", "-auto"}))
        << folder;
}

}  // namespace

namespace {

// Sets an environment variable for one scope.
class EnvironmentValue {
 public:
  // setenv overwrites any value, and the destructor unsets the name rather than restoring an
  // earlier one. name_ keeps only the pointer, so the name must outlive the object, as the string
  // literals here do.
  EnvironmentValue(const char* name, const char* value) : name_(name) { setenv(name, value, 1); }
  ~EnvironmentValue() { unsetenv(name_); }
  EnvironmentValue(const EnvironmentValue&) = delete;
  EnvironmentValue& operator=(const EnvironmentValue&) = delete;

 private:
  const char* name_;
};

// The environment overrides config.ini, which overrides the built-in values. A missing file gives
// the same values as a default WebApiSettings.
TEST(ProgramSettings, TheWebApiSecretsComeFromConfigIniAndTheEnvironmentWithTheBuiltInsLast) {
  vqtest::TempDir dir;
  const std::string ini = dir.File("config.ini");
  std::ofstream(ini) << "[web]\nsecret140000=11111111111111111111111111111111\n"
                        "secret180666=22222222222222222222222222222222\nguestkey=GuestKeyFromTheFile0000000000000\n";
  const auto load = [](const std::string& path) {
    ShellSettings shell;
    WebApiSettings web;
    LoadProgramSettings(path, shell, web);
    return web;
  };
  const auto secrets = [](const WebApiSettings& web) {
    return std::vector<std::string>{web.secret140000, web.secret180666, web.guestKey};
  };
  const WebApiSettings fromFile = load(ini);
  EXPECT_EQ(secrets(fromFile),
            (std::vector<std::string>{"11111111111111111111111111111111", "22222222222222222222222222222222",
                                      "GuestKeyFromTheFile0000000000000"}));
  // The login is signed with it.
  const std::string sign = web::RequestSignString(fromFile, REQ_LOGIN, {LoginBase64("zhangwei88"), LoginBase64("x")});
  // The sign string ends with the 140000 secret read from the file, so the login is signed with
  // that secret.
  EXPECT_EQ(sign.substr(sign.size() - 32), fromFile.secret140000);
  {
    EnvironmentValue a("VQ_WEB_SECRET_140000", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa");
    EnvironmentValue g("VQ_WEB_GUEST_KEY", "GuestKeyFromTheEnvironment000000");
    EXPECT_EQ(secrets(load(ini)),
              (std::vector<std::string>{"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", "22222222222222222222222222222222",
                                        "GuestKeyFromTheEnvironment000000"}));
  }
  EXPECT_EQ(secrets(load(dir.File("missing.ini"))), secrets(WebApiSettings{}));
}

}  // namespace
