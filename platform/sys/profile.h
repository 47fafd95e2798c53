// Private-profile (INI) files, with the semantics of GetPrivateProfileString and its kin:
// sections and keys match case-insensitively and without surrounding blanks (in the file and in
// the call), values are trimmed and lose one pair of enclosing quotes, a default loses only its
// trailing blanks, a rewrite keeps the file's UTF-8 mark and line ends, texts are bytes as the
// file holds them (GBK stays GBK), and a relative path (".\\x.ini" or "x.ini") is taken from the
// current folder. "\\" separators are accepted. A file another user could have written (not this
// user's or root's, or writable by others) is not read: it reads as missing, and it is said once
// on stderr (platform/sys/own_file.h).
#pragma once

#include <cstdint>

// Copies the value (or the default; none means "") into buffer, cut to size - 1 bytes, and returns
// the number of bytes copied without the terminating zero.
std::uint32_t GetPrivateProfileStringA(const char* section, const char* key, const char* defaultValue, char* buffer,
                                       std::uint32_t size, const char* path);

// The value read as an integer (decimal, or hexadecimal after "0x"; leading blanks and a sign
// allowed; reading stops at the first other character, "abc" gives 0). The default when the key
// is missing or its value empty.
int GetPrivateProfileIntA(const char* section, const char* key, int defaultValue, const char* path);

// Sets key = value in section, creating the file, the section or the key; a null value removes
// the key, a null key the whole section. The file is replaced in one step. False on failure.
bool WritePrivateProfileStringA(const char* section, const char* key, const char* value, const char* path);
