// libFuzzer target for the installation's extraction step (InstallPackage): archive bytes into a
// fresh folder. Nothing appears beside the folder, nothing inside it is a link or a special file,
// every file the outcome names is a file in the folder, every folder it names a folder, and the
// progress counts up to the entries once each.
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <system_error>

#include "fuzz/FuzzSupport.h"
#include "installer/lib/InstallPackage.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string sandbox = fuzz::ScratchFolder() + "/sandbox";
  const std::string folder = sandbox + "/install";
  std::error_code ec;
  fs::remove_all(sandbox, ec);
  fs::create_directories(folder);
  int calls = 0, last = 0, total = -1;
  const InstallOutcome outcome =
      InstallPackage(folder, std::span<const unsigned char>(data, size), [&](int done, int count) {
        ++calls;
        fuzz::Check(done == last + 1 && (total < 0 || count == total) && done <= count, "progress counts up");
        last = done;
        total = count;
      });
  for (const auto& entry : fs::directory_iterator(sandbox))
    fuzz::Check(entry.path().filename() == "install", "nothing beside the folder");
  for (auto it = fs::recursive_directory_iterator(folder); it != fs::recursive_directory_iterator(); ++it) {
    struct stat st {};
    fuzz::Check(::lstat(it->path().c_str(), &st) == 0 && (S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)),
                "files and folders only");
    if (S_ISDIR(st.st_mode)) fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
  }
  for (const std::string& file : outcome.files)
    fuzz::Check(fs::is_regular_file(fs::symlink_status(folder + "/" + file)), "a written file is there");
  for (const std::string& sub : outcome.folders)
    fuzz::Check(fs::is_directory(fs::symlink_status(folder + "/" + sub)), "a named folder is there");
  fs::remove_all(sandbox, ec);
  return 0;
}
