// vq_Install as built, with the payload it carries: auto mode with no display installs into a
// fresh per-user folder, and the uninstaller it laid down removes exactly what it wrote.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "installer/lib/InstallRecord.h"
#include "platform/sys/codepage.h"
#include "tests/support/standin.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

const std::string kProduct = sys::GbkToUtf8("\xf6\xab\xe1\xb0\xb3\xb4\xb9\xc9");  // the product's folder name

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Runs a program with exactly `env`, in `cwd`, stdin from /dev/null; its exit status.
int RunProgram(const std::vector<std::string>& args, const std::vector<std::string>& env, const std::string& cwd) {
  std::vector<char*> argv, envp;
  std::vector<std::string> a = args, e = env;
  for (auto& s : a) argv.push_back(s.data());
  argv.push_back(nullptr);
  for (auto& s : e) envp.push_back(s.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::map<std::string, std::pair<std::string, unsigned>> Files(const std::string& root) {
  std::map<std::string, std::pair<std::string, unsigned>> out;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    struct stat st {};
    ::lstat(it->path().c_str(), &st);
    const std::string rel = fs::relative(it->path(), root).string();
    out[rel] = {S_ISREG(st.st_mode) ? Read(it->path()) : std::string("<dir>"), st.st_mode & 07777};
  }
  return out;
}

}  // namespace

TEST(InstallerProgram, AutoModeInstallsThePayloadAndTheUninstallerRemovesIt) {
  vqtest::TempDir dir;
  vqtest::StandIn web("http_basic.py");
  ASSERT_TRUE(web.ok());
  const std::string home = dir.File("home");
  fs::create_directories(home);
  fs::create_directories(dir.File("cwd"));
  std::ofstream(dir.File("cwd/config.ini")) << "[update]\nupdatehost=127.0.0.1:" << web.port() << "\n";
  // No DISPLAY and no WAYLAND_DISPLAY: auto mode must not need one.
  const std::vector<std::string> env = {"HOME=" + home,
                                        "XDG_DATA_HOME=" + home + "/.local/share",
                                        "XDG_CONFIG_HOME=" + home + "/.config",
                                        "XDG_DATA_DIRS=" + dir.File("usr/share"),
                                        "VQ_REGISTRY_DIR=" + dir.File("hive"),
                                        "VQ_INSTALL_SCOPE=user",
                                        "PATH=/usr/bin:/bin",
                                        "ASAN_OPTIONS=detect_leaks=0"};
  // "admin" anywhere selects auto mode.
  ASSERT_EQ(RunProgram({std::string(VQ_BINARY_DIR) + "/installer/vq_Install", "/s", "--from=admin-tools"}, env,
                       dir.File("cwd")),
            0);

  const std::string folder = home + "/.local/share/" + kProduct;
  // File by file what an independent unzip of the payload gives, plus the install record.
  fs::create_directories(dir.File("reference"));
  ASSERT_EQ(std::system(("unzip -q -o '" + std::string(VQ_BINARY_DIR) + "/installer/payload.zip' -d '" +
                         dir.File("reference") + "'")
                            .c_str()),
            0);
  auto installed = Files(folder);
  ASSERT_EQ(installed.count(kInstallRecordFile), 1u);
  installed.erase(kInstallRecordFile);
  const auto reference = Files(dir.File("reference"));
  EXPECT_EQ(installed.size(), reference.size());
  for (const auto& [name, content] : reference) {
    ASSERT_EQ(installed.count(name), 1u) << name;
    EXPECT_TRUE(installed[name].first == content.first) << name;
    if (content.first != "<dir>") {
      EXPECT_EQ(installed[name].second, content.second) << name;
    }
  }
  EXPECT_EQ(installed["vq_Uninstall"].second & 0111, 0111u) << "programs keep their executable bits";
  const std::string menu = home + "/.local/share/applications/" + kProduct;
  const std::string desktop = home + "/Desktop/" + kProduct + ".desktop";
  EXPECT_TRUE(fs::exists(menu + "/" + kProduct + ".desktop"));
  EXPECT_TRUE(fs::exists(desktop));
  const auto gets = web.WaitForRecords("request", 1);
  ASSERT_GE(gets.size(), 1u);
  EXPECT_EQ(gets[0]["path"].asString().rfind("/client/loggingSetup?clientIdentity=", 0), 0u);

  // The uninstaller asks first: with no display and no terminal it removes nothing.
  const std::string uninstaller = folder + "/vq_Uninstall";
  EXPECT_EQ(RunProgram({uninstaller}, env, home), 3);
  EXPECT_TRUE(fs::exists(folder + "/config.ini"));
  // A file of the user's own in an installed folder stays, with its folder.
  std::ofstream(folder + "/datafile/mine.txt") << "mine";
  EXPECT_EQ(RunProgram({uninstaller, "-y"}, env, home), 0);
  EXPECT_FALSE(fs::exists(desktop));
  EXPECT_FALSE(fs::exists(menu));
  EXPECT_EQ(Files(folder), (std::map<std::string, std::pair<std::string, unsigned>>{
                               {"datafile", {"<dir>", Files(folder)["datafile"].second}},
                               {"datafile/mine.txt", {"mine", Files(folder)["datafile/mine.txt"].second}}}));
}
