// The quote program's choice and processes without a display: the chooser's list from shortcut
// fixtures and config.ini, path handling, which processes count as the program's, and the
// process layer (argv and folder of a start, ending, finding by name, parents, restart ordering).
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "market/quotes/QuoteProgram.h"
#include "platform/sys/process.h"
#include "platform/sys/profile.h"
#include "tests/platform/sys/env_guard.h"
#include "tests/support/temp_dir.h"

namespace {

QuoteProgramEntry Entry(const char* name, const char* target) {
  QuoteProgramEntry e{};
  std::strncpy(e.name, name, sizeof e.name - 1);
  std::strncpy(e.target, target, sizeof e.target - 1);
  return e;
}

std::string Slurp(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool WaitFor(const std::function<bool()>& done, int ms = 5000) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

// --- paths and the chooser's list --------------------------------------------------------

TEST(QuoteProgramPaths, TheLastSlashSplitsFolderAndNameAndMayNotBeFirstOrMissing) {
  struct Case {
    const char* path;
    bool ok;
    const char* folder;
    const char* exe;
  } cases[] = {
      {"C:\\new_tdx\\TdxW.exe", true, "C:/new_tdx", "TdxW.exe"},
      {"/opt/quotes/bin/quoteprog", true, "/opt/quotes/bin", "quoteprog"},
      {"/quoteprog", false, "", ""},  // at position 0: nothing is started
      {"quoteprog", false, "", ""},
      {"", false, "", ""},
  };
  for (const auto& c : cases) {
    const ProgramLocation l = LocateProgram(c.path);
    EXPECT_EQ(l.ok, c.ok) << c.path;
    EXPECT_EQ(l.folder, c.folder) << c.path;
    EXPECT_EQ(l.exe, c.exe) << c.path;
  }
  EXPECT_TRUE(SamePath("C:\\a\\b.exe", "C:/a/b.exe"));
  EXPECT_FALSE(SamePath("/opt/A", "/opt/a"));
}

TEST(QuoteProgramChooser, HandPickedDefaultFirstThenRecognisedShortcutsInTheirOrder) {
  const std::vector<QuoteProgramEntry> installed = {
      Entry("同花顺", "/opt/ths/hexin"), Entry("通达信", "/opt/tdx/TdxW.exe"), Entry("Editor", "/usr/bin/editor"),
      Entry("大小写", "/opt/x/tdxw.exe"),  // names compare case-sensitively
      Entry("钱龙", "C:\\ql\\QlMain.exe")};
  const std::vector<std::string> names = {"TdxW.exe", "hexin", "QlMain.exe"};
  const QuoteChoice mine{"/home/u/bin/myquote", kHandPickedName};
  const auto list = ChooserEntries(installed, mine, names);
  ASSERT_EQ(list.size(), 4u);
  EXPECT_STREQ(list[0].target, "/home/u/bin/myquote");
  EXPECT_STREQ(list[1].name, "同花顺");
  EXPECT_STREQ(list[2].name, "通达信");
  EXPECT_STREQ(list[3].name, "钱龙");
  EXPECT_EQ(ChooserRowText(list[0], mine), std::string(kHandPickedName) + "(默认)");
  EXPECT_EQ(ChooserRowText(list[1], mine), "同花顺");

  // A default that is among the shortcuts (in the other separator form) is not added again, and
  // its row shows the saved name.
  const QuoteChoice listed{"C:/ql/QlMain.exe", "我的钱龙"};
  const auto again = ChooserEntries(installed, listed, names);
  ASSERT_EQ(again.size(), 3u);
  EXPECT_EQ(ChooserRowText(again[2], listed), "我的钱龙(默认)");
  // Without config.ini's names only the default remains.
  EXPECT_EQ(ChooserEntries(installed, mine, {}).size(), 1u);
  EXPECT_TRUE(ChooserEntries(installed, QuoteChoice{"/x/y", ""}, {}).empty());
}

TEST(QuoteProgramChooser, SettingsFilesAreReadWithOneLimitAndWrittenAsBothKeys) {
  vqtest::TempDir dir;
  const std::string config = dir.File("config.ini");
  std::ofstream(config) << "[HQ]\r\nexe= TdxW.exe,,hexin,QlMain.exe \r\n";
  EXPECT_EQ(RecognisedProgramNames(config.c_str()), (std::vector<std::string>{"TdxW.exe", "hexin", "QlMain.exe"}))
      << "the value is trimmed at its ends, empty parts dropped";
  EXPECT_TRUE(RecognisedProgramNames(dir.File("none.ini").c_str()).empty());

  const std::string hq = dir.File("hqconfig.ini");
  const std::string longPath = "/opt/" + std::string(400, 'q') + "/quoteprog";  // beyond 260, within 512
  ASSERT_TRUE(WriteQuoteChoice(QuoteChoice{longPath, "行情"}, hq.c_str()));
  const QuoteChoice back = ReadQuoteChoice(hq.c_str());
  EXPECT_EQ(back.exe, longPath);
  EXPECT_EQ(back.name, "行情");
}

TEST(QuoteProgramChooser, DesktopEntriesOfTheUserFeedTheList) {
  vqtest::TempDir dir;
  vqtest::EnvGuard env;
  env.Set("HOME", dir.path());
  env.Unset("XDG_CONFIG_HOME");
  env.Set("XDG_DATA_HOME", dir.File("data"));
  env.Set("XDG_DATA_DIRS", dir.File("sys"));
  auto write = [&](const std::string& rel, const std::string& exec) {
    std::filesystem::create_directories(std::filesystem::path(dir.File(rel)).parent_path());
    std::ofstream(dir.File(rel)) << "[Desktop Entry]\nType=Application\nName=x\nExec=" << exec << "\n";
  };
  write("Desktop/Quotes.desktop", "/opt/tdx/TdxW.exe");
  write("Desktop/Mail.desktop", "/usr/bin/mail");
  write("data/applications/Hexin.desktop", "/opt/ths/hexin %U");
  std::vector<QuoteProgramEntry> installed;
  ScanShortcuts(installed);
  const auto list = ChooserEntries(installed, QuoteChoice{}, {"hexin", "TdxW.exe"});
  ASSERT_EQ(list.size(), 2u);
  EXPECT_STREQ(list[0].name, "Quotes");
  EXPECT_STREQ(list[1].target, "/opt/ths/hexin");
}

// --- which processes are the program's ---------------------------------------------------

TEST(QuoteProgramWindows, AWindowBelongsToTheProgramOrItsDescendantsNeverToNobodyOrUs) {
  // A chain 100 <- 101 <- ... <- 130 (each created by the one before); 7 has no known parent.
  auto parentOf = [](int pid) { return pid > 100 && pid <= 130 ? pid - 1 : 0; };
  const int self = 55;
  struct Case {
    int window, program;
    bool belongs;
  } cases[] = {
      {100, 100, true},   // the program itself
      {110, 100, true},   // ten generations down
      {120, 100, true},   // twenty
      {121, 100, false},  // twenty-one is too far
      {7, 100, false},    // unrelated
      {0, 0, false},      // a failed start leaves 0: nothing unknown matches it
      {0, 100, false},   {100, 0, false},
      {55, 55, false},  // the client chose itself: its own windows are never adopted
      {101, 55, false},  {55, 100, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(BelongsToProgram(c.window, c.program, self, parentOf), c.belongs) << c.window << " of " << c.program;
  // Without the parent query only the process itself matches.
  EXPECT_TRUE(BelongsToProgram(100, 100, self, nullptr));
  EXPECT_FALSE(BelongsToProgram(101, 100, self, nullptr));
}

// --- processes ---------------------------------------------------------------------------

class Processes : public ::testing::Test {
 protected:
  // A copy of a program under a name of the test's own, so that it can be found by that name.
  std::string CopyProgram(const std::string& from, const std::string& name) {
    const std::string folder = dir_.File("prog");
    std::filesystem::create_directories(folder);
    std::string to = folder + "/" + name;
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
    ::chmod(to.c_str(), 0755);
    return to;
  }
  static std::string FakeProgram() { return std::string(VQ_FAKE_QUOTE_PROGRAM); }
  vqtest::TempDir dir_;
};

TEST_F(Processes, AStartGivesExactlyTheArgumentVectorAndTheFolder) {
  const std::string prog = CopyProgram(FakeProgram(), "quoteprog");
  const std::string report = dir_.File("report.txt");
  std::ofstream(prog + ".conf") << "report=" << report << "\n";
  vqtest::EnvGuard env;
  env.Unset("DISPLAY");  // it reports, then finds no display and ends
  const int pid = sys::StartProgram(prog, {"admin"}, dir_.File("prog"));
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(WaitFor([&] { return !sys::ChildRunning(pid); }));
  const std::string text = Slurp(report);
  const std::string id = std::to_string(pid) + " ";
  EXPECT_NE(text.find(id + "argv=admin\n"), std::string::npos) << text;
  EXPECT_NE(text.find(id + "cwd=" + dir_.File("prog") + "\n"), std::string::npos) << text;
  EXPECT_EQ(sys::StartProgram(dir_.File("missing"), {"admin"}, dir_.path()), 0);
  std::ofstream(dir_.File("plain")) << "not a program";
  EXPECT_EQ(sys::StartProgram(dir_.File("plain"), {"admin"}, dir_.path()), 0);
}

TEST_F(Processes, FoundByTheExactNameOfTheExecutableWithTheParentItCameFrom) {
  const std::string name = "vqSleep" + std::to_string(::getpid());
  const std::string prog = CopyProgram("/bin/sleep", name);
  const int pid = sys::StartProgram(prog, {"sleeper", "30"}, dir_.path());
  ASSERT_GT(pid, 0);
  EXPECT_EQ(sys::FindProcessByExeName(name), pid);
  std::string upper = name;
  upper[0] = 'V';
  EXPECT_EQ(sys::FindProcessByExeName(upper), 0) << "case counts";
  EXPECT_EQ(sys::FindProcessByExeName(name.substr(0, name.size() - 1)), 0);
  EXPECT_EQ(sys::FindProcessByExeName(""), 0);
  EXPECT_EQ(sys::GetParentProcessId(pid), ::getpid());
  EXPECT_EQ(sys::GetParentProcessId(0), 0);
  EXPECT_TRUE(sys::ChildRunning(pid));
  // An ended program that is not reaped yet is not running: the next one is found.
  const int other = sys::StartProgram(prog, {"sleeper", "30"}, dir_.path());
  ASSERT_GT(other, pid);
  ::kill(pid, SIGKILL);
  ASSERT_TRUE(
      WaitFor([&] { return Slurp("/proc/" + std::to_string(pid) + "/stat").find(") Z") != std::string::npos; }));
  EXPECT_EQ(sys::FindProcessByExeName(name), other);
  EXPECT_TRUE(sys::EndProgram(pid));  // reaps it
  EXPECT_TRUE(sys::EndProgram(other));
  EXPECT_FALSE(sys::ChildRunning(other));
  EXPECT_EQ(sys::FindProcessByExeName(name), 0) << "ended and reaped";
  EXPECT_EQ(sys::GetParentProcessId(pid), 0);
}

TEST_F(Processes, EndingTakesAProgramThatIgnoresTheRequestAndItsChildren) {
  // A shell that ignores SIGTERM and has a child of its own.
  const std::string script = dir_.File("stubborn.sh");
  std::ofstream(script) << "#!/bin/sh\ntrap '' TERM\nsleep 60 &\necho $! > " << dir_.File("child") << "\nwait\nwait\n";
  ::chmod(script.c_str(), 0755);
  const int pid = sys::StartProgram(script, {"stubborn"}, dir_.path());
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(WaitFor([&] { return !Slurp(dir_.File("child")).empty(); }));
  const int child = std::stoi(Slurp(dir_.File("child")));
  const auto started = std::chrono::steady_clock::now();
  EXPECT_TRUE(sys::EndProgram(pid, 300));
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
  EXPECT_FALSE(sys::ChildRunning(pid));
  EXPECT_TRUE(WaitFor([&] {
    return ::kill(child, 0) != 0 || sys::GetParentProcessId(child) == 0 ||
           Slurp("/proc/" + std::to_string(child) + "/stat").find(") Z") != std::string::npos;
  })) << "the launcher's child goes with it";
  EXPECT_FALSE(sys::EndProgram(::getpid()));
  EXPECT_FALSE(sys::EndProgram(0));
}

TEST_F(Processes, TheRestartedProgramStartsOnlyAfterTheOldProcessHasEnded) {
  const std::string marker = dir_.File("started");
  const std::string program = dir_.File("client.sh");
  // Written aside and renamed, so the marker is never seen before pwd has filled it.
  std::ofstream(program) << "#!/bin/sh\npwd > " << marker << ".part && mv " << marker << ".part " << marker << "\n";
  ::chmod(program.c_str(), 0755);
  const std::string sleeper = CopyProgram("/bin/sleep", "oldClient");
  const int old = sys::StartProgram(sleeper, {"old", "30"}, dir_.path());
  ASSERT_GT(old, 0);
  ASSERT_TRUE(sys::StartProgramAfterExit(old, program));
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  EXPECT_FALSE(std::filesystem::exists(marker)) << "started while the old one still ran";
  ::kill(old, SIGKILL);  // a zombie until reaped: still counts as ended
  EXPECT_TRUE(WaitFor([&] { return std::filesystem::exists(marker); }));
  ::waitpid(old, nullptr, 0);
  char cwd[4096];
  ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
  EXPECT_EQ(Slurp(marker), std::string(cwd) + "\n") << "in the folder the client ran in";
  EXPECT_FALSE(sys::StartProgramAfterExit(0, program));
}

}  // namespace
