// The cookie store: what InternetSetCookieA keeps from the texts the login writes, and what later
// requests of the HTTP client carry to the plain HTTP stand-in (which echoes the Cookie header).
#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <ctime>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "platform/inet/cookie_store.h"
#include "platform/inet/http_client.h"
#include "tests/platform/sys/env_guard.h"
#include "tests/support/standin.h"
#include "tests/support/temp_dir.h"

namespace {

using inet::StoredCookie;

// Counts the times a file is put in place in its folder (renamed into it), as the store does with
// each write.
class ReplaceCounter {
 public:
  // The folder is watched rather than the file because each write renames a new file over the old
  // one, and a watch on the file would stay with the replaced one. The folder must already exist,
  // which is why the flood test sets a cookie before making this counter. The watch reports only
  // IN_MOVED_TO.
  explicit ReplaceCounter(const std::string& file) {
    const auto slash = file.rfind('/');
    name_ = file.substr(slash + 1);
    // With IN_NONBLOCK, read returns -1 once the queue is empty, so Count ends instead of waiting
    // for more events.
    fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    inotify_add_watch(fd_, file.substr(0, slash).c_str(), IN_MOVED_TO);
  }
  ~ReplaceCounter() { close(fd_); }
  // Drains every event queued so far and adds matches to count_, so the total counts every replace
  // since construction, however many times Count is called.
  int Count() {
    // Aligned so the records can be read in place through the cast below.
    alignas(inotify_event) char buffer[65536];
    for (ssize_t n; (n = read(fd_, buffer, sizeof buffer)) > 0;) {
      // Each record is the fixed header followed by len bytes of null-padded name, so stepping by
      // sizeof(inotify_event) + len reaches the next record. Events for other names in the folder
      // are skipped.
      for (char* at = buffer; at < buffer + n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(at);
        if (event->len > 0 && name_ == event->name) ++count_;
        at += sizeof(inotify_event) + event->len;
      }
    }
    return count_;
  }

 private:
  std::string name_;
  int fd_ = -1;
  int count_ = 0;
};

class CookieStore : public ::testing::Test {
 protected:
  // Each test gets its own file in a "jar" subfolder that does not exist yet, so the store must
  // create the folder on its first write.
  void SetUp() override { env.Set("VQ_COOKIE_FILE", folder.File("jar/cookies.txt")); }

  // Keyed by name alone: a later cookie with the same name but another domain or path overwrites
  // an earlier one here, so tests that keep same-named cookies read LoadCookies directly.
  std::map<std::string, StoredCookie> Stored() {
    std::map<std::string, StoredCookie> byName;
    for (const StoredCookie& c : inet::LoadCookies()) byName[c.name] = c;
    return byName;
  }

  vqtest::TempDir folder;
  vqtest::EnvGuard env;
};

// The expiry text as the login formats it: strftime "%A,%d-%b-%y %H:%M:%S", UTC, no zone.
std::string LoginExpiry(std::time_t t) {
  std::tm tm{};
  gmtime_r(&t, &tm);
  char text[64];
  std::strftime(text, sizeof text, "%A,%d-%b-%y %H:%M:%S", &tm);
  return text;
}

// One instant written in four forms must parse to the same seconds. The 2060 date is past the
// 32-bit range, so the result needs 64 bits. A text with no time of day, an unknown month or day,
// a word, or an empty string must be refused.
TEST_F(CookieStore, DatesInTheFormsCookiesUse) {
  struct Case {
    const char* text;
    std::int64_t seconds;  // -1: not a date
  };
  const Case cases[] = {
      {"Wednesday,06-Jan-16 10:00:00", 1452074400},  // the login's own form, seven days after 2015-12-30 10:00
      {"Wed, 06 Jan 2016 10:00:00 GMT", 1452074400},
      {"Wed Jan  6 10:00:00 2016", 1452074400},
      {" Wednesday, 06-Jan-2016 10:00:00 GMT", 1452074400},
      {"Thu, 01-Jan-1970 00:00:01 GMT", 1},
      {"Fri, 31 Dec 2060 23:59:59 GMT", 2871763199},
      {"tomorrow", -1},
      {"Wed, 32 Foo 2016 10:00:00", -1},
      {"Wed, 06 Jan 2016", -1},
      {"", -1},
  };
  for (const Case& c : cases) {
    std::int64_t t = 0;
    // On failure only the false result is checked; t is not compared.
    EXPECT_EQ(inet::ParseCookieDate(c.text, t), c.seconds >= 0) << c.text;
    if (c.seconds >= 0) {
      EXPECT_EQ(t, c.seconds) << c.text;
    }
  }
}

TEST_F(CookieStore, TheLoginCookiesReachTheWebHost) {
  vqtest::StandIn server{"http_basic.py"};
  ASSERT_TRUE(server.ok());
  const std::string webHost = "127.0.0.1:" + std::to_string(server.port());
  const std::string url = "http://" + webHost;
  // Seven days (604800 seconds) ahead, written in the login's own form.
  const std::string expiry = LoginExpiry(std::time(nullptr) + 604800);
  // These texts put spaces around "expires =" and a port in the domain. The store is expected to
  // accept both and keep the bare address as the domain.
  const std::vector<std::string> cookies = {
      "_tarsen_user_id=U20260001;expires = " + expiry + ";domain=" + webHost + ";path=/",
      "_tarsen_yk_gensee_nickname=vq10086;expires = " + expiry + ";domain=" + webHost + ";path=/",
      "_tarsen_website=2015;expires = " + expiry + ";domain=" + webHost + ";path=/",
      "_tarsen_vq_gensee_nickname=vq10086;expires = " + expiry + ";domain=" + webHost + ";path=/",
      "_tarsen_max_age=604800;expires = " + expiry + ";domain=" + webHost + ";path=/",
      "_tarsen_user_name=%E5%BC%A0%E4%BC%9F;expires = " + expiry + ";domain=" + webHost + ";path=/",
      "_tarsen_logined_mills=1767225600000;expires = " + expiry + ";domain=" + webHost + ";path=/",
  };
  // With a null name, the text carries name=value itself, followed by its attributes.
  for (const std::string& c : cookies) ASSERT_TRUE(InternetSetCookieA(url.c_str(), nullptr, c.c_str())) << c;

  // A new session must pick up the cookies the setter wrote to the file. The /cookies reply is the
  // Cookie header the request carried.
  inet::HttpFile page = inet::HttpSession().OpenUrl(url + "/cookies");
  ASSERT_TRUE(page.IsOpen()) << page.Error();
  std::string sent;
  ASSERT_TRUE(page.ReadAll(sent));
  for (const char* pair : {"_tarsen_user_id=U20260001", "_tarsen_yk_gensee_nickname=vq10086", "_tarsen_website=2015",
                           "_tarsen_vq_gensee_nickname=vq10086", "_tarsen_max_age=604800",
                           "_tarsen_user_name=%E5%BC%A0%E4%BC%9F", "_tarsen_logined_mills=1767225600000"}) {
    // Each pair is found as a substring, so the order in the header does not matter.
    EXPECT_NE(sent.find(pair), std::string::npos) << pair << " not in: " << sent;
  }
  const auto stored = Stored();
  ASSERT_EQ(stored.size(), 7u);
  const StoredCookie& id = stored.at("_tarsen_user_id");
  EXPECT_EQ(id.domain, "127.0.0.1");
  EXPECT_FALSE(id.includeSubdomains);  // an address is only itself
  EXPECT_EQ(id.path, "/");
  // Five seconds of slack cover the time between LoginExpiry and the store reading the clock.
  EXPECT_NEAR(static_cast<double>(id.expires), static_cast<double>(std::time(nullptr) + 604800), 5);

  struct stat st {};
  ASSERT_EQ(stat(inet::CookieStoreFile().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);  // the user's session is in it
}

TEST_F(CookieStore, WhatTheSetterKeeps) {
  struct Case {
    const char* url;
    const char* name;
    const char* data;
    bool ok;
    const char* domain;
    bool subdomains;
    const char* path;
  };
  // The default path is the URL path up to its last slash, so "/x/y/page.html" keeps "/x/y". A
  // leading dot in a domain attribute is dropped and subdomains are turned on. A port in the
  // attribute is dropped, and the host is lower-cased. Refused cases include a domain that does
  // not cover the host, a one-label suffix, another address or part of one, a tab or newline that
  // could start a new file line, a space in the name, no '=', a scheme other than http or https, a
  // URL with no scheme, and control characters in the default path.
  const Case cases[] = {
      {"http://www.jilan.example", "a", "1; path=/; max-age=604800", true, "www.jilan.example", false, "/"},
      {"http://www.jilan.example/x/y/page.html", nullptr, " b = 2 ; Secure", true, "www.jilan.example", false, "/x/y"},
      {"http://www.jilan.example", nullptr, "c=3;domain=.jilan.example;path=/", true, "jilan.example", true, "/"},
      {"https://WWW.Jilan.Example:8443/", nullptr, "d=4;domain=jilan.example:8443", true, "jilan.example", true, "/"},
      {"http://www.jilan.example", nullptr, "e=5;domain=other.example", false, "", false, ""},
      {"http://www.jilan.example", nullptr, "f=6;domain=example", false, "", false, ""},  // a bare suffix
      {"http://127.0.0.1:8080", nullptr, "g=7;domain=127.0.0.2", false, "", false, ""},
      {"http://127.0.0.1:8080", nullptr, "h=8;domain=0.0.1", false, "", false, ""},             // not above an address
      {"http://www.jilan.example", nullptr, "i=9\tjilan.example\tTRUE", false, "", false, ""},  // a line of its own
      {"http://www.jilan.example", nullptr, "j=10\n.evil.example", false, "", false, ""},
      {"http://www.jilan.example", "k l", "11", false, "", false, ""},
      {"http://www.jilan.example", nullptr, "no equals sign", false, "", false, ""},
      {"ftp://www.jilan.example", nullptr, "m=12", false, "", false, ""},
      {"www.jilan.example", nullptr, "n=13", false, "", false, ""},
      {"http://www.jilan.example/a\r=b/page", nullptr, "o=14", false, "", false, ""},  // its default path
      {"http://www.jilan.example/a\tb/page", nullptr, "p=15", false, "", false, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(InternetSetCookieA(c.url, c.name, c.data), c.ok) << c.data;
  }
  const auto stored = Stored();
  // Only the four accepted cases, a to d, are kept.
  ASSERT_EQ(stored.size(), 4u);
  for (const Case& c : cases) {
    if (!c.ok) continue;
    // Recovers the cookie name from the case. For example, " b = 2 ; Secure" loses its leading
    // space and is cut at the first space or '=', giving "b".
    std::string name = c.name ? c.name : c.data;
    name.erase(0, name.find_first_not_of(' '));
    name = name.substr(0, name.find_first_of(" ="));
    ASSERT_TRUE(stored.count(name)) << name;
    const StoredCookie& s = stored.at(name);
    EXPECT_EQ(s.domain, c.domain) << name;
    EXPECT_EQ(s.includeSubdomains, c.subdomains) << name;
    EXPECT_EQ(s.path, c.path) << name;
  }
  EXPECT_TRUE(stored.at("b").secure);
  EXPECT_EQ(stored.at("b").value, "2");
  EXPECT_NEAR(static_cast<double>(stored.at("a").expires), static_cast<double>(std::time(nullptr) + 604800), 5);
  EXPECT_EQ(stored.at("c").expires, 0);  // no expiry: for the session
}

// A cookie with the same name and path replaces the older one. A different path is a separate
// cookie. max-age=0 or an expiry in the past removes the match. After these seven calls, only the
// two "a" cookies remain: "a=2" at "/" first, then "a=3" at "/other".
TEST_F(CookieStore, NewerReplacesOlderAndPastTimesRemove) {
  const char* url = "http://www.jilan.example";
  ASSERT_TRUE(InternetSetCookieA(url, nullptr, "a=1;path=/"));
  ASSERT_TRUE(InternetSetCookieA(url, nullptr, "b=1;path=/"));
  ASSERT_TRUE(InternetSetCookieA(url, nullptr, "c=1;path=/"));
  ASSERT_TRUE(InternetSetCookieA(url, nullptr, "a=2;path=/"));
  ASSERT_TRUE(InternetSetCookieA(url, nullptr, "a=3;path=/other"));  // another path: another cookie
  ASSERT_TRUE(InternetSetCookieA(url, nullptr, "b=x;path=/;max-age=0"));
  ASSERT_TRUE(InternetSetCookieA(url, nullptr, "c=x;path=/;expires=Thu, 01-Jan-1970 00:00:01 GMT"));
  const auto all = inet::LoadCookies();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].name + "=" + all[0].value + all[0].path, "a=2/");
  EXPECT_EQ(all[1].name + "=" + all[1].value + all[1].path, "a=3/other");
}

TEST_F(CookieStore, RequestsSendOnlyWhatMatchesAndKeepWhatServersSet) {
  vqtest::StandIn server{"http_basic.py"};
  ASSERT_TRUE(server.ok());
  const std::string url = "http://127.0.0.1:" + std::to_string(server.port());
  ASSERT_TRUE(InternetSetCookieA(url.c_str(), "plain", "1; path=/"));
  ASSERT_TRUE(InternetSetCookieA(url.c_str(), "deep", "1; path=/only/here"));           // another path
  ASSERT_TRUE(InternetSetCookieA("http://www.jilan.example", "foreign", "1; path=/"));  // another host
  // A line already expired in the file (left by an earlier run) goes nowhere.
  { std::ofstream(inet::CookieStoreFile(), std::ios::app) << "127.0.0.1\tFALSE\t/\tFALSE\t1000\tstale\t1\n"; }

  inet::HttpSession session;
  {
    inet::HttpFile set =
        session.OpenUrl(url + "/set-cookie?c=sid%3Dabc%3B%20Path%3D%2F%3B%20Max-Age%3D3600&c=gone%3D1");
    ASSERT_TRUE(set.IsOpen());
  }
  inet::HttpFile page = session.OpenUrl(url + "/cookies");
  ASSERT_TRUE(page.IsOpen());
  std::string sent;
  ASSERT_TRUE(page.ReadAll(sent));
  EXPECT_NE(sent.find("plain=1"), std::string::npos) << sent;
  EXPECT_NE(sent.find("sid=abc"), std::string::npos) << sent;
  // "gone" has no expiry, so it lives for the session and is still sent.
  EXPECT_NE(sent.find("gone=1"), std::string::npos) << sent;
  for (const char* absent : {"deep=", "foreign=", "stale="}) {
    EXPECT_EQ(sent.find(absent), std::string::npos) << absent << " in: " << sent;
  }
  const auto stored = Stored();
  ASSERT_TRUE(stored.count("sid"));
  EXPECT_EQ(stored.at("sid").domain, "127.0.0.1");
  // The expired line is neither sent nor returned by LoadCookies.
  EXPECT_FALSE(stored.count("stale"));
}

// Anyone on the path of a plain http reply can add headers to it: a flood of cookies costs one
// write of the store, keeps the reply's first 50, and the request's deadline holds.
TEST_F(CookieStore, ASetCookieFloodIsCappedAndWrittenOnce) {
  vqtest::StandIn server{"http_basic.py"};
  ASSERT_TRUE(server.ok());
  const std::string url = "http://127.0.0.1:" + std::to_string(server.port());
  // This write also creates the folder the counter watches. Making the counter afterwards keeps
  // this write out of the count.
  ASSERT_TRUE(InternetSetCookieA(url.c_str(), nullptr, "before=1; path=/"));  // makes the folder
  ReplaceCounter writes(inet::CookieStoreFile());
  inet::HttpOptions options;
  options.deadlineMs = 4000;
  const auto start = std::chrono::steady_clock::now();
  inet::HttpFile file = inet::HttpSession(options).OpenUrl(url + "/cookie-flood?n=1500&size=100");
  const auto took = std::chrono::steady_clock::now() - start;
  ASSERT_TRUE(file.IsOpen()) << file.Error();
  std::string body;
  EXPECT_TRUE(file.ReadAll(body));
  EXPECT_LT(took, std::chrono::milliseconds(options.deadlineMs));
  EXPECT_EQ(writes.Count(), 1);
  const auto stored = Stored();
  // Only the first kMaxCookiesPerReply of the reply are kept, f0 up to f49, plus the earlier one.
  EXPECT_EQ(stored.size(), 1 + inet::kMaxCookiesPerReply);
  EXPECT_TRUE(stored.count("before"));
  EXPECT_TRUE(stored.count("f0"));
  EXPECT_TRUE(stored.count("f49"));
  EXPECT_FALSE(stored.count("f50"));
}

TEST_F(CookieStore, TheStoreKeepsTheBrowsersLimits) {
  // A name and value past 4096 bytes is refused; one at the limit is kept.
  EXPECT_TRUE(InternetSetCookieA("http://big.jilan.example", "big", std::string(4093, 'v').c_str()));
  EXPECT_FALSE(InternetSetCookieA("http://big.jilan.example", "big", std::string(4094, 'v').c_str()));
  ASSERT_TRUE(InternetSetCookieA("http://big.jilan.example", "big", "gone; max-age=0"));

  // One host past its limit keeps its newest; a host's cookies do not push out another's.
  std::vector<std::string> many;
  // Names h0 to h(limit + 19) on one host. The oldest twenty, h0 to h19, must be pushed out while
  // the return value still counts every cookie accepted.
  for (std::size_t i = 0; i < inet::kMaxCookiesPerHost + 20; ++i) many.push_back("h" + std::to_string(i) + "=1");
  ASSERT_TRUE(InternetSetCookieA("http://other.jilan.example", nullptr, "other=1"));
  EXPECT_EQ(inet::StoreSetCookies("http://www.jilan.example", many), many.size());
  auto stored = Stored();
  EXPECT_EQ(stored.size(), inet::kMaxCookiesPerHost + 1);
  EXPECT_TRUE(stored.count("other"));
  EXPECT_FALSE(stored.count("h19"));
  EXPECT_TRUE(stored.count("h20"));

  // The store past its limit drops the cookies set longest ago, whichever their host.
  for (int host = 0; host < 20; ++host) {
    std::vector<std::string> cookies;
    for (std::size_t i = 0; i < 160; ++i) cookies.push_back("s" + std::to_string(i) + "=1");
    inet::StoreSetCookies("http://host" + std::to_string(host) + ".jilan.example", cookies);
  }
  const auto all = inet::LoadCookies();
  ASSERT_EQ(all.size(), inet::kMaxStoredCookies);
  EXPECT_EQ(all.front().domain, "host1.jilan.example");
  EXPECT_EQ(all.back().domain, "host19.jilan.example");
}

TEST_F(CookieStore, AnExpiryPastTheLastDateIsCappedNotWrapped) {
  const std::time_t now = std::time(nullptr);
  struct Case {
    const char* attributes;
    std::int64_t expires;
  };
  // Every Max-Age or expiry that would land past kLastExpiry, including INT64_MAX plus now, which
  // would overflow, or a number too large for 64 bits, is clamped to kLastExpiry. StoreSetCookie
  // takes now explicitly, so the expected values are exact.
  const Case cases[] = {
      {"Max-Age=9223372036854775807", inet::kLastExpiry},           {"Max-Age=9000000000000000000", inet::kLastExpiry},
      {"Max-Age=99999999999999999999999", inet::kLastExpiry},       {"Max-Age=3600", now + 3600},
      {"expires=Fri, 31 Dec 9999 23:59:59 GMT", inet::kLastExpiry},
  };
  for (const Case& c : cases) {
    const std::string url = "http://www.jilan.example";
    // Resets sid each round, so the second call must replace an existing cookie rather than add a
    // new one.
    ASSERT_TRUE(inet::StoreSetCookie(url, "sid=old; path=/", now));
    ASSERT_TRUE(inet::StoreSetCookie(url, std::string("sid=new; path=/; ") + c.attributes, now)) << c.attributes;
    const auto stored = Stored();
    ASSERT_TRUE(stored.count("sid")) << c.attributes;
    EXPECT_EQ(stored.at("sid").value, "new") << c.attributes;
    EXPECT_EQ(stored.at("sid").expires, c.expires) << c.attributes;
  }
  // The most negative Max-Age must remove the cookie, not wrap around into a far-future expiry.
  ASSERT_TRUE(inet::StoreSetCookie("http://www.jilan.example", "sid=x; path=/; Max-Age=-9223372036854775808", now));
  EXPECT_FALSE(Stored().count("sid"));
}

TEST_F(CookieStore, WritersAtOnceLoseNothing) {
  std::vector<std::thread> writers;
  writers.reserve(6);
  // Six threads each set 15 cookies with distinct names. A write that overwrote another thread's
  // would leave fewer than 90. The setter's results are not checked; only the final count is.
  for (int t = 0; t < 6; ++t) {
    writers.emplace_back([t] {
      for (int i = 0; i < 15; ++i) {
        const std::string c = "t" + std::to_string(t) + "_" + std::to_string(i) + "=v; path=/";
        InternetSetCookieA("http://www.jilan.example", nullptr, c.c_str());
      }
    });
  }
  for (auto& w : writers) w.join();
  EXPECT_EQ(inet::LoadCookies().size(), 90u);
}

}  // namespace
