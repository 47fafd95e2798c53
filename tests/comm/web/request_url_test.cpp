// Addresses and signatures of every request type. The expected signatures are MD5 digests worked
// out independently of the client from the sign strings below and the default secrets.
#include <gtest/gtest.h>

#include "comm/web/WebRequestUrl.h"

namespace {

// One row per request type tested here: the values handed to the builder, the expected address and
// sign string, which settings member supplies the secret, and the expected sign. An empty
// signString and sign mark a type that is sent without a sign.
struct Case {
  WebRequestType type;
  std::vector<std::string> values;
  const char* address;     // without the sign
  const char* signString;  // without the secret; empty for unsigned types
  const char* secret;      // "140000", "180666" or "guest"
  const char* sign;
};

// Each sign string lists the parameter names in sorted order, each followed by its value. For
// example, the login's mya, ppp, appId and clientType become appId…clientType…mya…ppp…. Two rows
// here, REQ_LIVE_SCHEDULE and REQ_STOCK_ACCOUNTS, carry no sign, so their address must come back
// exactly as written.
const Case kCases[] = {
    {REQ_LOGIN,
     {"emhhbmd3ZWk4OA", "amlsYW4yMDI2"},
     "http://course.jilan.example/acct/dl?mya=emhhbmd3ZWk4OA&ppp=amlsYW4yMDI2&appId=140000&clientType=4",
     "appId140000clientType4myaemhhbmd3ZWk4OApppamlsYW4yMDI2",
     "140000",
     "55BE87C8136BCDA7AC06D9A116FD7375"},
    {REQ_LIVE_SCHEDULE, {}, "http://www.jilan.example/live/currentWeekLives", "", "", ""},
    {REQ_TEACHERS,
     {},
     "http://course.jilan.example/publicVod/listShortTeachers?teacherType=1&clientType=4&appId=140000",
     "appId140000clientType4teacherType1",
     "140000",
     "41954A4A6E7E103508832F7C98A790AA"},
    {REQ_HOT_COURSES,
     {},
     "http://course.jilan.example/publicVod/hotLatest?latestMills=0&clientType=4&appId=140000",
     "appId140000clientType4latestMills0",
     "140000",
     "F4BEAF070A632F5AF63BB1DAB6B1AA00"},
    {REQ_USER_CLAZZES,
     {"U20260001"},
     "http://msg.jilan.example/stock/clazz/getUserClazzes?userId=U20260001&clientType=4&appId=140000",
     "appId140000clientType4userIdU20260001",
     "140000",
     "C6BD26E0B660B42CDBCE8EA98496A063"},
    {REQ_CLAZZ_ACCOUNTS,
     {"12"},
     "http://msg.jilan.example/stock/clazz/getClazzAllStockAccounts?clazzId=12&clientType=4&appId=140000",
     "appId140000clazzId12clientType4",
     "140000",
     "B08BCAEF1083F31BC5AEDC457E016ACC"},
    {REQ_STOCK_ACCOUNTS,
     {"7,9"},
     "http://msg.jilan.example/v2/stock/clazz/getStockAccountsByStkAccounts?clientType=4&appId=140000&stkAccounts=7,9",
     "",
     "",
     ""},
    {REQ_OPINIONS,
     {},
     "http://quan.jilan.example/opinion/findLatestOpinions?latestPublishMills=0&latestUpdateMills=0&refreshType=1"
     "&clientType=4&appId=180666",
     "appId180666clientType4latestPublishMills0latestUpdateMills0refreshType1",
     "180666",
     "EE9B20DDAB46ACD87726493B1C4E02EC"},
    {REQ_GUEST_NUMBER,
     {},
     "http://open.jilan.example/v1/user/ykno.shtml?SecretId=10001",
     "SecretId10001",
     "guest",
     "5660236F1502DF620A47199E7F3503CA"},
    {REQ_VIDEO_LIST,
     {},
     "http://quan.jilan.example/video/qVideo/findByVideoByPageNo?pageNo=1&clientType=1&appId=180666",
     "appId180666clientType1pageNo1",
     "180666",
     "9789E22825F472D1593D604B079731E9"},
};

// RequestAddress takes its values as a braced list, so the vector is spread by its size. A case
// with more than two values would pass only its first two.
std::string Address(const WebApiSettings& s, const Case& c) {
  switch (c.values.size()) {
    case 0: return web::RequestAddress(s, c.type);
    case 1: return web::RequestAddress(s, c.type, {c.values[0]});
    default: return web::RequestAddress(s, c.type, {c.values[0], c.values[1]});
  }
}

// Dispatches on the value count in the same way as Address, so both builders see identical values
// for a case.
std::string SignStringOf(const WebApiSettings& s, const Case& c) {
  switch (c.values.size()) {
    case 0: return web::RequestSignString(s, c.type);
    case 1: return web::RequestSignString(s, c.type, {c.values[0]});
    default: return web::RequestSignString(s, c.type, {c.values[0], c.values[1]});
  }
}

}  // namespace

// Default settings are used, so the default secrets and hosts are what is being checked. For a
// signed case, the sign string is the expected sorted string plus the secret, and the address is
// the expected address with "&sign=" and the digest appended.
TEST(WebApiUrl, EveryTypeHasItsAddressSignStringAndSign) {
  const WebApiSettings s;
  for (const Case& c : kCases) {
    // Prints the request type when a check in this iteration fails, so a failure names its row.
    SCOPED_TRACE(c.type);
    // Maps the case's label to the settings member holding that secret. Any other label, including
    // the empty one of unsigned rows, gives an empty secret.
    const std::string secret = std::string(c.secret) == "140000"   ? s.secret140000
                               : std::string(c.secret) == "180666" ? s.secret180666
                               : std::string(c.secret) == "guest"  ? s.guestKey
                                                                   : std::string();
    // `*c.signString` is false only for an empty string. In that case the builder must return an
    // empty sign string rather than the bare secret.
    EXPECT_EQ(SignStringOf(s, c), *c.signString ? c.signString + secret : std::string());
    const std::string expected = *c.sign ? std::string(c.address) + "&sign=" + c.sign : std::string(c.address);
    EXPECT_EQ(Address(s, c), expected);
  }
}

// Names are compared as raw bytes, so "B" (0x42) comes before "a" (0x61), and "a" comes before
// "a2". Each value is appended exactly as it appears in the query: "%2F" is not decoded, and "a2="
// contributes its name with nothing after it. The secret "S" always goes last.
TEST(WebApiUrl, SignStringSortsNamesByBytesAndKeepsValuesAsTheyStand) {
  EXPECT_EQ(web::SignString("b=2&a=%2F&B=x&a2=", "S"),
            "B"
            "x"
            "a"
            "%2F"
            "a2"
            "b2"
            "S");
  // An empty query has no pairs, which leaves only the secret.
  EXPECT_EQ(web::SignString("", "S"), "S");
}

// A value carrying '&' and '=' is percent-encoded ("%26", "%3D"). It therefore stays inside
// clazzId and cannot add a userId parameter of its own.
TEST(WebApiUrl, ValuesFromOutsideCannotAddParameters) {
  const WebApiSettings s;
  const std::string address = web::RequestAddress(s, REQ_CLAZZ_ACCOUNTS, {"12&userId=1"});
  EXPECT_NE(address.find("clazzId=12%26userId%3D1&clientType=4"), std::string::npos) << address;
  // REQ_USER_CLAZZES needs one value. Called with none, the builder returns an empty address
  // instead of a partial one.
  EXPECT_EQ(web::RequestAddress(s, REQ_USER_CLAZZES), "") << "a missing value builds no address";
  // The failure code has no address at all.
  EXPECT_EQ(web::RequestAddress(s, REQ_TEACHERS_FAILED), "");
}

TEST(WebApiUrl, HostsMayCarryAPortAndAScheme) {
  WebApiSettings s;
  s.webHost = "127.0.0.1:8080";
  s.courseHost = "https://course.example:8443";
  EXPECT_EQ(web::RequestAddress(s, REQ_LIVE_SCHEDULE), "http://127.0.0.1:8080/live/currentWeekLives");
  // rfind with position 0 only matches at the start, so this is a prefix test on the built
  // address.
  EXPECT_EQ(web::RequestAddress(s, REQ_HOT_COURSES).rfind("https://course.example:8443/publicVod/hotLatest?", 0), 0u);
}

// Only the empty value after "vu=" is filled in. The parameters before and after it keep their
// order and values.
TEST(WebApiUrl, PlayerAddressTakesTheVideoIdAfterVu) {
  EXPECT_EQ(web::PlayerAddressFor("http://p/x?uu=u1&vu=&pu=p1&auto_play=1", "abc"),
            "http://p/x?uu=u1&vu=abc&pu=p1&auto_play=1");
}
