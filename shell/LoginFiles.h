// The login's files in the client's folder: the remembered login user.dat, the local quick
// registration (user.txt, password.txt) and the cached guest nickname YkNickName.txt.
#pragma once

#include <string>

// user.dat: a 260-byte head {int32 remember flag, char[128] user name, char[128] password field}
// followed, in the protected form, by uint32 n and n bytes of the protected password. A file of
// exactly 260 bytes is the older plain form with the password in its field.
struct RememberedLogin {
  int remember = 0;
  std::string userName;
  std::string password;  // empty when the protected password does not unprotect
};

constexpr size_t kRememberedHeadSize = 260;

// false for a missing file or one shorter than 260 bytes.
bool ReadRememberedLogin(const std::string& path, RememberedLogin& out);
// The bytes of the protected form (user name cut to 127 bytes).
std::string EncodeRememberedLogin(int remember, const std::string& userName, const std::string& password);
// Replaces the file in one step; a file that cannot be written leaves the old one.
bool WriteRememberedLogin(const std::string& path, int remember, const std::string& userName,
                          const std::string& password);

// user.txt (the name, GBK, no terminator) and password.txt (the protected password; an older plain
// file is the password itself). Each read as at most 260 bytes. false when either file is missing.
bool ReadQuickAccount(const std::string& folder, std::string& userName, std::string& password);
// Writes both files; true only when both were written.
bool WriteQuickAccount(const std::string& folder, const std::string& userName, const std::string& password);

// YkNickName.txt: at most 260 bytes; false when missing.
bool ReadGuestNickName(const std::string& folder, std::string& nickName);
bool WriteGuestNickName(const std::string& folder, const std::string& nickName);

// A file of the current folder (the folder argument "" means it).
std::string InFolder(const std::string& folder, const std::string& name);
