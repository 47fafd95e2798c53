// libFuzzer target for the files the client and the installer keep in the client's folder: the
// remembered login user.dat, the quick registration user.txt and password.txt, the guest's
// YkNickName.txt, version.data and the install record install-record.ini. The first byte picks
// the file, the rest is its bytes (for the quick registration: a 16-bit length of user.txt, that
// file, then password.txt). What reads must, written back by the program, read again the same.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "fuzz/FuzzSupport.h"
#include "installer/lib/InstallRecord.h"
#include "shell/LoginFiles.h"

namespace {

using fuzz::Check;

bool InsideFolder(const std::string& path) {
  return !path.empty() && path.front() != '/' && path != ".." && !path.starts_with("../") && !path.ends_with("/..") &&
         path.find("/../") == std::string::npos;
}

// The protected passwords take their key from a file in the scratch folder, never the keyring.
const std::string& Folder() {
  static const std::string folder = [] {
    const std::string& f = fuzz::ScratchFolder();
    Check(setenv("XDG_DATA_HOME", f.c_str(), 1) == 0 && setenv("VQ_KEYRING", "off", 1) == 0, "environment");
    return f;
  }();
  return folder;
}

void Fresh(const char* name, std::string_view bytes) {
  const std::string path = Folder() + "/" + name;
  std::remove(path.c_str());
  fuzz::WriteFile(path, bytes);
}

void RememberedLoginFile(std::string_view bytes) {
  Fresh("user.dat", bytes);
  RememberedLogin read;
  if (!ReadRememberedLogin(Folder() + "/user.dat", read)) {
    Check(bytes.size() < kRememberedHeadSize, "a whole head reads");
    return;
  }
  Check(read.userName.size() <= 128 && read.userName.find('\0') == std::string::npos, "user name within its field");
  if (read.userName.size() > 127) return;  // the writer keeps 127 bytes and the terminator
  Check(WriteRememberedLogin(Folder() + "/user.dat", read.remember, read.userName, read.password), "write user.dat");
  RememberedLogin again;
  Check(ReadRememberedLogin(Folder() + "/user.dat", again), "a written user.dat reads");
  Check(again.remember == read.remember && again.userName == read.userName && again.password == read.password,
        "user.dat reads back as written");
}

void QuickAccountFiles(std::string_view bytes) {
  std::uint16_t nameSize = 0;
  if (bytes.size() >= 2) std::memcpy(&nameSize, bytes.data(), 2);
  bytes.remove_prefix(std::min<std::size_t>(bytes.size(), 2));
  const std::size_t split = std::min<std::size_t>(nameSize, bytes.size());
  Fresh("user.txt", bytes.substr(0, split));
  Fresh("password.txt", bytes.substr(split));
  std::string name, password;
  Check(ReadQuickAccount(Folder(), name, password), "both files read");
  Check(name.size() <= 260 && password.size() <= 260, "each file read up to 260 bytes");
  // A protected password takes room beside it: a long one no longer fits the 260 bytes read.
  if (password.size() > 128) return;
  Check(WriteQuickAccount(Folder(), name, password), "write the quick registration");
  std::string againName, againPassword;
  Check(ReadQuickAccount(Folder(), againName, againPassword), "written files read");
  Check(againName == name && againPassword == password, "the quick registration reads back as written");
}

void GuestNickNameFile(std::string_view bytes) {
  Fresh("YkNickName.txt", bytes);
  std::string nick;
  Check(ReadGuestNickName(Folder(), nick), "the nickname reads");
  Check(nick.size() <= 260 && nick.find('\0') == std::string::npos, "nickname within 260 bytes");
  Check(WriteGuestNickName(Folder(), nick), "write the nickname");
  std::string again;
  Check(ReadGuestNickName(Folder(), again) && again == nick, "the nickname reads back as written");
}

void VersionFile(std::string_view bytes) {
  Fresh("version.data", bytes);
  char version[32];
  Check(ReadVersionText(Folder(), version), "version.data reads");
  Check(std::memcmp(version, bytes.data(), std::min<std::size_t>(bytes.size(), 32)) == 0, "its first 32 bytes");
}

void InstallRecordFile(std::string_view bytes) {
  Fresh(kInstallRecordFile, bytes);
  const std::string path = Folder() + "/" + kInstallRecordFile;
  InstallRecord record;
  if (!record.Load(path)) return;
  for (const std::string& entry : record.entries) Check(entry.front() == '/', "an entry is an absolute path");
  for (const auto* list : {&record.files, &record.folders})
    for (const std::string& f : *list) Check(InsideFolder(f), "a manifest path stays in the folder");
  Check(record.Save(path), "save the record");
  InstallRecord again;
  Check(again.Load(path), "a saved record reads");
  Check(again.Save(path + ".2"), "save it again");
  InstallRecord twice;
  Check(twice.Load(path + ".2"), "the second save reads");
  Check(twice.values == again.values && twice.files == again.files && twice.folders == again.folders &&
            twice.entries == again.entries,
        "a saved record reads back as saved");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || size > 65536) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 5) {
    case 0: RememberedLoginFile(bytes); break;
    case 1: QuickAccountFiles(bytes); break;
    case 2: GuestNickNameFile(bytes); break;
    case 3: VersionFile(bytes); break;
    default: InstallRecordFile(bytes); break;
  }
  return 0;
}
