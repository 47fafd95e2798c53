// Files of the start-up: the version text and the updater swap; the unattended-start test; the
// client's folder and the settings and data files another user could have written.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "comm/trading/StockNameRecord.h"
#include "comm/util/LogFile.h"
#include "comm/web/SeriesFile.h"
#include "platform/sys/atomic_file.h"
#include "platform/sys/profile.h"
#include "shell/CAboutDlg.h"
#include "shell/ClientFolder.h"
#include "shell/CvqClientApp.h"
#include "shell/LoginFiles.h"
#include "tests/support/temp_dir.h"

namespace {

// Each settings or data file the client reads from its folder, written as it should be, with
// the reader that takes it: true when the reader used it.
struct ClientFile {
  const char* name;
  std::string contents;
  std::function<bool()> read;
};

// Builds one entry per client file with a call that reads it through the client's own reader. Each
// reader is given a relative name, so every case below runs inside its own temporary folder.
std::vector<ClientFile> ClientFiles() {
  std::string version(32, '\0');
  version.replace(0, 5, "2.6.0");
  // The stock-name file is 8 + 36 bytes long, all zero except byte 4, which is set to 1.
  std::string stocks(8 + 36, '\0');
  stocks[4] = 1;
  return {
      {"config.ini", "[TRADE]\r\nIP=10.0.0.9\r\n",
       [] {
         char ip[32];
         // Counts as used only when the file's IP value comes back instead of the "default"
         // fallback.
         GetPrivateProfileStringA("TRADE", "IP", "default", ip, sizeof ip, ".\\config.ini");
         return std::string(ip) == "10.0.0.9";
       }},
      {"hqconfig.ini", "[HQ]\r\ndefaultexe=/tmp/theirs\r\n",
       [] {
         char exe[260];
         GetPrivateProfileStringA("HQ", "defaultexe", "", exe, sizeof exe, ".\\hqconfig.ini");
         // The default is empty, so any value that was read means the file was used.
         return exe[0] != '\0';
       }},
      {"user.dat", EncodeRememberedLogin(1, "zhangwei88", "jilan2026").substr(0, 260),
       [] {
         RememberedLogin login;
         return ReadRememberedLogin("user.dat", login);
       }},
      {"YkNickName.txt", "guest",
       [] {
         std::string nick;
         return ReadGuestNickName("", nick);
       }},
      {"version.data", version,
       [] {
         char text[32];
         return ReadVersionText("version.data", text);
       }},
      {"stockname.data", stocks, [] { return ReadStockNameFile("stockname.data").opened; }},
      {"datafile/seriesData.json", R"({"boutique":[]})",
       [] {
         std::vector<SeriesCategory> categories;
         SeriesMap series;
         return web::ReadSeriesFile(".", "", categories, series);
       }},
      {"log.txt", "",
       [] {
         // Here the reader is the log writer. The file starts empty and counts as used only when
         // the line just written shows up in it.
         WriteLog("entry");
         std::string text;
         return sys::ReadWholeFile("log.txt", text) && text.find("entry") != std::string::npos;
       }},
  };
}

// A file another user could have written in the client's folder is not used, whichever reader
// takes it, and the start says so on stderr: one of another owner (when the test runs as root:
// without root no file can be given to another user), one that others may write.
TEST(ClientFiles, FilesAnotherUserCouldHaveWrittenAreRefused) {
  // Each file is tried once per kind, each time in a fresh temporary folder, so one case's file
  // never carries into the next.
  for (const ClientFile& f : ClientFiles()) {
    SCOPED_TRACE(f.name);
    for (const char* kind : {"own", "of another user", "writable by others"}) {
      SCOPED_TRACE(kind);
      const bool foreign = std::strcmp(kind, "of another user") == 0;
      // Only root can chown to another user, so without root that case is reported as skipped
      // rather than failed.
      if (foreign && ::geteuid() != 0) {
        std::printf("[ skipped  ] %s %s: only root can give a file to another user\n", f.name, kind);
        continue;
      }
      vqtest::TempDir dir;
      vqtest::InFolder in(dir.path());
      // Makes the file's parent folder first, e.g. "datafile" for datafile/seriesData.json. A bare
      // name has no parent, so "." is passed, and it already exists.
      std::filesystem::create_directories(std::filesystem::path(f.name).parent_path().empty()
                                              ? std::filesystem::path(".")
                                              : std::filesystem::path(f.name).parent_path());
      ASSERT_TRUE(sys::ReplaceFile(f.name, f.contents, 0644));
      if (foreign) {
        // Gives the file uid and gid 65534, which differ from root's.
        ASSERT_EQ(::chown(f.name, 65534, 65534), 0);
      }
      if (std::strcmp(kind, "writable by others") == 0) {
        // chmod sets 0666 exactly, which gives others write permission whatever mode the file was
        // written with.
        ASSERT_EQ(::chmod(f.name, 0666), 0);
      }
      // Stderr is captured around the read alone, so only what the reader said is compared.
      testing::internal::CaptureStderr();
      const bool used = f.read();
      const std::string said = testing::internal::GetCapturedStderr();
      if (std::strcmp(kind, "own") == 0) {
        EXPECT_TRUE(used);
        EXPECT_EQ(said, "");
      } else {
        EXPECT_FALSE(used);
        // The message must name the file and say it was not used; the reason after "it " is not
        // checked.
        EXPECT_NE(said.find(std::string(f.name) + " not used: it "), std::string::npos) << said;
      }
    }
  }
}

TEST(ClientFolder, TheProgramsFolderUnlessTheEnvironmentNamesAnother) {
  const char* old = std::getenv("VQ_CLIENT_FOLDER");
  // A copy is kept because the pointer getenv returned may not survive the setenv calls below.
  const std::string kept = old ? old : "";
  unsetenv("VQ_CLIENT_FOLDER");
  EXPECT_EQ(ClientFolder(), FolderOf(ProgramPath()));
  setenv("VQ_CLIENT_FOLDER", "", 1);
  EXPECT_EQ(ClientFolder(), FolderOf(ProgramPath())) << "an empty name names nothing";
  setenv("VQ_CLIENT_FOLDER", "/srv/vq-test", 1);
  EXPECT_EQ(ClientFolder(), "/srv/vq-test");
  // Restores the variable as it was, including unset, so later tests see the same environment.
  if (old) setenv("VQ_CLIENT_FOLDER", kept.c_str(), 1);
  else unsetenv("VQ_CLIENT_FOLDER");
}

TEST(VersionText, AtMost31CharactersAndAlwaysTerminated) {
  vqtest::TempDir dir;
  char version[32];
  // Filling the buffer with 'x' shows that a failed read still writes the terminator.
  std::memset(version, 'x', sizeof version);
  EXPECT_FALSE(ReadVersionText(dir.File("version.data").c_str(), version));
  EXPECT_EQ(version[0], '\0') << "a missing file leaves an empty text";

  // A full 32-byte text followed by the per-file records.
  std::string data(32, 'V');
  // The file is 300 bytes in all. The reader keeps 31 of the 32 V's, puts the terminator in the
  // 32nd place and ignores the records behind.
  data += std::string(268, '\x7f');
  ASSERT_TRUE(sys::ReplaceFile(dir.File("version.data"), data));
  ASSERT_TRUE(ReadVersionText(dir.File("version.data").c_str(), version));
  EXPECT_EQ(std::string(version), std::string(31, 'V'));

  std::string padded = "2.1.7";
  // The text is NUL-padded to 32 bytes with "records" behind it, and it ends at the first NUL.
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
  // A file cannot be renamed over a non-empty folder, so the swap reports false. The folder's
  // contents and the new file must both stay in place.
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
  // The result is not checked: either way the old updater must keep its text.
  SwapUpdaterFile(dir.path());
  std::string text;
  ASSERT_TRUE(sys::ReadWholeFile(dir.File("vqUpdate"), text));
  EXPECT_EQ(text, "old");
}

TEST(UpdaterSwap, ALinkIsNeverSwappedIn) {
  vqtest::TempDir dir;
  ASSERT_TRUE(sys::ReplaceFile(dir.File("vqUpdate"), "old"));
  ASSERT_TRUE(sys::ReplaceFile(dir.File("elsewhere"), "someone else's program"));
  // temp_vqUpdate is a link to another file. The swap refuses it, and vqUpdate stays a plain file
  // with its old text.
  std::filesystem::create_symlink(dir.File("elsewhere"), dir.File("temp_vqUpdate"));
  EXPECT_FALSE(SwapUpdaterFile(dir.path()));
  std::string text;
  ASSERT_TRUE(sys::ReadWholeFile(dir.File("vqUpdate"), text));
  EXPECT_EQ(text, "old");
  EXPECT_FALSE(std::filesystem::is_symlink(dir.File("vqUpdate")));
}

TEST(UnattendedStart, OnlyAnExactTrailingFlag) {
  EXPECT_TRUE(IsAutoStartCommandLine("/opt/vq/vqClient -auto"));
  // Only the ending is compared, so "x-auto" passes.
  EXPECT_TRUE(IsAutoStartCommandLine("vqClient x-auto"));
  // A trailing space or a different case breaks the exact match.
  EXPECT_FALSE(IsAutoStartCommandLine("/opt/vq/vqClient -auto "));
  EXPECT_FALSE(IsAutoStartCommandLine("/opt/vq/vqClient -AUTO"));
  EXPECT_FALSE(IsAutoStartCommandLine("auto"));
  // FolderOf keeps the trailing slash, and a path without one gives an empty folder.
  EXPECT_EQ(FolderOf("/opt/vq/vqClient"), "/opt/vq/");
  EXPECT_EQ(FolderOf("/opt/vq/renamed-client"), "/opt/vq/") << "a renamed program still finds its folder";
  EXPECT_EQ(FolderOf("vqClient"), "");
}

}  // namespace
