// ListFilesRecursive and ScanShortcuts on a fake desktop and applications tree.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "comm/util/FileUtil.h"
#include "comm/util/ShortcutScan.h"
#include "tests/platform/sys/env_guard.h"
#include "tests/support/temp_dir.h"

namespace {

class Shortcuts : public ::testing::Test {
 protected:
  // HOME and the XDG data paths all point into the temp directory, and XDG_CONFIG_HOME is unset,
  // so the scan sees only the files these tests write.
  void SetUp() override {
    env_.Set("HOME", dir_.path());
    env_.Unset("XDG_CONFIG_HOME");
    env_.Set("XDG_DATA_HOME", dir_.File("data"));
    env_.Set("XDG_DATA_DIRS", dir_.File("sys"));
  }
  void Write(const std::string& relative, const std::string& text) {
    const std::string path = dir_.File(relative);
    // Parent folders are made first, so a nested relative path such as t/a/y/x.txt is written in
    // one call.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path) << text;
  }
  // Every entry built here has Name=x, so any other name the scan reports must come from somewhere
  // else.
  static std::string Entry(const std::string& exec) {
    return "[Desktop Entry]\nType=Application\nName=x\nExec=" + exec + "\n";
  }
  vqtest::TempDir dir_;
  vqtest::EnvGuard env_;
};

TEST_F(Shortcuts, ListsFilesDepthFirstInNameOrder) {
  Write("t/b.txt", "");
  Write("t/a/z.txt", "");
  Write("t/a/y/x.txt", "");
  Write("t/c.txt", "");
  // t/loop points back at t. The five entries expected (the one already there plus four files)
  // show that the loop is neither listed nor followed.
  std::filesystem::create_directory_symlink(dir_.File("t"), dir_.File("t/loop"));
  std::vector<FileRecord> list(1);  // appended to, not emptied
  ListFilesRecursive(dir_.File("t") + "\\", list);
  ASSERT_EQ(list.size(), 5u);
  // Inside t, folder a comes first and its subfolder y is walked before z.txt; then b.txt and
  // c.txt follow.
  EXPECT_STREQ(list[1].path, dir_.File("t/a/y/x.txt").c_str());
  EXPECT_STREQ(list[2].path, dir_.File("t/a/z.txt").c_str());
  EXPECT_STREQ(list[3].path, dir_.File("t/b.txt").c_str());
  EXPECT_STREQ(list[4].path, dir_.File("t/c.txt").c_str());
  // Field modified starts at byte 260 of the record, and for these files all of its bytes stay
  // zero.
  EXPECT_EQ(offsetof(FileRecord, modified), 260u);
  for (auto b : list[4].modified) EXPECT_EQ(b, 0);
}

TEST_F(Shortcuts, ScanKeepsTheFirstShortcutOfEachTarget) {
  Write("Desktop/TdxW.desktop", Entry("/opt/tdx/TdxW"));
  Write("Desktop/readme.desktop.txt", "not an entry\n");
  Write("Desktop/notes.txt", "plain file\n");
  Write("Desktop/web.desktop", "[Desktop Entry]\nType=Link\nURL=http://example.com/\n");
  Write(
      "sys/applications/wine/Programs/\xE9\x80\x9A\xE8\xBE\xBE\xE4\xBF\xA1/"
      "\xE9\x80\x9A\xE8\xBE\xBE\xE4\xBF\xA1.desktop",
      Entry("env WINEPREFIX=/w \"/opt/dzh/dzh 2\" %u"));
  Write("sys/applications/again.desktop", Entry("/opt/tdx/TdxW --other"));
  Write("sys/applications/bare.desktop", Entry("no-such-program-here"));
  Write("data/applications/mine.desktop", Entry("/home/u/bin/quote"));
  Write("data/applications/desktop-dupe.desktop", Entry("/opt/tdx/TdxW"));

  // Three entries go in and three come out, so unlike ListFilesRecursive this list is refilled,
  // not appended to. Of the eight files, only TdxW, the wine shortcut and mine remain. The .txt
  // files are not shortcuts, web.desktop is a Link, again.desktop and desktop-dupe.desktop repeat
  // the TdxW target once their arguments are dropped, and bare.desktop is dropped too.
  std::vector<QuoteProgramEntry> list(3);
  ScanShortcuts(list);
  ASSERT_EQ(list.size(), 3u);
  // Names come from the file name without .desktop, not from Name=x.
  EXPECT_STREQ(list[0].name, "TdxW");
  EXPECT_STREQ(list[0].target, "/opt/tdx/TdxW");
  EXPECT_STREQ(list[1].name, "通达信") << "names are shown as GBK";
  // The env prefix, the WINEPREFIX setting and the %u field code are removed, and the quoted path
  // keeps its space.
  EXPECT_STREQ(list[1].target, "/opt/dzh/dzh 2");
  EXPECT_STREQ(list[2].name, "mine");
  EXPECT_STREQ(list[2].target, "/home/u/bin/quote");
}

// A file without a desktop entry leaves the reader not ok with an empty target. Opening a real
// entry afterwards on the same reader works, and Release empties the target again.
TEST_F(Shortcuts, ReaderOfAFileThatIsNoShortcut) {
  Write("x.desktop", "garbage");
  ShellLinkReader reader;
  reader.Open(dir_.File("x.desktop"));
  EXPECT_FALSE(reader.ok());
  EXPECT_EQ(reader.Target(), "");
  Write("y.desktop", Entry("/bin/true"));
  reader.Open(dir_.File("y.desktop"));
  EXPECT_TRUE(reader.ok());
  EXPECT_EQ(reader.Target(), "/bin/true");
  reader.Release();
  EXPECT_EQ(reader.Target(), "");
}

}  // namespace
