// The vqClient program as a process (offscreen): a second start, the unattended start from a
// folder that is not the client's, and a start from a folder of another user.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/sys/registry.h"
#include "shell/LoginFiles.h"
#include "shell/LoginStore.h"
#include "tests/support/standin.h"
#include "tests/support/temp_dir.h"
#include "tests/support/xvfb.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// One client process, started in `folder` with this process's environment and `env` ("NAME=value"
// entries) added; killed at the end when it still runs.
class Client {
 public:
  Client(const std::string& program, const std::string& folder, const std::vector<std::string>& args,
         const std::vector<std::string>& env = {}) {
    std::vector<std::string> argv = {program};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> raw;
    raw.reserve(argv.size() + 1);
    for (auto& a : argv) raw.push_back(a.data());
    raw.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    std::vector<char*> environment;
    for (char** e = environ; *e; ++e) environment.push_back(*e);
    std::vector<std::string> added = env;
    for (auto& e : added) environment.push_back(e.data());
    environment.push_back(nullptr);
    if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, raw.data(), environment.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~Client() {
    if (pid_ > 0 && !exited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  // The exit status, or -1 when it still runs after `ms`.
  int Wait(int ms) {
    for (int waited = 0; waited < ms; waited += 50) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        exited_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return -1;
  }
  bool ok() const { return pid_ > 0; }
  int Kill(int sig) const { return ::kill(pid_, sig); }

 private:
  pid_t pid_ = -1;
  bool exited_ = false;
};

class Program : public ::testing::Test {
 protected:
  void SetUp() override {
    web = std::make_unique<vqtest::StandIn>("webapi_server.py");
    ASSERT_TRUE(web->ok());
    host = "127.0.0.1:" + std::to_string(web->port());
    home = std::make_unique<vqtest::TempDir>();
    for (const char* sub : {"config", "data", "run", "registry"}) fs::create_directories(home->File(sub));
    fs::permissions(home->File("run"), fs::perms::owner_all);
    setenv("HOME", home->path().c_str(), 1);
    setenv("XDG_CONFIG_HOME", home->File("config").c_str(), 1);
    setenv("XDG_DATA_HOME", home->File("data").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", home->File("run").c_str(), 1);
    setenv("VQ_REGISTRY_DIR", home->File("registry").c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    setenv("VQ_KEYRING", "off", 1);
    UsePlatformLoginStore();  // user.dat as the client protects it
  }
  void WriteConfig(const std::string& folder) {
    std::ofstream(folder + "/config.ini")
        << "[web]\nwebhost=" << host << "\ncoursehost=" << host << "\ncommunityhost=" << host
        << "\nopenapihost=" << host << "\nmessagehost=" << host << "\npicturehost=" << host
        << "\n[update]\nupdatehost=http://" << host << "\n[arp]\nhost=127.0.0.1\nport=1\n";
  }
  std::vector<Json::Value> Requests(const std::string& prefix) const {
    std::vector<Json::Value> out;
    for (const Json::Value& r : web->Records("request"))
      if (r["path"].asString().find(prefix) != std::string::npos) out.push_back(r);
    return out;
  }
  bool WaitForRequest(const std::string& prefix, int ms, size_t count = 1) {
    for (int waited = 0; waited < ms; waited += 100) {
      if (Requests(prefix).size() >= count) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }
  // A client's folder beside the built program: the program (a link to the built one), the
  // updater, the settings and a remembered login in user.dat. Removed with the fixture.
  fs::path MakeClientFolder() {
    const fs::path build = fs::path(VQ_CLIENT_PATH).parent_path();
    clientFolder = build / ("auto-client-" + std::to_string(getpid()));
    fs::remove_all(clientFolder);
    fs::create_directories(clientFolder);
    std::error_code ec;
    fs::create_hard_link(VQ_CLIENT_PATH, clientFolder / "vqClient", ec);
    if (ec) fs::copy_file(VQ_CLIENT_PATH, clientFolder / "vqClient", ec);
    EXPECT_FALSE(ec) << ec.message();
    fs::copy_file(VQ_UPDATE_PATH, clientFolder / "vqUpdate", ec);
    WriteConfig(clientFolder.string());
    EXPECT_TRUE(WriteRememberedLogin((clientFolder / "user.dat").string(), 1, "zhangwei88", "jilan2026"));
    return clientFolder;
  }
  void TearDown() override {
    if (!clientFolder.empty()) fs::remove_all(clientFolder);
  }
  // The device channel the exit's unbind names, 12.
  static bool SetChannel(sys::RegistryKey& key) {
    return key.Create(sys::RegistryRoot::kCurrentUser, "Software\\VQ\\DRNWB") && key.SetString("channel", "12");
  }
  // The registry's channel and user.dat's login are still there and readable.
  static void ExpectFilesKept(const fs::path& folder, const sys::RegistryKey& key) {
    RememberedLogin login;
    EXPECT_TRUE(ReadRememberedLogin((folder / "user.dat").string(), login));
    std::string channel;
    EXPECT_TRUE(key.QueryString("channel", channel) && channel == "12");
  }
  std::unique_ptr<vqtest::StandIn> web;
  std::unique_ptr<vqtest::TempDir> home;
  std::string host;
  fs::path clientFolder;
};

TEST_F(Program, ASecondStartEndsAtOnceAndLeavesTheDeviceBound) {
  vqtest::TempDir client;
  WriteConfig(client.path());
  sys::RegistryKey key;
  ASSERT_TRUE(SetChannel(key));
  // The built program, told to work in the prepared folder.
  const std::vector<std::string> named = {"VQ_CLIENT_FOLDER=" + client.path()};
  Client first(VQ_CLIENT_PATH, client.path(), {}, named);
  ASSERT_TRUE(first.ok());
  // The login dialog asks for the opinions feed as it opens: the first client is up.
  ASSERT_TRUE(WaitForRequest("/opinion/findLatestOpinions", 30000));
  Client second(VQ_CLIENT_PATH, client.path(), {}, named);
  ASSERT_TRUE(second.ok());
  EXPECT_EQ(second.Wait(30000), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_TRUE(Requests("/api/device/unbind").empty());
  EXPECT_EQ(first.Wait(0), -1) << "the first one still runs";
}

TEST_F(Program, TheUnattendedStartReadsItsFilesFromTheClientsFolder) {
  // The client's folder holds the program (a link to the built one), its settings and user.dat.
  const fs::path folder = MakeClientFolder();
  ASSERT_FALSE(HasFailure());
  vqtest::TempDir elsewhere;  // where the log-on entry happens to start it
  {
    Client client((folder / "vqUpdate").string(), elsewhere.path(), {"-auto"});
    ASSERT_TRUE(client.ok());
    EXPECT_TRUE(WaitForRequest("/acct/dl", 30000)) << "the remembered login, with the folder's settings";
    EXPECT_TRUE(WaitForRequest("/stock/clazz/getUserClazzes", 30000));
    EXPECT_EQ(client.Wait(0), -1) << "it keeps running in the tray";
  }
  EXPECT_TRUE(fs::is_empty(elsewhere.path())) << "nothing was read or written there";
}

// Started from a shell or a file manager in a folder another user can write, the client still
// works in its own folder: her config.ini (her web server), hqconfig.ini and user.dat there are
// never read, and nothing is written there.
TEST_F(Program, AStartFromAnotherUsersFolderWorksInTheClientsFolder) {
  const fs::path folder = MakeClientFolder();
  ASSERT_FALSE(HasFailure());
  vqtest::StandIn hers("webapi_server.py");
  ASSERT_TRUE(hers.ok());
  vqtest::TempDir theirs;
  const std::string herHost = "127.0.0.1:" + std::to_string(hers.port());
  std::ofstream(theirs.File("config.ini"))
      << "[web]\nwebhost=" << herHost << "\ncoursehost=" << herHost << "\ncommunityhost=" << herHost
      << "\nopenapihost=" << herHost << "\nmessagehost=" << herHost << "\npicturehost=" << herHost
      << "\n[arp]\nhost=127.0.0.1\nport=1\n";
  std::ofstream(theirs.File("hqconfig.ini")) << "[HQ]\ndefaultexe=/bin/true\n";
  ASSERT_TRUE(WriteRememberedLogin(theirs.File("user.dat"), 1, "hers", "hers"));
  ::chmod(theirs.path().c_str(), 0777);  // a folder anybody may write, as /tmp or a shared one
  if (::geteuid() == 0) {
    // Hers, as another user made them (as root the test can give them away).
    for (const char* name : {"config.ini", "hqconfig.ini", "user.dat"})
      ASSERT_EQ(::chown(theirs.File(name).c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chown(theirs.path().c_str(), 65534, 65534), 0);
  }
  Client client((folder / "vqClient").string(), theirs.path(), {});
  ASSERT_TRUE(client.ok());
  EXPECT_TRUE(WaitForRequest("/opinion/findLatestOpinions", 30000)) << "the client folder's settings";
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));
  EXPECT_TRUE(hers.Records("request").empty()) << "her server was asked";
  EXPECT_EQ(client.Wait(0), -1) << "it shows its login dialog";
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(theirs.path())) left.push_back(entry.path().filename().string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"config.ini", "hqconfig.ini", "user.dat"})) << "written there";
}

// A shutdown, the end of the session, kill or Ctrl+C: the client leaves as by the tray menu's exit
// (the device unbind with the registry's channel, exit status 0) within a few seconds, and keeps
// its files.
TEST_F(Program, AnEndingSignalLeavesByTheUsualExit) {
  const fs::path folder = MakeClientFolder();
  ASSERT_FALSE(HasFailure());
  sys::RegistryKey key;
  ASSERT_TRUE(SetChannel(key));
  for (int sig : {SIGTERM, SIGHUP, SIGINT}) {
    SCOPED_TRACE(strsignal(sig));
    const size_t unbinds = Requests("/api/device/unbind").size();
    const size_t logins = Requests("/stock/clazz/getUserClazzes").size();
    Client client((folder / "vqClient").string(), folder.string(), {"-auto"});
    ASSERT_TRUE(client.ok());
    ASSERT_TRUE(WaitForRequest("/stock/clazz/getUserClazzes", 30000, logins + 1)) << "logged in, in the tray";
    ASSERT_EQ(client.Kill(sig), 0);
    EXPECT_EQ(client.Wait(8000), 0);
    const auto after = Requests("/api/device/unbind");
    ASSERT_EQ(after.size(), unbinds + 1);
    EXPECT_NE(after.back()["path"].asString().find("assignedChannel=12"), std::string::npos);
    ExpectFilesKept(folder, key);
  }
}

// The end of the X session without a signal first: the display goes away under the client (Qt
// leaves when its connection breaks), which runs the exit steps that need no display (the device
// unbind with the registry's channel), ends with status 0 and keeps its files, each of which is
// only ever replaced whole.
TEST_F(Program, TheDisplayGoingAwayEndsTheClientAsACloseDoes) {
  const fs::path folder = MakeClientFolder();
  ASSERT_FALSE(HasFailure());
  sys::RegistryKey key;
  ASSERT_TRUE(SetChannel(key));
  // In the tray after the unattended login, and at the login dialog of a start by hand.
  for (const bool unattended : {true, false}) {
    SCOPED_TRACE(unattended ? "-auto" : "login dialog");
    vqtest::Xvfb display;
    ASSERT_TRUE(display.Start("1024x768x24"));
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    const size_t started = Requests("/").size();
    Client client((folder / "vqClient").string(), folder.string(),
                  unattended ? std::vector<std::string>{"-auto"} : std::vector<std::string>{});
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ASSERT_TRUE(client.ok());
    if (unattended) {
      ASSERT_TRUE(WaitForRequest("/stock/clazz/getUserClazzes", 30000));
    } else {
      ASSERT_TRUE(WaitForRequest("/", 30000, started + 1)) << "started";
      std::this_thread::sleep_for(std::chrono::seconds(2));  // the dialog up
    }
    const size_t unbinds = Requests("/api/device/unbind").size();
    display.Stop();
    EXPECT_EQ(client.Wait(15000), 0) << "-1: still running without its display; above 128: a signal";
    const auto after = Requests("/api/device/unbind");
    EXPECT_EQ(after.size(), unbinds + 1);
    if (after.size() > unbinds) {
      EXPECT_NE(after.back()["path"].asString().find("assignedChannel=12"), std::string::npos);
    }
    ExpectFilesKept(folder, key);
    for (const auto& entry : fs::directory_iterator(folder))
      EXPECT_NE(entry.path().filename().string().rfind('.', 0), 0u) << "a file left half-written: " << entry.path();
  }
}

// A second signal does not wait for the exit steps.
TEST_F(Program, ASecondSignalEndsAtOnce) {
  const fs::path folder = MakeClientFolder();
  ASSERT_FALSE(HasFailure());
  Client client((folder / "vqClient").string(), folder.string(), {"-auto"});
  ASSERT_TRUE(client.ok());
  ASSERT_TRUE(WaitForRequest("/stock/clazz/getUserClazzes", 30000));
  sys::RegistryKey key;
  ASSERT_TRUE(SetChannel(key));
  ASSERT_TRUE(web->Set("delay_ms", "6000"));  // the exit's unbind now takes seconds
  ASSERT_EQ(client.Kill(SIGTERM), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));  // two at once would be one
  ASSERT_EQ(client.Kill(SIGTERM), 0);
  EXPECT_EQ(client.Wait(1500), 128 + SIGTERM);
}

}  // namespace
