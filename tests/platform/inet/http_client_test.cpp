// The HTTP client against the plain HTTP stand-in: what goes out (agent, version, cache headers,
// body), statuses, bodies large and cut short, time-outs and unreachable peers.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/inet/http_client.h"
#include "tests/platform/inet/http_test_util.h"
#include "tests/support/mapped.h"
#include "tests/support/standin.h"

namespace {

using inet::HttpFile;
using inet::HttpOptions;
using inet::HttpSession;
using vqtest::BodyPattern;
using vqtest::UnusedLoopbackPort;

// Options every test starts from: one second each for connect, send and receive, and
// connectRetries of 1, so failing cases end quickly; the timing windows below are measured against
// this one-second receive limit.
HttpOptions Quick() {
  HttpOptions o;
  o.connectTimeoutMs = o.sendTimeoutMs = o.receiveTimeoutMs = 1000;
  o.connectRetries = 1;
  return o;
}

class HttpClient : public ::testing::Test {
 protected:
  vqtest::StandIn server{"http_basic.py"};
  std::string Url(const std::string& path) const {
    return inet::UrlForHost("127.0.0.1:" + std::to_string(server.port()), path);
  }
};

TEST_F(HttpClient, GetSendsTheAgentAndNoCacheAndReturnsTheBody) {
  HttpOptions o = Quick();
  o.agent = "Microsoft Internet Explorer";
  HttpFile file = HttpSession(o).OpenUrl(Url("/text?body=hello"));
  ASSERT_TRUE(file.IsOpen()) << file.Error();
  EXPECT_EQ(file.Status(), 200);
  std::string body;
  EXPECT_TRUE(file.ReadAll(body));
  EXPECT_EQ(body, "hello");
  EXPECT_EQ(file.Error(), 0);

  // Exactly one request record is expected, so no retry or second request went out for this open.
  const auto requests = server.WaitForRecords("request", 1);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0]["method"].asString(), "GET");
  EXPECT_EQ(requests[0]["path"].asString(), "/text?body=hello");
  EXPECT_EQ(requests[0]["version"].asString(), "HTTP/1.1");
  EXPECT_EQ(requests[0]["agent"].asString(), "Microsoft Internet Explorer");
  EXPECT_EQ(requests[0]["cache_control"].asString(), "no-cache");
  EXPECT_EQ(requests[0]["pragma"].asString(), "no-cache");
}

// The process starts without libcurl (nor its TLS and Kerberos libraries); the first request
// loads it, on whichever thread makes it, and works.
TEST_F(HttpClient, TheFirstRequestLoadsTheLibraryLate) {
  EXPECT_FALSE(vqtest::Mapped("/libcurl.so"));
  std::string body;
  std::thread requester([&] {
    HttpFile file = HttpSession(Quick()).OpenUrl(Url("/text?body=late"));
    // A failed open leaves body empty and the EXPECT_EQ after join reports it, so nothing inside
    // the thread needs to assert.
    if (file.IsOpen()) file.ReadAll(body);
  });
  requester.join();
  EXPECT_EQ(body, "late");
  EXPECT_TRUE(vqtest::Mapped("/libcurl.so"));
}

TEST_F(HttpClient, ErrorStatusesOpenWithTheirStatus) {
  // IsOpen means a reply with a status arrived, not that it succeeded; 204 is a success with no
  // body.
  for (int code : {404, 400, 500, 204}) {
    HttpFile file = HttpSession(Quick()).OpenUrl(Url("/status/" + std::to_string(code)));
    ASSERT_TRUE(file.IsOpen()) << code;
    EXPECT_EQ(file.Status(), code);
  }
}

TEST_F(HttpClient, PostHttp10SendsTheFormBody) {
  HttpOptions o = Quick();
  o.agent = "Fist POST";
  o.version = inet::HttpVersion::k10;
  inet::HttpRequest request;
  request.method = "POST";
  request.url = Url("/echo");
  request.body = "a=1&b=%E4%B8%AD";
  request.headers = {"Content-Type: application/x-www-form-urlencoded"};
  HttpFile file = HttpSession(o).Open(request);
  ASSERT_TRUE(file.IsOpen()) << file.Error();
  std::string body;
  EXPECT_TRUE(file.ReadAll(body));
  EXPECT_EQ(body, request.body);
  const auto r = server.WaitForRecords("request", 1).at(0);
  EXPECT_EQ(r["method"].asString(), "POST");
  EXPECT_EQ(r["version"].asString(), "HTTP/1.0");
  EXPECT_EQ(r["agent"].asString(), "Fist POST");
  EXPECT_EQ(r["content_type"].asString(), "application/x-www-form-urlencoded");
  EXPECT_EQ(r["body"].asString(), request.body);
}

TEST_F(HttpClient, LargeBodyComesWholeInFullPieces) {
  // Larger than what is buffered before the transfer pauses for the reader.
  const size_t n = 1500000;
  HttpFile file = HttpSession(Quick()).OpenUrl(Url("/large?n=" + std::to_string(n)));
  ASSERT_TRUE(file.IsOpen());
  std::string body;
  // With 1023-byte pieces, 1500000 is 1466 full pieces of 1023 (1499718 bytes) plus a last one of
  // 282.
  char buf[1023];
  long got;
  while ((got = file.Read(buf, sizeof buf)) > 0) {
    // While at least 1023 bytes remain (body.size() + 1023 <= n), each Read must fill the buffer:
    // the first 1466 reads must return 1023, and only the 1467th, with 1499718 bytes already held,
    // may return 282. This shows a pause in the transfer never surfaces as a short piece.
    if (body.size() + sizeof buf <= n) {
      ASSERT_EQ(got, 1023) << "a piece before the end is full";
    }
    body.append(buf, static_cast<size_t>(got));
  }
  // Read returns 0 at the end of the body and -1 on failure, as in the tests below; the loop stops
  // on either, so this tells a clean end from an error.
  EXPECT_EQ(got, 0);
  EXPECT_EQ(body.size(), n);
  EXPECT_TRUE(body == BodyPattern(n));
}

TEST_F(HttpClient, BodyCutShortIsAFailureNotAnEnd) {
  // The reply ends after 3000 pattern bytes: ReadAll reports failure with kErrorConnectionAborted,
  // yet body keeps all 3000, so a cut reply is never taken for a whole one and what came is not
  // dropped.
  HttpFile file = HttpSession(Quick()).OpenUrl(Url("/cut?n=3000"));
  ASSERT_TRUE(file.IsOpen());
  std::string body;
  EXPECT_FALSE(file.ReadAll(body));
  EXPECT_EQ(file.Error(), inet::kErrorConnectionAborted);
  EXPECT_EQ(body, BodyPattern(3000));
}

TEST_F(HttpClient, SlowReplyTimesOutAfterTheReceiveTimeOut) {
  const auto start = std::chrono::steady_clock::now();
  HttpFile file = HttpSession(Quick()).OpenUrl(Url("/slow?ms=3000"));
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_FALSE(file.IsOpen());
  EXPECT_EQ(file.Error(), inet::kErrorTimeout);
  EXPECT_EQ(file.Status(), 0);
  EXPECT_LT(took, std::chrono::milliseconds(2500));
  EXPECT_GE(took, std::chrono::milliseconds(950));
}

// 100 bytes, then a 3000 ms stall: the first Read returns just those 100 though 1000 were asked
// for, and the next gives -1 with kErrorTimeout.
TEST_F(HttpClient, PauseInsideTheBodyTimesOutAndKeepsWhatCame) {
  HttpFile file = HttpSession(Quick()).OpenUrl(Url("/stall?n=100&ms=3000"));
  ASSERT_TRUE(file.IsOpen());
  char buf[1000];
  EXPECT_EQ(file.Read(buf, sizeof buf), 100);
  EXPECT_EQ(std::string(buf, 100), BodyPattern(100));
  EXPECT_EQ(file.Read(buf, sizeof buf), -1);
  EXPECT_EQ(file.Error(), inet::kErrorTimeout);
}

// 8 bytes 200 ms apart take about 1.6 s, past the 1000 ms limit, yet no gap reaches it, so the
// limit must restart with each arrival.
TEST_F(HttpClient, ReceiveTimeOutIsAPauseNotATotal) {
  // The body takes longer than the time-out in all, but never pauses that long.
  HttpFile file = HttpSession(Quick()).OpenUrl(Url("/drip?n=8&ms=200"));
  ASSERT_TRUE(file.IsOpen());
  std::string body;
  EXPECT_TRUE(file.ReadAll(body)) << file.Error();
  EXPECT_EQ(body, BodyPattern(8));
}

TEST_F(HttpClient, RedirectsAreFollowed) {
  // The target's ? and = are escaped so they belong to the to= value; the client follows to
  // /text?body=there and reports that reply's 200 and body.
  HttpFile file = HttpSession(Quick()).OpenUrl(Url("/redirect?to=/text%3Fbody%3Dthere"));
  ASSERT_TRUE(file.IsOpen());
  EXPECT_EQ(file.Status(), 200);
  std::string body;
  file.ReadAll(body);
  EXPECT_EQ(body, "there");
}

// A cap of 100000 is tried three ways: one byte over with the size given up front, an endless
// reply with no size given, and exactly 100000, which succeeds, so the cap is inclusive.
TEST_F(HttpClient, ABodyPastTheCapFails) {
  HttpOptions o = Quick();
  o.maxBodyBytes = 100000;
  // Announced larger: the open fails before any of it is read.
  HttpFile announced = HttpSession(o).OpenUrl(Url("/large?n=100001"));
  EXPECT_FALSE(announced.IsOpen());
  EXPECT_EQ(announced.Error(), inet::kErrorReplyTooLarge);
  // Not announced, and endless: the read fails once the cap is passed.
  HttpFile endless = HttpSession(o).OpenUrl(Url("/endless"));
  ASSERT_TRUE(endless.IsOpen()) << endless.Error();
  std::string body;
  EXPECT_FALSE(endless.ReadAll(body));
  EXPECT_EQ(endless.Error(), inet::kErrorReplyTooLarge);
  EXPECT_LE(body.size(), o.maxBodyBytes);
  // At the cap is fine.
  HttpFile exact = HttpSession(o).OpenUrl(Url("/large?n=100000"));
  ASSERT_TRUE(exact.IsOpen());
  body.clear();
  EXPECT_TRUE(exact.ReadAll(body)) << exact.Error();
  EXPECT_EQ(body.size(), 100000u);
}

// deadlineMs bounds the whole exchange rather than each pause: ReadAll fails with kErrorTimeout
// between 1150 and 2500 ms, near the 1200 ms deadline, holding fewer than the 60 bytes.
TEST_F(HttpClient, TheDeadlineEndsAReplyThatTricklesUnderTheReceiveTimeOut) {
  HttpOptions o = Quick();
  o.deadlineMs = 1200;
  // A byte each 150 ms never trips the 1 s pause limit; 60 of them take 9 s.
  const auto start = std::chrono::steady_clock::now();
  HttpFile file = HttpSession(o).OpenUrl(Url("/drip?n=60&ms=150"));
  ASSERT_TRUE(file.IsOpen()) << file.Error();
  std::string body;
  EXPECT_FALSE(file.ReadAll(body));
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(file.Error(), inet::kErrorTimeout);
  EXPECT_GE(took, std::chrono::milliseconds(1150));
  EXPECT_LT(took, std::chrono::milliseconds(2500));
  EXPECT_LT(body.size(), 60u);
  // Its status line late: the open itself fails at the deadline.
  o.receiveTimeoutMs = 5000;
  HttpFile late = HttpSession(o).OpenUrl(Url("/slow?ms=3000"));
  EXPECT_FALSE(late.IsOpen());
  EXPECT_EQ(late.Error(), inet::kErrorTimeout);
}

// An https stand-in beside the plain one; the client trusts its certificate.
class HttpsRedirects : public ::testing::Test {
 protected:
  static std::string Pem() { return std::string(VQ_SOURCE_DIR) + "/tests/platform/inet/loopback_tls.pem"; }
  HttpOptions Trusting() const {
    HttpOptions o = Quick();
    o.caFile = Pem();
    return o;
  }
  std::string Plain(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(plain.port()) + path; }
  std::string Secure(const std::string& path) const {
    return "https://127.0.0.1:" + std::to_string(secure.port()) + path;
  }
  static std::string Escaped(const std::string& url) {
    std::string out;
    for (char c : url)
      out += c == '?'   ? std::string("%3F")
             : c == '=' ? std::string("%3D")
             : c == '&' ? std::string("%26")
                        : std::string(1, c);
    return out;
  }
  vqtest::StandIn plain{"http_basic.py"};
  vqtest::StandIn secure{"http_basic.py", {"--tls", Pem()}};
};

TEST_F(HttpsRedirects, AnHttpsRequestFollowsHttpsRedirectsOnly) {
  ASSERT_TRUE(plain.ok() && secure.ok());
  HttpFile down = HttpSession(Trusting()).OpenUrl(Secure("/redirect?to=" + Escaped(Plain("/text?body=plain"))));
  EXPECT_FALSE(down.IsOpen()) << "an https request is never carried on over http";
  EXPECT_EQ(down.Error(), inet::kErrorUnrecognizedScheme);
  EXPECT_TRUE(plain.Records("request").empty()) << "nothing went out in the clear";

  HttpFile same = HttpSession(Trusting()).OpenUrl(Secure("/redirect?to=" + Escaped(Secure("/text?body=safe"))));
  ASSERT_TRUE(same.IsOpen()) << same.Error();
  std::string body;
  EXPECT_TRUE(same.ReadAll(body));
  EXPECT_EQ(body, "safe");

  // A plain request may still be sent on to https.
  HttpFile up = HttpSession(Trusting()).OpenUrl(Plain("/redirect?to=" + Escaped(Secure("/text?body=up"))));
  ASSERT_TRUE(up.IsOpen()) << up.Error();
  body.clear();
  EXPECT_TRUE(up.ReadAll(body));
  EXPECT_EQ(body, "up");
}

TEST(HttpClientFailures, UnreachablePeersAndBadAddressesFailToOpen) {
  struct Case {
    std::string url;
    int error;
  } cases[] = {
      {"http://127.0.0.1:" + std::to_string(UnusedLoopbackPort()) + "/x", inet::kErrorCannotConnect},
      {"file:///etc/passwd", inet::kErrorUnrecognizedScheme},
      {"http://", inet::kErrorInvalidUrl},
  };
  for (const auto& c : cases) {
    HttpFile file = HttpSession(Quick()).OpenUrl(c.url);
    EXPECT_FALSE(file.IsOpen()) << c.url;
    EXPECT_EQ(file.Error(), c.error) << c.url;
    EXPECT_EQ(file.Status(), 0);
    // Read on a file that never opened must return -1, not 0, so it is not mistaken for an empty
    // body.
    char b[4];
    EXPECT_EQ(file.Read(b, sizeof b), -1);
  }
}

TEST(UrlForHost, AddsTheSchemeUnlessTheHostNamesOne) {
  struct Case {
    const char* host;
    const char* path;
    const char* url;
  } cases[] = {
      {"www.example.com", "/live/currentWeekLives", "http://www.example.com/live/currentWeekLives"},
      {"127.0.0.1:8080", "/a?b=c", "http://127.0.0.1:8080/a?b=c"},
      {"https://h.example:8443", "/x", "https://h.example:8443/x"},
      {"h", "api/device/unbind", "http://h/api/device/unbind"},
      {"h/", "api", "http://h/api"},
  };
  for (const auto& c : cases) EXPECT_EQ(inet::UrlForHost(c.host, c.path), c.url) << c.host;
}

}  // namespace
