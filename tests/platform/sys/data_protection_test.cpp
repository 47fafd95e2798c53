// Stored secrets: what a blob hides, which key opens it, and that nothing that is not a blob of
// this user's key ever opens (or crashes the reader). The keyring is kept out (VQ_KEYRING=off)
// except in the cases about reaching it, so the key file under a test's own data folder is used.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "platform/sys/data_protection.h"
#include "tests/platform/sys/env_guard.h"
#include "tests/support/session_bus.h"
#include "tests/support/temp_dir.h"

namespace {

using Blob = std::vector<std::uint8_t>;

class DataProtection : public ::testing::Test {
 protected:
  void SetUp() override {
    env.Set("XDG_DATA_HOME", home.path());
    env.Set("VQ_KEYRING", "off");
    sys::ForgetDataProtectionKey();
  }
  void TearDown() override { sys::ForgetDataProtectionKey(); }

  Blob Protect(const std::string& plain) {
    Blob blob;
    EXPECT_TRUE(sys::ProtectData(plain, blob));
    return blob;
  }

  vqtest::TempDir home;
  vqtest::EnvGuard env;
};

bool Contains(const Blob& blob, const std::string& text) {
  return !text.empty() && std::search(blob.begin(), blob.end(), text.begin(), text.end()) != blob.end();
}

TEST_F(DataProtection, SecretsComeBackAndNeverShowInTheBlob) {
  const std::vector<std::string> secrets = {"",
                                            "jilan2026",
                                            "meimei666",
                                            std::string(30, 'p'),
                                            std::string("\xc3\xdc\xc2\xeb") + "123",  // GBK text
                                            std::string("a\0b\0c", 5),
                                            std::string(4096, '\xff')};
  for (const std::string& secret : secrets) {
    const Blob blob = Protect(secret);
    EXPECT_FALSE(Contains(blob, secret)) << secret.size();
    std::string back = "stale";
    ASSERT_TRUE(sys::UnprotectData(blob, back)) << secret.size();
    EXPECT_EQ(back, secret);
  }
  // A fresh nonce each time: the same secret never gives the same blob twice.
  EXPECT_NE(Protect("jilan2026"), Protect("jilan2026"));
}

TEST_F(DataProtection, KeyFileIsPrivateAndLastsAcrossRuns) {
  const Blob blob = Protect("jilan2026");
  EXPECT_EQ(sys::CurrentDataKeySource(), sys::DataKeySource::kKeyFile);
  const std::string path = sys::DataProtectionKeyFile();
  EXPECT_EQ(path, home.path() + "/vqClient/data-protection.key");
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(st.st_size, 32);
  ASSERT_EQ(stat((home.path() + "/vqClient").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 077, 0u);

  sys::ForgetDataProtectionKey();  // as the next start of the program
  std::string back;
  ASSERT_TRUE(sys::UnprotectData(blob, back));
  EXPECT_EQ(back, "jilan2026");
}

TEST_F(DataProtection, BlobOfAnotherUsersKeyGivesNothing) {
  const Blob blob = Protect("jilan2026");
  vqtest::TempDir other;
  env.Set("XDG_DATA_HOME", other.path());  // another user's data folder, another key
  std::string back = "stale";
  EXPECT_FALSE(sys::UnprotectData(blob, back));
  EXPECT_EQ(back, "");
}

TEST_F(DataProtection, DamagedOrForeignBlobsFailWithoutHarm) {
  const Blob good = Protect("jilan2026");
  std::vector<Blob> bad;
  for (std::size_t i = 0; i < good.size(); ++i) {  // one bit wrong anywhere: magic, nonce, tag, text
    Blob b = good;
    b[i] ^= 0x01;
    bad.push_back(b);
  }
  for (std::size_t n = 0; n < good.size(); ++n) bad.emplace_back(good.begin(), good.begin() + n);  // cut short
  Blob longer = good;
  longer.push_back(0);
  bad.push_back(longer);
  const std::string plainForm = "meimei666";  // the older plain password.txt
  bad.emplace_back(plainForm.begin(), plainForm.end());
  bad.push_back(Blob(300, 0));
  for (const Blob& b : bad) {
    std::string back = "stale";
    EXPECT_FALSE(sys::UnprotectData(b, back)) << b.size();
    EXPECT_EQ(back, "");
  }
  std::string back;
  EXPECT_FALSE(sys::UnprotectData(nullptr, 40, back));
}

TEST_F(DataProtection, DamagedKeyFileIsReplacedAndWideModeNarrowed) {
  const std::string path = sys::DataProtectionKeyFile();
  Protect("x");  // makes the folder and the key
  sys::ForgetDataProtectionKey();
  { std::ofstream(path, std::ios::trunc) << "short"; }
  const Blob blob = Protect("jilan2026");
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_size, 32);

  chmod(path.c_str(), 0644);
  sys::ForgetDataProtectionKey();
  std::string back;
  ASSERT_TRUE(sys::UnprotectData(blob, back));
  EXPECT_EQ(back, "jilan2026");
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(DataProtection, KeyFileLinkIsNotFollowed) {
  const std::string folder = home.path() + "/vqClient";
  mkdir(folder.c_str(), 0700);
  const std::string target = home.path() + "/victim";
  const std::string text(32, 'v');  // a key-sized file someone else could make us use or overwrite
  { std::ofstream(target) << text; }
  ASSERT_EQ(symlink(target.c_str(), sys::DataProtectionKeyFile().c_str()), 0);
  Protect("jilan2026");
  std::ifstream in(target);
  std::string after((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(after, text);
  struct stat st {};
  ASSERT_EQ(lstat(sys::DataProtectionKeyFile().c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
}

TEST_F(DataProtection, ProgramsStartingTogetherAgreeOnOneKey) {
  for (int round = 0; round < 5; ++round) {
    vqtest::TempDir folder;
    env.Set("XDG_DATA_HOME", folder.path());
    sys::ForgetDataProtectionKey();
    std::vector<pid_t> children;
    for (int i = 0; i < 4; ++i) {
      const pid_t pid = fork();
      if (pid == 0) {
        Blob blob;
        if (!sys::ProtectData("secret " + std::to_string(i), blob)) _exit(2);
        std::ofstream(folder.File("blob" + std::to_string(i)), std::ios::binary)
            .write(reinterpret_cast<const char*>(blob.data()), static_cast<std::streamsize>(blob.size()));
        _exit(0);
      }
      children.push_back(pid);
    }
    for (pid_t pid : children) {
      int status = 0;
      waitpid(pid, &status, 0);
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    for (int i = 0; i < 4; ++i) {
      std::ifstream in(folder.File("blob" + std::to_string(i)), std::ios::binary);
      const Blob blob((std::istreambuf_iterator<char>(in)), {});
      std::string back;
      EXPECT_TRUE(sys::UnprotectData(blob, back)) << "round " << round << " child " << i;
      EXPECT_EQ(back, "secret " + std::to_string(i));
    }
  }
}

// The keyring is tried only where a session bus exists; where it does not answer, the key file is
// used at once instead of waiting.
class DataProtectionKeyring : public DataProtection {
 protected:
  void SetUp() override {
    DataProtection::SetUp();
    env.Unset("VQ_KEYRING");
  }

  void ExpectKeyFileSoon() {
    const auto start = std::chrono::steady_clock::now();
    const Blob blob = Protect("jilan2026");
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(ms, 2000);
    EXPECT_EQ(sys::CurrentDataKeySource(), sys::DataKeySource::kKeyFile);
    std::string back;
    EXPECT_TRUE(sys::UnprotectData(blob, back));
  }
};

TEST_F(DataProtectionKeyring, NoSessionBusMeansTheKeyFile) {
  env.Unset("DBUS_SESSION_BUS_ADDRESS");
  env.Set("XDG_RUNTIME_DIR", home.path());
  ExpectKeyFileSoon();
}

TEST_F(DataProtectionKeyring, DeadSessionBusMeansTheKeyFile) {
  env.Set("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + home.path() + "/no-bus-here");
  ExpectKeyFileSoon();
}

TEST_F(DataProtectionKeyring, BusWithoutAKeyringServiceMeansTheKeyFile) {
  // A real session bus on which no keyring service runs, as on a bare desktop or in CI.
  vqtest::SessionBus bus;
  if (bus.address().empty()) GTEST_SKIP() << "dbus-daemon is not installed";
  env.Set("DBUS_SESSION_BUS_ADDRESS", bus.address());
  ExpectKeyFileSoon();
}

}  // namespace
