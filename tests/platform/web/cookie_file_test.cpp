// Reading the Netscape cookie file the login writes: fields, flags, comments and broken lines.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "platform/web/cookie_file.h"
#include "tests/support/temp_dir.h"

namespace {

using web::BrowserCookie;

TEST(CookieFile, ReadsEachFieldAndTheHttpOnlyMark) {
  // The leading dot of the domain is dropped while the second field still reads as TRUE, the blank
  // line is skipped, and "#HttpOnly_" marks the cookie instead of making the line a comment; the
  // value keeps its "=" and ";".
  const auto cookies = web::ParseNetscapeCookies(
      "# Netscape HTTP Cookie File\n"
      "\n"
      ".jilan.example\tTRUE\t/\tFALSE\t1893456000\tJSESSIONID\tabc123\r\n"
      "#HttpOnly_127.0.0.1\tFALSE\t/web\tTRUE\t0\ttoken\tv=1;x\n");
  ASSERT_EQ(cookies.size(), 2u);
  EXPECT_EQ(cookies[0].domain, "jilan.example");
  EXPECT_TRUE(cookies[0].includeSubdomains);
  EXPECT_EQ(cookies[0].path, "/");
  EXPECT_FALSE(cookies[0].secure);
  EXPECT_FALSE(cookies[0].httpOnly);
  EXPECT_EQ(cookies[0].expires, 1893456000);
  EXPECT_EQ(cookies[0].name, "JSESSIONID");
  EXPECT_EQ(cookies[0].value, "abc123") << "the CR of a CRLF line is not part of the value";
  EXPECT_EQ(cookies[1].domain, "127.0.0.1");
  EXPECT_FALSE(cookies[1].includeSubdomains);
  EXPECT_EQ(cookies[1].path, "/web");
  EXPECT_TRUE(cookies[1].secure);
  EXPECT_TRUE(cookies[1].httpOnly);
  EXPECT_EQ(cookies[1].expires, 0);
  EXPECT_EQ(cookies[1].value, "v=1;x");
}

TEST(CookieFile, SkipsLinesThatAreNotCookies) {
  struct Case {
    const char* line;
    const char* why;
  };
  // Each line must have exactly seven tab-separated fields, a domain that is more than a dot, a
  // name and a non-negative numeric expiry; a line starting with "#" is a comment even when it has
  // seven fields.
  const Case cases[] = {
      {"# a comment\ta\tb\tc\td\te\tf", "comment"},
      {"jilan.example\tTRUE\t/\tFALSE\t0\tname", "six fields"},
      {"jilan.example\tTRUE\t/\tFALSE\t0\tname\tvalue\textra", "eight fields"},
      {"jilan.example\tTRUE\t/\tFALSE\tsoon\tname\tvalue", "expiry not a number"},
      {"jilan.example\tTRUE\t/\tFALSE\t-5\tname\tvalue", "negative expiry"},
      {"\tTRUE\t/\tFALSE\t0\tname\tvalue", "no domain"},
      {".\tTRUE\t/\tFALSE\t0\tname\tvalue", "only a dot"},
      {"jilan.example\tTRUE\t/\tFALSE\t0\t\tvalue", "no name"},
  };
  for (const Case& c : cases) {
    // A good line follows each bad one, so the test also proves that a bad line is skipped without
    // stopping the reading.
    const std::string text = std::string(c.line) + "\nok.example\tFALSE\t/\tFALSE\t0\tkept\t1\n";
    const auto cookies = web::ParseNetscapeCookies(text);
    ASSERT_EQ(cookies.size(), 1u) << c.why;
    EXPECT_EQ(cookies[0].name, "kept") << c.why;
  }
}

// A path set in code comes first, then VQ_COOKIE_FILE, then vqClient/cookies.txt under
// XDG_DATA_HOME; setting an empty path falls back to the next source.
TEST(CookieFile, PathComesFromTheSettingTheEnvironmentOrTheDataFolder) {
  vqtest::TempDir dir;
  setenv("XDG_DATA_HOME", dir.path().c_str(), 1);
  unsetenv("VQ_COOKIE_FILE");
  web::SetCookieFilePath("");
  EXPECT_EQ(web::CookieFilePath(), dir.path() + "/vqClient/cookies.txt");
  EXPECT_TRUE(web::ReadCookieFile().empty()) << "a missing file is no cookies";
  setenv("VQ_COOKIE_FILE", dir.File("env.txt").c_str(), 1);
  EXPECT_EQ(web::CookieFilePath(), dir.File("env.txt"));
  web::SetCookieFilePath(dir.File("set.txt"));
  EXPECT_EQ(web::CookieFilePath(), dir.File("set.txt"));
  std::ofstream(dir.File("set.txt")) << "127.0.0.1\tFALSE\t/\tFALSE\t0\tsid\t42\n";
  const auto cookies = web::ReadCookieFile();
  ASSERT_EQ(cookies.size(), 1u);
  EXPECT_EQ(cookies[0].value, "42");
  // The set path and VQ_COOKIE_FILE are cleared so later tests get the data-folder path again.
  web::SetCookieFilePath("");
  unsetenv("VQ_COOKIE_FILE");
}

}  // namespace
