// Settings and data another user could have written are not used: a file of another owner, one
// that others may write, a link of another user, anything that is no plain file. They read as
// missing and are said once on stderr; appending never follows a link.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/sys/own_file.h"
#include "platform/sys/profile.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr uid_t kNobody = 65534;

bool Root() { return ::geteuid() == 0; }

void Write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

struct FileCase {
  const char* name;
  bool needsRoot;
  std::function<void(const std::string& path, const vqtest::TempDir& dir)> make;
  const char* why;  // what stderr says; empty: the file is read
};

TEST(OwnFile, FilesAnotherUserCouldHaveWrittenAreNotRead) {
  const FileCase cases[] = {
      {"own", false, [](const std::string& p, const vqtest::TempDir&) { Write(p, "[web]\nwebhost=mine\n"); }, ""},
      {"root-or-own-read-only", false,
       [](const std::string& p, const vqtest::TempDir&) {
         Write(p, "[web]\nwebhost=mine\n");
         ::chmod(p.c_str(), 0444);
       },
       ""},
      {"of-another-user", true,
       [](const std::string& p, const vqtest::TempDir&) {
         Write(p, "[web]\nwebhost=theirs\n");
         ASSERT_EQ(::chown(p.c_str(), kNobody, kNobody), 0);
       },
       "belongs to another user (uid 65534)"},
      {"writable-by-others", false,
       [](const std::string& p, const vqtest::TempDir&) {
         Write(p, "[web]\nwebhost=theirs\n");
         ::chmod(p.c_str(), 0666);
       },
       "can be written by other users"},
      {"own-link-to-own-file", false,
       [](const std::string& p, const vqtest::TempDir& dir) {
         Write(dir.File("real.ini"), "[web]\nwebhost=mine\n");
         std::filesystem::create_symlink(dir.File("real.ini"), p);
       },
       ""},
      {"link-of-another-user", true,
       [](const std::string& p, const vqtest::TempDir& dir) {
         Write(dir.File("victims.ini"), "[web]\nwebhost=theirs\n");
         std::filesystem::create_symlink(dir.File("victims.ini"), p);
         ASSERT_EQ(::lchown(p.c_str(), kNobody, kNobody), 0);
       },
       "is a link of another user (uid 65534)"},
      {"a-pipe", false, [](const std::string& p, const vqtest::TempDir&) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
       "is not a plain file"},
  };
  for (const FileCase& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.needsRoot && !Root()) {
      std::printf("[ skipped  ] %s: only root can give a file to another user\n", c.name);
      continue;
    }
    vqtest::TempDir dir;
    const std::string path = dir.File("config.ini");
    c.make(path, dir);
    testing::internal::CaptureStderr();
    char host[64];
    GetPrivateProfileStringA("web", "webhost", "default", host, sizeof host, path.c_str());
    std::string text;
    const bool read = sys::ReadOwnFile(path, text);  // said once: not again
    const std::string said = testing::internal::GetCapturedStderr();
    if (*c.why) {
      EXPECT_STREQ(host, "default");
      EXPECT_FALSE(read);
      EXPECT_NE(said.find(path + " not used: it " + c.why), std::string::npos) << said;
      EXPECT_EQ(said.find(path), said.rfind(path)) << "said once: " << said;
    } else {
      EXPECT_STREQ(host, "mine");
      EXPECT_TRUE(read);
      EXPECT_EQ(said, "");
    }
  }
  // A missing file is simply missing.
  vqtest::TempDir dir;
  testing::internal::CaptureStderr();
  std::string text;
  EXPECT_FALSE(sys::ReadOwnFile(dir.File("none.ini"), text));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(OwnFile, AppendingNeverFollowsALinkNorWritesAnotherUsersFile) {
  vqtest::TempDir dir;
  Write(dir.File("victims.txt"), "keep");
  std::filesystem::create_symlink(dir.File("victims.txt"), dir.File("log.txt"));
  testing::internal::CaptureStderr();
  EXPECT_EQ(sys::OpenOwnStream(dir.File("log.txt"), "ab"), nullptr);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("log.txt not used: it is a link"), std::string::npos);
  EXPECT_EQ(Contents(dir.File("victims.txt")), "keep");

  // A file of another user (or one open to others) in its place is left alone too.
  const std::string theirs = dir.File("theirs.txt");
  Write(theirs, "theirs");
  if (Root()) ASSERT_EQ(::chown(theirs.c_str(), kNobody, kNobody), 0);
  else ::chmod(theirs.c_str(), 0666);
  testing::internal::CaptureStderr();
  EXPECT_EQ(sys::OpenOwnStream(theirs, "ab"), nullptr);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(Contents(theirs), "theirs");

  // The user's own file is appended to, and a missing one made with the mode asked for.
  std::FILE* f = sys::OpenOwnStream(dir.File("own.txt"), "ab");
  ASSERT_NE(f, nullptr);
  std::fputs("line\n", f);
  std::fclose(f);
  EXPECT_EQ(Contents(dir.File("own.txt")), "line\n");
}

}  // namespace
