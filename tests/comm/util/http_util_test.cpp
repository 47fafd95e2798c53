// HttpGetText, HttpPostForm and DownloadFile against the plain HTTP stand-in.
#include <gtest/gtest.h>

#include <dirent.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "comm/util/ClientIdentity.h"
#include "comm/util/HttpUtil.h"
#include "platform/sys/system_error.h"
#include "tests/platform/inet/http_test_util.h"
#include "tests/support/fsync_recorder.h"
#include "tests/support/standin.h"
#include "tests/support/temp_dir.h"

namespace {

using vqtest::BodyPattern;
using vqtest::UnusedLoopbackPort;

// Reads the whole file as bytes; a file that cannot be opened gives an empty string.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

// Names in a folder, hidden ones included.
int EntryCount(const std::string& folder) {
  int n = 0;
  // A folder that cannot be opened counts as 0, the same as an empty one, since "." and ".." are
  // never counted.
  if (DIR* d = opendir(folder.c_str())) {
    while (dirent* e = readdir(d))
      if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") ++n;
    closedir(d);
  }
  return n;
}

class HttpUtil : public ::testing::Test {
 protected:
  void SetUp() override { SetHttpUtilTimeoutMs(1000); }
  void TearDown() override { SetHttpUtilTimeoutMs(2000); }
  std::string Host() const { return "127.0.0.1:" + std::to_string(server_.port()); }
  std::string Url(const std::string& path) const { return "http://" + Host() + path; }
  vqtest::StandIn server_{"http_basic.py"};
};

TEST_F(HttpUtil, GetTextAppendsTheBodyAndSendsTheAgent) {
  // Status starts at -7 to show that it gets written, and text starts as "kept:" to show that the
  // body is appended to it rather than assigned; the encoded query asks for the body {"a":1}.
  int status = -7;
  std::string text = "kept:";
  ASSERT_TRUE(HttpGetText(status, Url("/text?body=%7B%22a%22%3A1%7D"), text));
  EXPECT_EQ(status, 200);
  EXPECT_EQ(text, "kept:{\"a\":1}");
  const auto r = server_.WaitForRecords("request", 1).at(0);
  EXPECT_EQ(r["agent"].asString(), "Microsoft Internet Explorer");
  EXPECT_EQ(r["method"].asString(), "GET");
}

TEST_F(HttpUtil, GetTextOfABodyOverOnePieceComesWhole) {
  int status = 0;
  std::string text;
  // A 5000-byte body must come back whole and in order, matching BodyPattern(5000).
  ASSERT_TRUE(HttpGetText(status, Url("/large?n=5000"), text));
  EXPECT_EQ(text, BodyPattern(5000));
}

// An HTTP error reports its own code. A refused connection, or a reply slower than the 1000 ms
// time-out, reports kHttpOpenFailed. A body cut short, or one that stalls past the time-out,
// reports kHttpInternetError. Text stays empty in every case.
TEST_F(HttpUtil, GetTextFailuresGiveTheirStatusAndNoText) {
  struct Case {
    std::string url;
    int status;
  } cases[] = {
      {Url("/status/404"), 404},
      {Url("/status/500"), 500},
      {"http://127.0.0.1:" + std::to_string(UnusedLoopbackPort()) + "/", kHttpOpenFailed},
      {Url("/slow?ms=3000"), kHttpOpenFailed},
      {Url("/cut?n=3000"), kHttpInternetError},
      {Url("/stall?n=10&ms=3000"), kHttpInternetError},
  };
  for (const auto& c : cases) {
    int status = 0;
    std::string text;
    EXPECT_FALSE(HttpGetText(status, c.url, text)) << c.url;
    EXPECT_EQ(status, c.status) << c.url;
    EXPECT_EQ(text, "") << c.url;
  }
}

TEST_F(HttpUtil, PostFormSendsAnHttp10FormAndConvertsTheReplyToGbk) {
  char reply[1024];
  // The buffer is filled with 'z' so that a reply without its terminator would show up in the
  // comparison.
  std::memset(reply, 'z', sizeof reply);
  // A return of 1 means success; the request must arrive as an HTTP/1.0 POST with the form content
  // type and the body byte for byte.
  ASSERT_EQ(HttpPostForm(Host(), "/reply", "appId=180666&content=a%2Bb", reply), 1);
  EXPECT_STREQ(reply, "提交成功");
  const auto r = server_.WaitForRecords("request", 1).at(0);
  EXPECT_EQ(r["method"].asString(), "POST");
  EXPECT_EQ(r["version"].asString(), "HTTP/1.0");
  EXPECT_EQ(r["agent"].asString(), "Fist POST");
  EXPECT_EQ(r["path"].asString(), "/reply");
  EXPECT_EQ(r["content_type"].asString(), "application/x-www-form-urlencoded");
  EXPECT_EQ(r["body"].asString(), "appId=180666&content=a%2Bb");
}

TEST_F(HttpUtil, PostFormReadsAtMost1023Bytes) {
  char reply[1024];
  // A 1024-byte buffer holds 1023 bytes and a terminator, so a 5000-byte body is cut to its first
  // 1023 bytes.
  ASSERT_EQ(HttpPostForm(Host(), "/large?n=5000", "", reply), 1);
  EXPECT_EQ(std::string(reply), BodyPattern(1023));
}

TEST_F(HttpUtil, PostFormFailsUnlessTheReplyIsAComplete2xx) {
  // Non-2xx statuses, a 302 included, and bodies cut short all return 0 and leave the reply buffer
  // as it was; an unreachable host does the same.
  const std::string paths[] = {"/status/404", "/status/500", "/status/302", "/cut?n=100", "/cut?n=3000"};
  for (const std::string& path : paths) {
    char reply[1024] = "untouched";
    EXPECT_EQ(HttpPostForm(Host(), path, "a=1", reply), 0) << path;
    EXPECT_STREQ(reply, "untouched") << path;
  }
  char reply[1024] = "untouched";
  EXPECT_EQ(HttpPostForm("127.0.0.1:" + std::to_string(UnusedLoopbackPort()), "/x", "a=1", reply), 0);
  EXPECT_STREQ(reply, "untouched");
  // 201 is accepted as success, not just 200.
  EXPECT_EQ(HttpPostForm(Host(), "/status/201", "a=1", reply), 1);
  EXPECT_STREQ(reply, "status 201");
}

TEST_F(HttpUtil, UnbindDeviceSendsTheIdentityAndTheChannel) {
  ClientIdentity id{};
  std::snprintf(id.updateHost, sizeof id.updateHost, "%s", Host().c_str());
  std::snprintf(id.contextPath, sizeof id.contextPath, "vq/");
  id.clientType = 4;
  std::snprintf(id.mac, sizeof id.mac, "001A2B3C4D5E");
  std::snprintf(id.ip, sizeof id.ip, "10.0.0.2");
  // The request path is "/" plus contextPath, then api/device/unbind, with mac sent as
  // clientIdentity, ip as deviceIp and the channel number as assignedChannel.
  UnbindDevice(id, 12);
  const auto r = server_.WaitForRecords("request", 1).at(0);
  EXPECT_EQ(r["method"].asString(), "GET");
  EXPECT_EQ(r["path"].asString(),
            "/vq/api/device/unbind?clientIdentity=001A2B3C4D5E&clientType=4&deviceIp=10.0.0.2&assignedChannel=12");
}

class Download : public HttpUtil {
 protected:
  // Base SetUp runs first and base TearDown runs last, so the shorter time-out covers the whole
  // time spent in the temporary working folder.
  void SetUp() override {
    HttpUtil::SetUp();
    ASSERT_NE(getcwd(saved_, sizeof saved_), nullptr);
    ASSERT_EQ(chdir(cwd_.path().c_str()), 0);
  }
  void TearDown() override {
    ASSERT_EQ(chdir(saved_), 0);
    HttpUtil::TearDown();
  }
  vqtest::TempDir cwd_;
  char saved_[4096] = {};
};

TEST_F(Download, WritesBelowTheCurrentFolderAndReturnsTheFullPath) {
  std::string path = "pic/a.png";
  // An empty folder argument means the current folder; the missing "pic" folder gets created, and
  // path is rewritten to the full path.
  EXPECT_EQ(DownloadFile(Url("/large?n=5000"), "", path), 0);
  EXPECT_EQ(path, cwd_.File("pic/a.png"));
  EXPECT_EQ(ReadFile(path), BodyPattern(5000));
  // One entry means only a.png is left in "pic".
  EXPECT_EQ(EntryCount(cwd_.File("pic")), 1) << "no temporary file stays behind";
}

// A picture put in place after a power loss must not be an empty file under its name: its bytes
// reach the disk before the rename, then the folder's entry does.
TEST_F(Download, TheFileIsFlushedBeforeItTakesItsName) {
  std::string path = "pic/a.png";
  // The first take discards fsyncs recorded earlier. The second then holds just this download's:
  // first the hidden temporary file ".a.png." plus a suffix beside the target, then the folder
  // "pic".
  vqtest::TakeFsyncedPaths();
  ASSERT_EQ(DownloadFile(Url("/large?n=5000"), "", path), 0);
  const auto flushed = vqtest::TakeFsyncedPaths();
  ASSERT_EQ(flushed.size(), 2u);
  EXPECT_EQ(flushed[0].rfind(cwd_.File("pic/.a.png."), 0), 0u) << flushed[0] << ": the temp beside it";
  EXPECT_EQ(flushed[1], cwd_.File("pic"));
}

TEST_F(Download, WritesBelowAGivenFolderWithWindowsSeparators) {
  vqtest::TempDir target;
  std::string path = "sub\\b.txt";
  // Backslashes in both the folder and the relative path act as separators.
  EXPECT_EQ(DownloadFile(Url("/text?body=hi"), target.path() + "\\", path), 0);
  EXPECT_EQ(path, target.File("sub/b.txt"));
  EXPECT_EQ(ReadFile(path), "hi");
}

TEST_F(Download, OverwritesAnExistingFile) {
  std::ofstream(cwd_.File("c.txt")) << "old contents, longer than the new";
  // A leading slash still lands under the current folder, and the shorter new body must replace
  // the old contents completely.
  std::string path = "/c.txt";
  EXPECT_EQ(DownloadFile(Url("/text?body=new"), "", path), 0);
  EXPECT_EQ(ReadFile(cwd_.File("c.txt")), "new");
}

TEST_F(Download, FailuresLeaveNoFileUnderTheName) {
  struct Case {
    std::string url, path;
    int result;
  } cases[] = {
      {"", "a.txt", -1},
      {Url("/text?body=x"), "", -1},
      {Url("/status/404"), "a.txt", 404},
      {"http://127.0.0.1:" + std::to_string(UnusedLoopbackPort()) + "/", "a.txt", inet::kErrorCannotConnect},
      {Url("/cut?n=3000"), "a.txt", inet::kErrorConnectionAborted},
      {Url("/stall?n=2000&ms=3000"), "a.txt", inet::kErrorTimeout},
      {Url("/text?body=x"), "../escape.txt", sys::kErrorInvalidName},
      {Url("/text?body=x"), "pic/../../escape.txt", sys::kErrorInvalidName},
      {Url("/text?body=x"), "pic\\..\\..\\escape.txt", sys::kErrorInvalidName},
      {Url("/text?body=x"), "pic/", sys::kErrorInvalidName},
  };
  for (const auto& c : cases) {
    std::string path = c.path;
    EXPECT_EQ(DownloadFile(c.url, "", path), c.result) << c.url << " " << c.path;
    EXPECT_EQ(EntryCount(cwd_.path()), 0) << c.url << " " << c.path;
  }
  // Nothing may appear one level above the temporary folder either.
  EXPECT_FALSE(Exists(cwd_.path() + "/../escape.txt"));
}

TEST_F(Download, ARuleBrokenIsAFailureThatKeepsTheOldFile) {
  std::ofstream(cwd_.File("keep.png")) << "good";
  DownloadRules rules;
  // Sets a 10000-byte cap and a 1500 ms overall deadline, plus a check that the head of the body
  // starts with the PNG signature; seen records the head it was given.
  rules.maxBytes = 10000;
  rules.deadlineMs = 1500;
  std::string seen;
  rules.accept = [&](std::string_view head) {
    seen = head;
    return head.rfind("\x89PNG", 0) == 0;
  };
  struct Case {
    std::string path;
    int result;
  } cases[] = {
      {"/endless", inet::kErrorReplyTooLarge},
      {"/large?n=10001", inet::kErrorReplyTooLarge},
      // Each pause below the 1 s time-out, 40 of them past the deadline.
      {"/drip?n=40&ms=100", inet::kErrorTimeout},
      {"/text?body=%3Chtml%3Enot%20a%20picture", inet::kErrorInvalidServerResponse},
  };
  for (const auto& c : cases) {
    std::string path = "keep.png";
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(DownloadFile(Url(c.path), "", path, rules), c.result) << c.path;
    // Each failure must come within 3000 ms, so the endless reply and the dripping reply have to
    // be stopped by the cap and the deadline, not by the server.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(3000)) << c.path;
    EXPECT_EQ(ReadFile(cwd_.File("keep.png")), "good") << c.path;
    // Only keep.png remains, with no temporary file beside it.
    EXPECT_EQ(EntryCount(cwd_.path()), 1) << c.path;
  }
  // Only the last case's body reaches the check, so seen holds its decoded text.
  EXPECT_EQ(seen, "<html>not a picture");
  // The rule sees the first 64 bytes of what came; what it accepts is kept.
  rules.accept = [&](std::string_view head) {
    seen = head;
    return true;
  };
  std::string path = "keep.png";
  // 10000 bytes, exactly maxBytes, passes, while 10001 failed above: the cap is broken only when
  // the body goes over it.
  EXPECT_EQ(DownloadFile(Url("/large?n=10000"), "", path, rules), 0);
  EXPECT_EQ(seen, BodyPattern(64));
  EXPECT_EQ(ReadFile(cwd_.File("keep.png")), BodyPattern(10000));
}

TEST_F(HttpUtil, GetTextOfAnEndlessReplyFailsAtTheCap) {
  int status = 0;
  std::string text;
  // An endless body fails at the cap with kHttpInternetError and hands back no partial text.
  EXPECT_FALSE(HttpGetText(status, Url("/endless"), text));
  EXPECT_EQ(status, kHttpInternetError);
  EXPECT_TRUE(text.empty());
}

TEST_F(Download, CutTransferKeepsTheOldFile) {
  std::ofstream(cwd_.File("keep.txt")) << "good";
  std::string path = "keep.txt";
  // An aborted transfer keeps the old contents and leaves no temporary file.
  EXPECT_EQ(DownloadFile(Url("/cut?n=3000"), "", path), inet::kErrorConnectionAborted);
  EXPECT_EQ(ReadFile(cwd_.File("keep.txt")), "good");
  EXPECT_EQ(EntryCount(cwd_.path()), 1);
}

}  // namespace
