// Text helpers of the client: GBK and UTF-8, URL encoding, Base64, splitting a text.
// The program's own text is GBK; web, video-SDK and broker texts are UTF-8.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The standard alphabet followed by its terminating zero: entry 64, the pad, is the zero, so
// encodings end where padding would begin. Pass an alphabet of 65 entries with "=" last for padding.
inline constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
inline constexpr char kBase64PaddedAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=";

// Base64 grouping of RFC 4648 with the caller's alphabet (at least 65 entries; entry 64 pads).
std::string Base64Encode(const char* alphabet, const void* data, std::size_t length);

// Replaces `out` with the UTF-8 form of `length` bytes of GBK text.
void AnsiToUtf8String(std::string& out, const char* gbk, std::size_t length);

// UTF-8 form of a GBK text, then ASCII letters and digits kept, blank, vertical tab and form feed
// as "+", every other byte (tab, line feed and carriage return too) as "%XX" (upper-case hex).
std::string UrlEncode(const char* gbk);

// Convert the zero-terminated text in `buffer` in place; the result is cut to size - 1 bytes (at
// a character boundary) and the rest of the buffer cleared. AnsiToUtf8 returns the result's length.
int AnsiToUtf8(char* buffer, int size);
void Utf8ToAnsi(char* buffer, int size);

// Splits `text` at `separator` into `list` (emptied first). When the separator occurs, the text is
// trimmed of white space at both ends (the caller's text changes too) and each piece after the
// first begins one character after the separator's first character.
void SplitString(std::string& text, const std::string& separator, std::vector<std::string>& list);

// printf's text as a string, whatever its length. The compiler checks the format against the values,
// as it does printf's.
std::string Printf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Largest prefix of at most `max` bytes of GBK text that does not split a two-byte character.
std::size_t GbkPrefixLength(const char* gbk, std::size_t length, std::size_t max);
