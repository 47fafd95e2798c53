/*
 * Reads and writes the login's small files: the remembered login record, the quick account pair
 * user.txt and password.txt, and the guest nickname. Reads go through the own-file helpers, and
 * writes replace each file whole. Passwords are stored as ProtectPassword blobs and read back with
 * UnprotectPassword.
 */
#include "shell/LoginFiles.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/sys/atomic_file.h"
#include "platform/sys/debug_output.h"
#include "platform/sys/own_file.h"
#include "shell/LoginStore.h"

namespace {

// Reads at most limit bytes; a shorter file gives a shorter string. It fails only when the file
// cannot be opened.
bool ReadAtMost(const std::string& path, size_t limit, std::string& out) {
  std::FILE* f = sys::OpenOwnStream(path, "rb");
  if (!f) return false;
  out.assign(limit, '\0');
  out.resize(std::fread(out.data(), 1, limit, f));
  std::fclose(f);
  return true;
}

// Stops at the first NUL or at size bytes, whichever comes first.
std::string FieldText(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

}  // namespace

std::string InFolder(const std::string& folder, const std::string& name) {
  return folder.empty() ? name : folder + "/" + name;
}

// The record holds a 4-byte flag and a 128-byte user name at offset 4. A file of exactly the head
// size has a 128-byte plain password at 132; a longer one has a 4-byte length n and n protected
// bytes. A length beyond the data, a tail under 4 bytes or a failed unprotect leaves the password
// empty, yet the read still succeeds.
bool ReadRememberedLogin(const std::string& path, RememberedLogin& out) {
  std::string bytes;
  if (!sys::ReadOwnFile(path, bytes) || bytes.size() < kRememberedHeadSize) return false;
  RememberedLogin r;
  std::int32_t flag = 0;
  std::memcpy(&flag, bytes.data(), 4);
  r.remember = flag;
  r.userName = FieldText(bytes.data() + 4, 128);
  if (bytes.size() == kRememberedHeadSize) {
    r.password = FieldText(bytes.data() + 132, 128);
  } else if (bytes.size() >= kRememberedHeadSize + 4) {
    std::uint32_t n = 0;
    std::memcpy(&n, bytes.data() + kRememberedHeadSize, 4);
    const size_t available = bytes.size() - kRememberedHeadSize - 4;
    if (n <= available) {
      std::string plain;
      if (UnprotectPassword(bytes.substr(kRememberedHeadSize + 4, n), plain)) r.password = plain;
    }
  }
  out = std::move(r);
  return true;
}

// The name is cut to 127 bytes so its 128-byte field keeps a NUL. A failed protect writes n = 0,
// which reads back as an empty password. Both numbers use the machine's own byte order.
std::string EncodeRememberedLogin(int remember, const std::string& userName, const std::string& password) {
  std::string bytes(kRememberedHeadSize, '\0');
  const std::int32_t flag = remember;
  std::memcpy(bytes.data(), &flag, 4);
  std::memcpy(bytes.data() + 4, userName.data(), std::min<size_t>(userName.size(), 127));
  std::string blob;
  if (!ProtectPassword(password, blob)) blob.clear();
  const std::uint32_t n = static_cast<std::uint32_t>(blob.size());
  bytes.append(reinterpret_cast<const char*>(&n), 4);
  bytes += blob;
  return bytes;
}

bool WriteRememberedLogin(const std::string& path, int remember, const std::string& userName,
                          const std::string& password) {
  if (sys::ReplaceFile(path, EncodeRememberedLogin(remember, userName, password), 0600)) return true;
  // The old file stays and nothing tells the user (no message of the login's is about it); the
  // debugger output says why the next start does not remember this login.
  OutputDebugStringA((path + " 没有写入成功: " + std::strerror(errno) + "\n").c_str());
  return false;
}

bool ReadQuickAccount(const std::string& folder, std::string& userName, std::string& password) {
  std::string name, stored;
  if (!ReadAtMost(InFolder(folder, "user.txt"), 260, name)) return false;
  if (!ReadAtMost(InFolder(folder, "password.txt"), 260, stored)) return false;
  std::string plain;
  // A password that does not unprotect is taken as plain text up to its first NUL.
  if (!UnprotectPassword(stored, plain)) plain = FieldText(stored.data(), stored.size());  // older plain file
  userName = FieldText(name.data(), name.size());
  password = plain;
  return true;
}

// A failed protect writes nothing. user.txt is written first, so a failure on password.txt leaves
// the new name beside the old password.
bool WriteQuickAccount(const std::string& folder, const std::string& userName, const std::string& password) {
  std::string blob;
  if (!ProtectPassword(password, blob)) return false;
  return sys::ReplaceFile(InFolder(folder, "user.txt"), userName, 0600) &&
         sys::ReplaceFile(InFolder(folder, "password.txt"), blob, 0600);
}

bool ReadGuestNickName(const std::string& folder, std::string& nickName) {
  std::string text;
  if (!ReadAtMost(InFolder(folder, "YkNickName.txt"), 260, text)) return false;
  nickName = FieldText(text.data(), text.size());
  return true;
}

bool WriteGuestNickName(const std::string& folder, const std::string& nickName) {
  return sys::ReplaceFile(InFolder(folder, "YkNickName.txt"), nickName);
}
