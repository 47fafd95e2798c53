// The HTTP client against the plain HTTP stand-in: what goes out (agent, version, cache headers,
// body), statuses, bodies large and cut short, time-outs and unreachable peers.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "platform/inet/http_client.h"
#include "tests/platform/inet/http_test_util.h"
#include "tests/support/standin.h"

namespace {

using inet::HttpFile;
using inet::HttpOptions;
using inet::HttpSession;
using vqtest::UnusedLoopbackPort;
using vqtest::BodyPattern;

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

  const auto requests = server.WaitForRecords("request", 1);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0]["method"].asString(), "GET");
  EXPECT_EQ(requests[0]["path"].asString(), "/text?body=hello");
  EXPECT_EQ(requests[0]["version"].asString(), "HTTP/1.1");
  EXPECT_EQ(requests[0]["agent"].asString(), "Microsoft Internet Explorer");
  EXPECT_EQ(requests[0]["cache_control"].asString(), "no-cache");
  EXPECT_EQ(requests[0]["pragma"].asString(), "no-cache");
}

TEST_F(HttpClient, ErrorStatusesOpenWithTheirStatus) {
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
  char buf[1023];
  long got;
  while ((got = file.Read(buf, sizeof buf)) > 0) {
    if (body.size() + sizeof buf <= n) {
      ASSERT_EQ(got, 1023) << "a piece before the end is full";
    }
    body.append(buf, static_cast<size_t>(got));
  }
  EXPECT_EQ(got, 0);
  EXPECT_EQ(body.size(), n);
  EXPECT_TRUE(body == BodyPattern(n));
}

TEST_F(HttpClient, BodyCutShortIsAFailureNotAnEnd) {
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

TEST_F(HttpClient, PauseInsideTheBodyTimesOutAndKeepsWhatCame) {
  HttpFile file = HttpSession(Quick()).OpenUrl(Url("/stall?n=100&ms=3000"));
  ASSERT_TRUE(file.IsOpen());
  char buf[1000];
  EXPECT_EQ(file.Read(buf, sizeof buf), 100);
  EXPECT_EQ(std::string(buf, 100), BodyPattern(100));
  EXPECT_EQ(file.Read(buf, sizeof buf), -1);
  EXPECT_EQ(file.Error(), inet::kErrorTimeout);
}

TEST_F(HttpClient, ReceiveTimeOutIsAPauseNotATotal) {
  // The body takes longer than the time-out in all, but never pauses that long.
  HttpFile file = HttpSession(Quick()).OpenUrl(Url("/drip?n=8&ms=200"));
  ASSERT_TRUE(file.IsOpen());
  std::string body;
  EXPECT_TRUE(file.ReadAll(body)) << file.Error();
  EXPECT_EQ(body, BodyPattern(8));
}

TEST_F(HttpClient, RedirectsAreFollowed) {
  HttpFile file = HttpSession(Quick()).OpenUrl(Url("/redirect?to=/text%3Fbody%3Dthere"));
  ASSERT_TRUE(file.IsOpen());
  EXPECT_EQ(file.Status(), 200);
  std::string body;
  file.ReadAll(body);
  EXPECT_EQ(body, "there");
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
