// Special folders follow the XDG variables.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/sys/special_folders.h"
#include "tests/platform/sys/env_guard.h"
#include "tests/support/temp_dir.h"

namespace {

// With the XDG variables unset, every folder comes from HOME or from the default data folders, and
// the common desktop has no folder, so its list is empty.
TEST(SpecialFolders, FollowTheXdgRules) {
  vqtest::TempDir dir;
  vqtest::EnvGuard env;
  env.Set("HOME", dir.path());
  env.Unset("XDG_CONFIG_HOME");
  env.Unset("XDG_DATA_HOME");
  env.Unset("XDG_DATA_DIRS");

  EXPECT_EQ(sys::SpecialFolderPaths(sys::kCsidlDesktop), std::vector<std::string>{dir.File("Desktop")});
  EXPECT_EQ(sys::SpecialFolderPaths(sys::kCsidlPrograms),
            std::vector<std::string>{dir.File(".local/share/applications")});
  EXPECT_EQ(sys::SpecialFolderPaths(sys::kCsidlCommonPrograms),
            (std::vector<std::string>{"/usr/local/share/applications", "/usr/share/applications"}));
  EXPECT_TRUE(sys::SpecialFolderPaths(sys::kCsidlCommonDesktopDirectory).empty());

  ASSERT_EQ(system(("mkdir -p " + dir.File(".config")).c_str()), 0);
  // The desktop folder is read from user-dirs.dirs, with $HOME replaced by the home folder.
  std::ofstream(dir.File(".config/user-dirs.dirs"))
      << "# made by xdg-user-dirs\nXDG_DESKTOP_DIR=\"$HOME/\xE6\xA1\x8C\xE9\x9D\xA2\"\n";
  env.Set("XDG_DATA_HOME", dir.File("data"));
  // The relative entry is dropped and the trailing slash of sys2 does not double up in
  // sys2/applications.
  env.Set("XDG_DATA_DIRS", dir.File("sys1") + ":relative:" + dir.File("sys2") + "/");
  EXPECT_EQ(sys::SpecialFolderPaths(sys::kCsidlDesktopDirectory),
            std::vector<std::string>{dir.File("\xE6\xA1\x8C\xE9\x9D\xA2")});
  EXPECT_EQ(sys::SpecialFolderPaths(sys::kCsidlPrograms), std::vector<std::string>{dir.File("data/applications")});
  EXPECT_EQ(sys::SpecialFolderPaths(sys::kCsidlCommonPrograms),
            (std::vector<std::string>{dir.File("sys1/applications"), dir.File("sys2/applications")}));

  std::string path;
  // With the last argument true the folder is also created, which the access check confirms.
  ASSERT_TRUE(sys::GetSpecialFolderPath(sys::kCsidlPrograms, path, true));
  EXPECT_EQ(path, dir.File("data/applications"));
  EXPECT_EQ(access(path.c_str(), F_OK), 0);
  // A folder with no path gives false.
  EXPECT_FALSE(sys::GetSpecialFolderPath(sys::kCsidlCommonDesktopDirectory, path, false));
}

}  // namespace
