// The web engine module is loaded only when no other user can have put it in place: it and its
// folder belong to root or this user and neither group nor others may write them. A refused
// module is said on the debugger output, no other module takes its place (the programs carry no
// path of the build), and the control says that the page cannot be shown. One program of its
// own: a process loads the module once.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/sys/debug_output.h"
#include "platform/web/engine.h"
#include "platform/web/web_browser.h"
#include "tests/platform/win/windows/window_test_support.h"
#include "tests/support/mapped.h"
#include "tests/support/pump.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;

// The build's module (the test programs name it), copied into `folder`.
std::string CopyModuleInto(const std::string& folder) {
  const char* built = std::getenv("VQ_WEB_ENGINE_MODULE");
  if (!built) return {};
  fs::create_directories(folder);
  const std::string copy = folder + "/libvq_web_engine.so";
  std::error_code ec;
  fs::copy_file(built, copy, fs::copy_options::overwrite_existing, ec);
  if (ec) return {};
  ::chmod(copy.c_str(), 0755);
  ::chmod(folder.c_str(), 0755);
  return copy;
}

bool MakeForeign(const std::string& path) { return ::geteuid() == 0 && ::chown(path.c_str(), kNobody, kNobody) == 0; }

struct ModuleCase {
  const char* name;
  mode_t folderMode, fileMode;
  bool foreignFolder, foreignFile;
  const char* why;  // empty: opened
};

TEST(EngineModule, OnlyAModuleNoOtherUserCanReplaceIsOpened) {
  const ModuleCase cases[] = {
      {"own", 0755, 0755, false, false, ""},
      {"read-only", 0555, 0444, false, false, ""},
      {"folder-of-another-user", 0755, 0755, true, false, "is in a folder that belongs to another user (uid 65534)"},
      {"file-of-another-user", 0755, 0755, false, true, "belongs to another user (uid 65534)"},
      {"folder-open-to-all", 0777, 0755, false, false, "is in a folder that can be written by other users"},
      {"folder-open-to-group", 0775, 0755, false, false, "is in a folder that can be written by its group"},
      {"file-open-to-all", 0755, 0666, false, false, "can be written by other users"},
      {"file-open-to-group", 0755, 0664, false, false, "can be written by its group"},
  };
  vqtest::TempDir dir;
  for (const ModuleCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string folder = dir.File(c.name);
    const std::string module = CopyModuleInto(folder);
    ASSERT_FALSE(module.empty()) << "the build's module";
    if ((c.foreignFolder || c.foreignFile) && !MakeForeign(c.foreignFolder ? folder : module)) {
      std::printf("[ skipped  ] %s: only root can give a file to another user\n", c.name);
      continue;
    }
    ASSERT_EQ(::chmod(module.c_str(), c.fileMode), 0);
    ASSERT_EQ(::chmod(folder.c_str(), c.folderMode), 0);
    std::string why;
    const int fd = web::detail::OpenEngineModule(module, why);
    if (fd >= 0) ::close(fd);
    EXPECT_EQ(fd >= 0, *c.why == '\0');
    EXPECT_EQ(why, c.why);
    ::chmod(folder.c_str(), 0755);
  }
  // A link is judged by what it names.
  const std::string mine = CopyModuleInto(dir.File("linked"));
  const std::string theirs = dir.File("open/libvq_web_engine.so");
  fs::create_directories(dir.File("open"));
  ::chmod(dir.File("open").c_str(), 0777);
  fs::create_symlink(mine, theirs);
  std::string why;
  const int fd = web::detail::OpenEngineModule(theirs, why);
  if (fd >= 0) ::close(fd);
  EXPECT_GE(fd, 0) << why;
}

// The review's case: the installed module cannot be used, and the module a build under a shared
// folder left behind belongs to another user. Nothing is loaded in its place, and the control
// paints its notice.
TEST(EngineModule, ARefusedModuleLeavesTheControlSayingThePageCannotBeShown) {
  vqtest::TempDir dir;
  const std::string folder = dir.File("build-of-another-user");
  const std::string module = CopyModuleInto(folder);
  ASSERT_FALSE(module.empty());
  std::string expected = "is in a folder that belongs to another user (uid 65534)";
  if (!MakeForeign(folder)) {
    // Without root no folder can be given to another user; one open to everybody is as bad.
    ::chmod(folder.c_str(), 0777);
    expected = "is in a folder that can be written by other users";
  }
  setenv("VQ_WEB_ENGINE_MODULE", module.c_str(), 1);

  wintest::Recorder host;
  ASSERT_TRUE(host.CreateTop(50, 50, 400, 300, WS_POPUP | WS_VISIBLE));
  host.ShowWindow(SW_SHOW);
  CWebBrowser2 browser;
  ASSERT_TRUE(browser.Create("", WS_VISIBLE, CRect(0, 0, 400, 300), &host, 1020));
  testing::internal::CaptureStderr();
  sys::SetDebugOutputEnabled(true);
  browser.Navigate("http://127.0.0.1:9/web/live?id=1");
  sys::SetDebugOutputEnabled(false);
  const std::string said = testing::internal::GetCapturedStderr();

  EXPECT_NE(said.find(module + " refused: it " + expected), std::string::npos) << said;
  EXPECT_FALSE(browser.HasEngine());
  EXPECT_FALSE(vqtest::Mapped("libvq_web_engine.so")) << "no module was loaded";
  EXPECT_FALSE(vqtest::Mapped("libQt6WebEngineCore"));
  EXPECT_TRUE(browser.CannotShowPages());
  vqtest::PumpFor(100);
  const QImage shot = wintest::Grab(browser);
  ASSERT_FALSE(shot.isNull());
  EXPECT_EQ(shot.pixelColor(5, 5), QColor(255, 255, 255)) << "a white page";
  int text = 0;
  for (int y = 130; y < 170; ++y)
    for (int x = 120; x < 280; ++x) text += shot.pixelColor(x, y) != QColor(255, 255, 255);
  EXPECT_GT(text, 50) << "its notice in the middle";
  const QString shots = QString::fromUtf8(VQ_BINARY_DIR) + QStringLiteral("/screenshots");
  QDir().mkpath(shots);
  shot.save(shots + QStringLiteral("/browser_cannot_show.png"));
}

}  // namespace
