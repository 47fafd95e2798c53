// log.txt: the line format, appending, the empty text and the cut of a long text.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "comm/util/LogFile.h"
#include "tests/support/open_hold.h"
#include "tests/support/temp_dir.h"

namespace {

// "yyyymmdd-hh:mm:ss  " followed by the text.
bool IsStamped(const std::string& line, const std::string& text) {
  // Each 'd' in the shape matches any one digit and every other character must match exactly, so
  // "first" needs a line of exactly 19 + 5 = 24 bytes, with the text right after the two spaces.
  const std::string shape = "dddddddd-dd:dd:dd  ";
  if (line.size() != shape.size() + text.size()) return false;
  for (size_t i = 0; i < shape.size(); ++i)
    if (shape[i] == 'd' ? !std::isdigit(static_cast<unsigned char>(line[i])) : line[i] != shape[i]) return false;
  return line.compare(shape.size(), std::string::npos, text) == 0;
}

class LogFile : public ::testing::Test {
 protected:
  // WriteLog writes log.txt in the current directory, so each test moves into its own temp
  // directory, where Contents reads the file, and TearDown moves back to where it started.
  void SetUp() override {
    ASSERT_NE(getcwd(saved_, sizeof saved_), nullptr);
    ASSERT_EQ(chdir(dir_.path().c_str()), 0);
  }
  void TearDown() override { ASSERT_EQ(chdir(saved_), 0); }
  std::string Contents() const {
    std::ifstream in(dir_.File("log.txt"), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  vqtest::TempDir dir_;
  // Holds the starting directory; a path longer than 4095 bytes makes getcwd return null and stops
  // SetUp.
  char saved_[4096] = {};
};

TEST_F(LogFile, AppendsStampedLines) {
  WriteLog("first");
  WriteLog("登录失败");
  const std::string text = Contents();
  std::istringstream in(text);
  std::string first, second;
  std::getline(in, first);
  std::getline(in, second);
  EXPECT_TRUE(IsStamped(first, "first")) << first;
  EXPECT_TRUE(IsStamped(second, "登录失败")) << second;
  // Comparing the whole file proves that no byte precedes, separates or follows the two lines, and
  // that the multi-byte text is kept as written.
  EXPECT_EQ(text, first + "\n" + second + "\n");
}

TEST_F(LogFile, EmptyTextLeavesTheFileUntouched) {
  WriteLog("");
  // An empty text does not even create log.txt.
  EXPECT_NE(access(dir_.File("log.txt").c_str(), F_OK), 0);
  WriteLog("x");
  const std::string before = Contents();
  WriteLog("");
  EXPECT_EQ(Contents(), before);
}

TEST_F(LogFile, LongTextIsCutButTheLineStillEnds) {
  WriteLog(std::string(5000, 'x').c_str());
  WriteLog("next");
  const std::string text = Contents();
  const auto nl = text.find('\n');
  ASSERT_NE(nl, std::string::npos);
  // The 5000-byte text is cut: 19 bytes of stamp, 1002 x's and the newline make 1022.
  EXPECT_EQ(nl + 1, 1022u);
  // The next line starts straight after that newline, so none of the dropped x's spill into it;
  // skipping its 19-byte stamp leaves only "next\n".
  EXPECT_EQ(text.substr(nl + 1 + 19), "next\n");
}

// The first writer stays inside its open of the file; a second writer must wait for it, even
// when log.txt has been replaced by another file meanwhile.
TEST_F(LogFile, ASecondWriterWaitsForTheLineBeingWritten) {
  { std::ofstream old("old.txt"); }
  // The hard link makes log.txt and old.txt one file, which stays reachable under old.txt after
  // log.txt is replaced.
  ASSERT_EQ(link("old.txt", "log.txt"), 0);
  // The first writer is held inside its open of log.txt until the test lets it go.
  vqtest::HoldOpensOf("log.txt");
  std::thread first([] { WriteLog("first"); });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  // Polls every 2 ms for up to 5 seconds until the first writer is caught inside its open.
  while (!vqtest::AnOpenIsHeld() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  ASSERT_TRUE(vqtest::AnOpenIsHeld());
  { std::ofstream plain("plain.txt"); }
  // After the rename, log.txt names a new empty file rather than the one the first writer began to
  // open, so the second writer's wait cannot come only from the two of them sharing one file.
  ASSERT_EQ(std::rename("plain.txt", "log.txt"), 0);
  std::atomic<bool> secondDone{false};
  std::thread second([&] {
    WriteLog("second");
    secondDone = true;
  });
  // 300 ms is the window the second writer gets to finish if nothing held it back.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(secondDone) << "two writers were inside the log at once";
  vqtest::ReleaseHeldOpens();  // lets the first write end
  first.join();
  second.join();
  // Both lines are expected, the first before the second, in the file that log.txt names after the
  // rename.
  const std::string text = Contents();
  std::istringstream in(text);
  std::string one, two;
  std::getline(in, one);
  std::getline(in, two);
  EXPECT_TRUE(IsStamped(one, "first")) << text;
  EXPECT_TRUE(IsStamped(two, "second")) << text;
}

TEST_F(LogFile, LinesFromManyThreadsStayWhole) {
  std::vector<std::thread> threads;
  threads.reserve(4);
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([] {
      for (int i = 0; i < 50; ++i) WriteLog("0123456789012345678901234567890123456789");
    });
  for (auto& t : threads) t.join();
  std::istringstream in(Contents());
  std::string l;
  int count = 0;
  while (std::getline(in, l)) {
    // Four threads write 50 lines each. Every line must be the 19-byte stamp plus the 40-byte
    // text, so two lines mixed together or one cut short would change a length or the count of
    // 200.
    EXPECT_EQ(l.size(), 19u + 40u);
    ++count;
  }
  EXPECT_EQ(count, 200);
}

}  // namespace
