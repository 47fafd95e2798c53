// Files of the start-up: the version text and the updater swap; the unattended-start test.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "platform/sys/atomic_file.h"
#include "shell/CAboutDlg.h"
#include "shell/ClientFolder.h"
#include "shell/CvqClientApp.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(VersionText, AtMost31CharactersAndAlwaysTerminated) {
  vqtest::TempDir dir;
  char version[32];
  std::memset(version, 'x', sizeof version);
  EXPECT_FALSE(ReadVersionText(dir.File("version.data").c_str(), version));
  EXPECT_EQ(version[0], '\0') << "a missing file leaves an empty text";

  // A full 32-byte text followed by the per-file records.
  std::string data(32, 'V');
  data += std::string(268, '\x7f');
  ASSERT_TRUE(sys::ReplaceFile(dir.File("version.data"), data));
  ASSERT_TRUE(ReadVersionText(dir.File("version.data").c_str(), version));
  EXPECT_EQ(std::string(version), std::string(31, 'V'));

  std::string padded = "2.1.7";
  padded.resize(32, '\0');
  ASSERT_TRUE(sys::ReplaceFile(dir.File("version.data"), padded + "records"));
  ASSERT_TRUE(ReadVersionText(dir.File("version.data").c_str(), version));
  EXPECT_EQ(std::string(version), "2.1.7");
}

TEST(UpdaterSwap, TheNewFileReplacesTheOldInOneRename) {
  vqtest::TempDir dir;
  EXPECT_FALSE(SwapUpdaterFile(dir.path())) << "nothing to swap";
  ASSERT_TRUE(sys::ReplaceFile(dir.File("vqUpdate"), "old"));
  ASSERT_TRUE(sys::ReplaceFile(dir.File("temp_vqUpdate"), "new"));
  EXPECT_TRUE(SwapUpdaterFile(dir.path()));
  std::string text;
  ASSERT_TRUE(sys::ReadWholeFile(dir.File("vqUpdate"), text));
  EXPECT_EQ(text, "new");
  EXPECT_FALSE(std::filesystem::exists(dir.File("temp_vqUpdate")));
}

TEST(UpdaterSwap, AFailedRenameLeavesTheOldUpdater) {
  vqtest::TempDir dir;
  // An updater the new file cannot be renamed over (a folder that is not empty).
  std::filesystem::create_directory(dir.File("vqUpdate"));
  ASSERT_TRUE(sys::ReplaceFile(dir.File("vqUpdate/keep"), "old"));
  ASSERT_TRUE(sys::ReplaceFile(dir.File("temp_vqUpdate"), "new"));
  EXPECT_FALSE(SwapUpdaterFile(dir.path()));
  std::string text;
  ASSERT_TRUE(sys::ReadWholeFile(dir.File("vqUpdate/keep"), text));
  EXPECT_EQ(text, "old");
  EXPECT_TRUE(std::filesystem::exists(dir.File("temp_vqUpdate")));
}

TEST(UpdaterSwap, SomethingThatIsNoFileNeverCostsTheOldUpdater) {
  vqtest::TempDir dir;
  ASSERT_TRUE(sys::ReplaceFile(dir.File("vqUpdate"), "old"));
  std::filesystem::create_directory(dir.File("temp_vqUpdate"));  // opens for reading, yet is no updater
  SwapUpdaterFile(dir.path());
  std::string text;
  ASSERT_TRUE(sys::ReadWholeFile(dir.File("vqUpdate"), text));
  EXPECT_EQ(text, "old");
}

TEST(UpdaterSwap, ALinkIsNeverSwappedIn) {
  vqtest::TempDir dir;
  ASSERT_TRUE(sys::ReplaceFile(dir.File("vqUpdate"), "old"));
  ASSERT_TRUE(sys::ReplaceFile(dir.File("elsewhere"), "someone else's program"));
  std::filesystem::create_symlink(dir.File("elsewhere"), dir.File("temp_vqUpdate"));
  EXPECT_FALSE(SwapUpdaterFile(dir.path()));
  std::string text;
  ASSERT_TRUE(sys::ReadWholeFile(dir.File("vqUpdate"), text));
  EXPECT_EQ(text, "old");
  EXPECT_FALSE(std::filesystem::is_symlink(dir.File("vqUpdate")));
}

TEST(UnattendedStart, OnlyAnExactTrailingFlag) {
  EXPECT_TRUE(IsAutoStartCommandLine("/opt/vq/vqClient -auto"));
  EXPECT_TRUE(IsAutoStartCommandLine("vqClient x-auto"));
  EXPECT_FALSE(IsAutoStartCommandLine("/opt/vq/vqClient -auto "));
  EXPECT_FALSE(IsAutoStartCommandLine("/opt/vq/vqClient -AUTO"));
  EXPECT_FALSE(IsAutoStartCommandLine("auto"));
  EXPECT_EQ(FolderOf("/opt/vq/vqClient"), "/opt/vq/");
  EXPECT_EQ(FolderOf("/opt/vq/renamed-client"), "/opt/vq/") << "a renamed program still finds its folder";
  EXPECT_EQ(FolderOf("vqClient"), "");
}

}  // namespace
