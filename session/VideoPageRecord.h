// The payload of module 1016 (the video page): five zero-terminated GBK texts of 512 bytes,
// written by the course grid and the related-courses strip of a browser dialog, read by the main
// frame and the video view. It always travels by value: every reader copies what it keeps.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

struct VideoPageRecord {
  char group[512] = {};     // the course's category or series: the related-courses key
  char id[512] = {};        // the course's or video's id: page-kind report, related-courses key
  char pageUrl[512] = {};   // the address to open
  char title[512] = {};     // the tab title and the browser dialog's title
  char replayId[512] = {};  // the course's replay video id, or empty
};
static_assert(sizeof(VideoPageRecord) == 2560);
static_assert(offsetof(VideoPageRecord, id) == 512 && offsetof(VideoPageRecord, pageUrl) == 1024 &&
              offsetof(VideoPageRecord, title) == 1536 && offsetof(VideoPageRecord, replayId) == 2048);

// A field's text: up to its terminator, or the whole field when a writer filled it.
template <std::size_t N>
std::string FieldText(const char (&field)[N]) {
  return std::string(field, strnlen(field, N));
}

// Copies `text` into a field, cut to the field's size less its terminator.
template <std::size_t N>
void SetFieldText(char (&field)[N], std::string_view text) {
  const std::size_t n = text.size() < N - 1 ? text.size() : N - 1;
  std::memcpy(field, text.data(), n);
  std::memset(field + n, 0, N - n);
}
