// MD5 of RFC 1321, as the web API's request signatures and the feedback form use it.
#pragma once

#include <cstddef>
#include <string>

void Md5Digest(const void* data, std::size_t length, unsigned char digest[16]);
// 32 upper-case hexadecimal digits.
std::string Md5ToHex(const unsigned char digest[16]);
