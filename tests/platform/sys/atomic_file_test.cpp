// Replacing a file in one step, and durably: the new data reaches the disk before the rename puts
// it under the file's name, and the folder after it. This program's own fsync stands in for the
// C library's (it is found first) and notes what was flushed and what the target held then.
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sys/atomic_file.h"
#include "tests/support/temp_dir.h"

namespace {

struct Flush {
  bool folder = false;
  std::string flushed;  // the file's contents when it was a file
  std::string target;   // what the target held at that moment
};

std::string g_target;
std::vector<Flush> g_flushes;

}  // namespace

extern "C" int fsync(int fd) {
  using Real = int (*)(int);
  static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "fsync"));
  if (!g_target.empty()) {
    struct stat st {};
    Flush f;
    f.folder = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
    if (!f.folder) {
      char buffer[64] = {};
      const ssize_t n = ::pread(fd, buffer, sizeof buffer - 1, 0);
      f.flushed.assign(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
    }
    sys::ReadWholeFile(g_target, f.target);
    g_flushes.push_back(f);
  }
  return real(fd);
}

namespace {

TEST(ReplaceFile, FlushesTheFileBeforeTheRenameAndTheFolderAfterIt) {
  vqtest::TempDir dir;
  const std::string path = dir.File("user.dat");
  ASSERT_TRUE(sys::ReplaceFile(path, "old"));
  g_target = path;
  g_flushes.clear();
  ASSERT_TRUE(sys::ReplaceFile(path, "new contents"));
  g_target.clear();
  ASSERT_EQ(g_flushes.size(), 2u);
  EXPECT_FALSE(g_flushes[0].folder);
  EXPECT_EQ(g_flushes[0].flushed, "new contents") << "the whole new file is flushed";
  EXPECT_EQ(g_flushes[0].target, "old") << "before it is renamed into place";
  EXPECT_TRUE(g_flushes[1].folder);
  EXPECT_EQ(g_flushes[1].target, "new contents") << "the folder is flushed after the rename";
  std::string text;
  ASSERT_TRUE(sys::ReadWholeFile(path, text));
  EXPECT_EQ(text, "new contents");
}

// Writing a file again as it is waits for no disk; another text or another mode is written.
TEST(UpdateFile, WritesOnlyWhatChanged) {
  vqtest::TempDir dir;
  const std::string path = dir.File("HKEY_LOCAL_MACHINE.reg");
  ASSERT_TRUE(sys::UpdateFile(path, "same", 0600));
  g_target = path;
  g_flushes.clear();
  EXPECT_TRUE(sys::UpdateFile(path, "same", 0600));
  EXPECT_EQ(g_flushes.size(), 0u);
  EXPECT_TRUE(sys::UpdateFile(path, "same", 0644));
  EXPECT_EQ(g_flushes.size(), 2u);
  EXPECT_TRUE(sys::UpdateFile(path, "other", 0644));
  EXPECT_EQ(g_flushes.size(), 4u);
  g_target.clear();
  std::string text;
  ASSERT_TRUE(sys::ReadWholeFile(path, text));
  EXPECT_EQ(text, "other");
}

TEST(ReplaceFile, AFileInTheCurrentFolder) {
  vqtest::TempDir dir;
  char* before = ::getcwd(nullptr, 0);
  ASSERT_EQ(::chdir(dir.path().c_str()), 0);
  g_target = "plain.ini";
  g_flushes.clear();
  const bool ok = sys::ReplaceFile("plain.ini", "x");
  g_target.clear();
  EXPECT_EQ(::chdir(before), 0);
  ::free(before);
  EXPECT_TRUE(ok);
  ASSERT_EQ(g_flushes.size(), 2u);
  EXPECT_TRUE(g_flushes[1].folder) << "a bare name's folder is the current one";
}

}  // namespace
