// The file-backed registry on temp folders: keys, values, case rules, persistence across opens,
// and the autostart entry that the Run value "VQCLIENT" brings with it.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <thread>
#include <vector>

#include "platform/sys/atomic_file.h"
#include "platform/sys/registry.h"
#include "platform/sys/shell_link.h"
#include "tests/platform/sys/temp_registry.h"

namespace {

using sys::RegistryKey;
using sys::RegistryRoot;

class Registry : public ::testing::Test {
 protected:
  vqtest::TempRegistry registry_;
};

TEST_F(Registry, MissingKeysDoNotOpenAndCreatedOnesKeepValues) {
  RegistryKey key;
  EXPECT_FALSE(key.Open(RegistryRoot::kCurrentUser, "Software\\VQ\\DRNWB"));
  ASSERT_TRUE(key.Create(RegistryRoot::kCurrentUser, "Software\\VQ\\DRNWB"));
  ASSERT_TRUE(key.SetString("channel", "12"));

  RegistryKey again;
  ASSERT_TRUE(again.Open(RegistryRoot::kCurrentUser, "software\\vq\\drnwb"));
  std::string value;
  ASSERT_TRUE(again.QueryString("CHANNEL", value));
  EXPECT_EQ(value, "12");
  EXPECT_FALSE(again.QueryString("ykno", value));
  EXPECT_TRUE(RegistryKey().Open(RegistryRoot::kCurrentUser, "Software\\VQ")) << "parents are created too";
  EXPECT_FALSE(RegistryKey().Open(RegistryRoot::kLocalMachine, "Software\\VQ\\DRNWB")) << "roots are apart";
}

TEST_F(Registry, ValuesKeepEveryByteAndAreOverwritten) {
  RegistryKey key;
  const std::string path = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\\xBC\xC0\xE1\xB0\xB3\xB4\xB9\xC9";
  ASSERT_TRUE(key.Create(RegistryRoot::kLocalMachine, path));
  const std::string odd = std::string("a=b [c]\n%20\\/\x88\x5C\x00z", 16);
  ASSERT_TRUE(key.SetString("DisplayName", odd));
  ASSERT_TRUE(key.SetString("displayname", "second"));
  ASSERT_TRUE(key.Set("Flags", sys::kRegDword, std::string("\x01\x00\x00\x00", 4)));
  ASSERT_TRUE(key.SetString("Raw", odd));

  RegistryKey read;
  ASSERT_TRUE(read.Open(RegistryRoot::kLocalMachine, path));
  std::string value;
  std::uint32_t type = 0;
  ASSERT_TRUE(read.Query("DisplayName", type, value));
  EXPECT_EQ(value, "second");
  EXPECT_EQ(type, sys::kRegSz);
  ASSERT_TRUE(read.Query("flags", type, value));
  EXPECT_EQ(type, sys::kRegDword);
  EXPECT_EQ(value, std::string("\x01\x00\x00\x00", 4));
  ASSERT_TRUE(read.QueryString("raw", value));
  EXPECT_EQ(value, odd);

  EXPECT_TRUE(read.DeleteValue("RAW"));
  EXPECT_FALSE(read.QueryString("raw", value));
  EXPECT_FALSE(read.DeleteValue("raw"));
  EXPECT_TRUE(
      sys::DeleteRegistryKey(RegistryRoot::kLocalMachine, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall"));
  EXPECT_FALSE(RegistryKey().Open(RegistryRoot::kLocalMachine, path));
  EXPECT_TRUE(RegistryKey().Open(RegistryRoot::kLocalMachine, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion"));
}

TEST_F(Registry, WritersOnManyThreadsLoseNothing) {
  std::vector<std::thread> threads;
  threads.reserve(4);
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([t] {
      RegistryKey key;
      key.Create(RegistryRoot::kCurrentUser, "Software\\Test");
      for (int i = 0; i < 10; ++i) key.SetString("v" + std::to_string(t) + "_" + std::to_string(i), "x");
    });
  for (auto& t : threads) t.join();
  RegistryKey key;
  ASSERT_TRUE(key.Open(RegistryRoot::kCurrentUser, "Software\\Test"));
  std::string v;
  for (int t = 0; t < 4; ++t)
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(key.QueryString("v" + std::to_string(t) + "_" + std::to_string(i), v));
}

TEST_F(Registry, RunValueVqclientWritesAndRemovesTheAutostartEntry) {
  RegistryKey run;
  ASSERT_TRUE(run.Create(RegistryRoot::kLocalMachine, "Software\\Microsoft\\Windows\\CurrentVersion\\Run"));
  ASSERT_TRUE(run.SetString("OTHER", "\"/x/other\""));
  EXPECT_NE(access(registry_.AutostartEntry().c_str(), F_OK), 0);

  ASSERT_TRUE(run.SetString("VQCLIENT", "\"/opt/vq client/vqUpdate\" -auto"));
  const std::string entry = registry_.AutostartEntry();
  sys::ShellLink link;
  ASSERT_TRUE(sys::LoadShellLink(entry, link));
  EXPECT_EQ(link.target, "/opt/vq client/vqUpdate");
  EXPECT_EQ(link.arguments, "-auto");
  std::string text;
  ASSERT_TRUE(sys::ReadWholeFile(entry, text));
  EXPECT_NE(text.find("Exec=\"/opt/vq client/vqUpdate\" -auto\n"), std::string::npos) << text;

  ASSERT_TRUE(run.DeleteValue("vqclient"));
  EXPECT_NE(access(entry.c_str(), F_OK), 0);
}

// Every login sets the Run value again as it was: that must cost no write (each write waits for
// the disk twice), of the hive nor of the log-on entry. A changed value is written.
TEST_F(Registry, AValueSetAgainAsItWasWritesNothing) {
  auto inode = [](const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
  };
  const std::string hive = sys::RegistryFolder() + "/HKEY_LOCAL_MACHINE.reg";
  RegistryKey run;
  ASSERT_TRUE(run.Create(RegistryRoot::kLocalMachine, "Software\\Microsoft\\Windows\\CurrentVersion\\Run"));
  ASSERT_TRUE(run.SetString("VQCLIENT", "\"/opt/vq/vqUpdate\" -auto"));
  const auto hiveBefore = inode(hive), entryBefore = inode(registry_.AutostartEntry());
  ASSERT_NE(hiveBefore, 0u);
  ASSERT_NE(entryBefore, 0u);
  ASSERT_TRUE(run.SetString("VQCLIENT", "\"/opt/vq/vqUpdate\" -auto"));
  EXPECT_EQ(inode(hive), hiveBefore);
  EXPECT_EQ(inode(registry_.AutostartEntry()), entryBefore);
  ASSERT_TRUE(run.SetString("VQCLIENT", "\"/opt/vq2/vqUpdate\" -auto"));
  EXPECT_NE(inode(hive), hiveBefore);
  EXPECT_NE(inode(registry_.AutostartEntry()), entryBefore);
  std::string value;
  ASSERT_TRUE(run.QueryString("VQCLIENT", value));
  EXPECT_EQ(value, "\"/opt/vq2/vqUpdate\" -auto");
}

// Whatever the client's folder is called, the entry starts the updater in it: the Run value's
// Windows quoting is read back word by word and the Exec line quotes each character as desktop
// entries require (the file's own escapes first: a backslash there is written twice).
TEST_F(Registry, AutostartEntryStartsTheUpdaterWhateverTheFolderName) {
  struct Case {
    std::string folder;
    std::string exec;  // the Exec line as the file holds it; empty: not checked
  } cases[] = {
      {"/opt/a\"b", "Exec=\"/opt/a\\\\\"b/vqUpdate\" -auto\n"},
      {"/opt/q\"", "Exec=\"/opt/q\\\\\"/vqUpdate\" -auto\n"},
      {"/opt/back\\slash\\\"", "Exec=\"/opt/back\\\\\\\\slash\\\\\\\\\\\\\"/vqUpdate\" -auto\n"},
      {"/opt/$HOME `id` 'x'", "Exec=\"/opt/\\\\$HOME \\\\`id\\\\` 'x'/vqUpdate\" -auto\n"},
      // A "%" in the path: started through sh, whose command GLib finds before it expands "%%".
      {"/opt/100% & ; | * ? # ( ) < > ~ =",
       "Exec=sh -c \"exec \\\\\"\\\\$0\\\\\" \\\\\"\\\\$@\\\\\"\" \"/opt/100%% & ; | * ? # ( ) < > ~ =/vqUpdate\" "
       "-auto\n"},
      {"/opt/tab\there", ""},
  };
  RegistryKey run;
  ASSERT_TRUE(run.Create(RegistryRoot::kLocalMachine, "Software\\Microsoft\\Windows\\CurrentVersion\\Run"));
  for (const Case& c : cases) {
    const std::string program = c.folder + "/vqUpdate";
    ASSERT_TRUE(run.SetString("VQCLIENT", sys::QuotedCommandLineWord(program) + " -auto"));
    sys::ShellLink link;
    ASSERT_TRUE(sys::LoadShellLink(registry_.AutostartEntry(), link)) << c.folder;
    EXPECT_EQ(link.target, program);
    EXPECT_EQ(link.arguments, "-auto") << c.folder;
    std::string text;
    ASSERT_TRUE(sys::ReadWholeFile(registry_.AutostartEntry(), text));
    if (!c.exec.empty()) {
      EXPECT_NE(text.find(c.exec), std::string::npos) << text;
    }
  }
}

}  // namespace
