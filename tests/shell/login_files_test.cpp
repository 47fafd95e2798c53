// user.dat in both forms, the quick-registration files and the guest nickname.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <cstring>
#include <fstream>

#include "platform/sys/atomic_file.h"
#include "platform/sys/debug_output.h"
#include "shell/LoginFiles.h"
#include "shell/LoginStore.h"
#include "tests/support/temp_dir.h"

namespace {

// Lays out the plain 260-byte user.dat by hand: a 4-byte int flag at offset 0, the name from
// offset 4 and the password from offset 132, with every other byte zero. The flag goes in host
// byte order, as memcpy copies it.
std::string PlainUserDat(int flag, const std::string& name, const std::string& password) {
  std::string bytes(260, '\0');
  const std::int32_t f = flag;
  std::memcpy(bytes.data(), &f, 4);
  std::memcpy(bytes.data() + 4, name.data(), name.size());
  std::memcpy(bytes.data() + 132, password.data(), password.size());
  return bytes;
}

// The protected form keeps the 260-byte head with its password field all zero. A 4-byte length
// follows at offset 260 and the protected blob after it, so the length equals the file size minus
// 264. Reading it back still yields the clear password, and the file is made with owner-only 0600
// permissions.
TEST(RememberedLoginFile, ProtectedFormKeepsThePasswordOutOfTheHead) {
  vqtest::TempDir dir;
  const std::string path = dir.File("user.dat");
  ASSERT_TRUE(WriteRememberedLogin(path, 1, "zhangwei88", "jilan2026"));
  std::string bytes;
  ASSERT_TRUE(sys::ReadWholeFile(path, bytes));
  ASSERT_GT(bytes.size(), 264u);
  EXPECT_EQ(bytes.substr(132, 128), std::string(128, '\0')) << "the password field stays zero";
  EXPECT_EQ(bytes.find("jilan2026"), std::string::npos) << "no clear password anywhere";
  std::uint32_t n = 0;
  std::memcpy(&n, bytes.data() + 260, 4);
  EXPECT_EQ(n, bytes.size() - 264);
  RememberedLogin r;
  ASSERT_TRUE(ReadRememberedLogin(path, r));
  EXPECT_EQ(r.remember, 1);
  EXPECT_EQ(r.userName, "zhangwei88");
  EXPECT_EQ(r.password, "jilan2026");
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// A user.dat that cannot be written is no success, and the debugger output says so.
TEST(RememberedLoginFile, AWriteThatFailsIsSaidInTheDebuggerOutput) {
  vqtest::TempDir dir;
  const std::string path = dir.File("user.dat");
  // A directory at the target path means no file can take its place, so the write must fail. Debug
  // output is on only around the call, and stderr is captured so the message can be checked for
  // the path.
  ASSERT_EQ(mkdir(path.c_str(), 0700), 0);  // nothing can be renamed over it
  sys::SetDebugOutputEnabled(true);
  testing::internal::CaptureStderr();
  const bool written = WriteRememberedLogin(path, 1, "lixiaomei", "meimei666");
  const std::string said = testing::internal::GetCapturedStderr();
  sys::SetDebugOutputEnabled(false);
  EXPECT_FALSE(written);
  EXPECT_NE(said.find(path), std::string::npos) << said;
}

TEST(RememberedLoginFile, OlderPlainFormShortFilesAndForeignBlobs) {
  vqtest::TempDir dir;
  const std::string path = dir.File("user.dat");
  RememberedLogin r;
  EXPECT_FALSE(ReadRememberedLogin(path, r)) << "missing";
  // Cutting one byte gives 259, one short of the fixed head, which the reader refuses.
  ASSERT_TRUE(sys::ReplaceFile(path, PlainUserDat(1, "lixiaomei", "meimei666").substr(0, 259)));
  EXPECT_FALSE(ReadRememberedLogin(path, r)) << "shorter than 260 bytes";

  ASSERT_TRUE(sys::ReplaceFile(path, PlainUserDat(1, "lixiaomei", "meimei666")));
  ASSERT_TRUE(ReadRememberedLogin(path, r));
  EXPECT_EQ(r.userName, "lixiaomei");
  EXPECT_EQ(r.password, "meimei666");

  // A blob that does not unprotect (another user's, or damaged) gives an empty password.
  std::string foreign = PlainUserDat(1, "lixiaomei", "");
  const std::string blob = "\x01\x02garbage-from-elsewhere";
  // The length is appended in host byte order, the way the reader takes the four bytes at offset
  // 260.
  const std::uint32_t n = static_cast<std::uint32_t>(blob.size());
  foreign.append(reinterpret_cast<const char*>(&n), 4);
  foreign += blob;
  ASSERT_TRUE(sys::ReplaceFile(path, foreign));
  ASSERT_TRUE(ReadRememberedLogin(path, r));
  EXPECT_EQ(r.userName, "lixiaomei");
  EXPECT_EQ(r.password, "");

  // A length that runs past the file is no password either.
  std::string cut = PlainUserDat(0, "lixiaomei", "");
  // 4096 claims far more than the three bytes that follow, so the reader keeps the flag and name
  // but gives no password.
  const std::uint32_t big = 4096;
  cut.append(reinterpret_cast<const char*>(&big), 4);
  cut += "abc";
  ASSERT_TRUE(sys::ReplaceFile(path, cut));
  ASSERT_TRUE(ReadRememberedLogin(path, r));
  EXPECT_EQ(r.remember, 0);
  EXPECT_EQ(r.password, "");
}

// user.txt holds the bare name, while password.txt holds protected bytes that never contain the
// clear password. A password.txt holding plain text is still returned as the password, and with
// neither file present the read fails.
TEST(QuickAccountFiles, WrittenProtectedReadBackAndOlderPlainPasswordsStillRead) {
  vqtest::TempDir dir;
  std::string name, password;
  EXPECT_FALSE(ReadQuickAccount(dir.path(), name, password));
  ASSERT_TRUE(WriteQuickAccount(dir.path(), "guest001", "pass0001"));
  std::string stored;
  ASSERT_TRUE(sys::ReadWholeFile(dir.File("user.txt"), stored));
  EXPECT_EQ(stored, "guest001") << "no terminator, no line end";
  ASSERT_TRUE(sys::ReadWholeFile(dir.File("password.txt"), stored));
  EXPECT_EQ(stored.find("pass0001"), std::string::npos);
  ASSERT_TRUE(ReadQuickAccount(dir.path(), name, password));
  EXPECT_EQ(name, "guest001");
  EXPECT_EQ(password, "pass0001");
  ASSERT_TRUE(sys::ReplaceFile(dir.File("password.txt"), "oldplain9"));
  ASSERT_TRUE(ReadQuickAccount(dir.path(), name, password));
  EXPECT_EQ(password, "oldplain9");
}

TEST(QuickAccountFiles, AFolderThatCannotBeWrittenReportsFailure) {
  vqtest::TempDir dir;
  // The folder under the temp directory does not exist, so neither file can be written there.
  EXPECT_FALSE(WriteQuickAccount(dir.File("missing/folder"), "guest001", "pass0001"));
}

// 300 bytes are written but only the first 260 are read back.
TEST(GuestNickNameFile, ReadAtMost260Bytes) {
  vqtest::TempDir dir;
  std::string nick;
  EXPECT_FALSE(ReadGuestNickName(dir.path(), nick));
  ASSERT_TRUE(WriteGuestNickName(dir.path(), std::string(300, 'n')));
  ASSERT_TRUE(ReadGuestNickName(dir.path(), nick));
  EXPECT_EQ(nick.size(), 260u);
}

}  // namespace
