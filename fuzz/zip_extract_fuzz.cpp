// libFuzzer target of the installer's extractor: archive bytes in, a fresh folder out. Aborts when
// anything appears beside the folder or a link appears inside it.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "installer/lib/ZipArchive.h"

namespace fs = std::filesystem;

namespace {

const std::string& Sandbox() {
  static const std::string path = [] {
    std::string base = (fs::temp_directory_path() / "vq_zip_fuzz.XXXXXX").string();
    if (!::mkdtemp(base.data())) std::abort();
    return base;
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& sandbox = Sandbox();
  const std::string folder = sandbox + "/install";
  std::error_code ec;
  fs::remove_all(folder, ec);
  fs::create_directories(folder);
  if (ZipHandle* zip = ZipOpenMemory(data, size)) {
    ZipEntry count;
    ZipGetEntry(zip, count, -1);
    for (int i = 0; i < count.index && i < 2000; ++i) {
      ZipEntry e;
      ZipGetEntry(zip, e, i);
      ZipExtractEntry(zip, i, folder);
    }
    ZipClose(zip);
  }
  for (const auto& entry : fs::directory_iterator(sandbox))
    if (entry.path().filename() != "install") std::abort();
  for (auto it = fs::recursive_directory_iterator(folder); it != fs::recursive_directory_iterator(); ++it) {
    struct stat st {};
    if (::lstat(it->path().c_str(), &st) != 0 || !(S_ISREG(st.st_mode) || S_ISDIR(st.st_mode))) std::abort();
    // Folders stay usable by the installer, whatever the archive asks.
    if (S_ISDIR(st.st_mode)) fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
  }
  fs::remove_all(folder, ec);
  return 0;
}
