// Shared pieces of the libFuzzer targets: a check that stops the run, the split of a trading
// reply input into its packet head and body, and a private scratch folder for targets whose
// readers take files.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "comm/protocol/WireHeaders.h"

namespace fuzz {

inline void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
  }
}

inline void Check(bool ok) { Check(ok, "check"); }

// A trading reply as a handler gets it: a packet head when the input holds one, then the body.
// The body is copied to a buffer of exactly its bytes, so that reading past it trips ASan.
// `length` is what a handler may read (ReplyBodyLength of the reader's header, given as `bound`).
struct ReplyInput {
  _tag_pag_NET_HEAD head{};
  bool hasHead = false;
  std::vector<char> bytes;
  int length = 0;

  const _tag_pag_NET_HEAD* Head() const { return hasHead ? &head : nullptr; }
  const char* body() const { return bytes.data(); }
};

template <class Bound>
ReplyInput SplitReply(const std::uint8_t* data, std::size_t size, Bound bound) {
  ReplyInput in;
  in.hasHead = size >= sizeof in.head;
  if (in.hasHead) std::memcpy(&in.head, data, sizeof in.head);
  const std::size_t rest = in.hasHead ? size - sizeof in.head : size;
  in.bytes.assign(data + (size - rest), data + size);
  in.length = bound(in.Head(), static_cast<int>(in.bytes.size()));
  Check(in.length >= 0 && in.length <= static_cast<int>(in.bytes.size()), "reply length within the body");
  return in;
}

// Made once per process, in /dev/shm when there is one (files there never touch a disk).
inline const std::string& ScratchFolder() {
  static const std::string folder = [] {
    std::string pattern =
        (access("/dev/shm", W_OK) == 0 ? std::string("/dev/shm") : std::string("/tmp")) + "/vq_fuzz_XXXXXX";
    if (!mkdtemp(pattern.data())) std::abort();
    return pattern;
  }();
  // Removed at exit (a crash leaves it, with the input that caused it).
  static const struct Remover {
    ~Remover() {
      std::error_code ignored;
      std::filesystem::remove_all(folder, ignored);
    }
  } remover;
  return folder;
}

inline void WriteFile(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace fuzz

namespace fuzz {

// Takes fixed-size values off the front of an input, zeros once it runs out; the rest is text.
class InputReader {
 public:
  InputReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  template <class T>
  T Take() {
    T value{};
    const std::size_t n = size_ < sizeof value ? size_ : sizeof value;
    if (n > 0) std::memcpy(&value, data_, n);
    data_ += n;
    size_ -= n;
    return value;
  }
  // Up to the next NUL (taken too), or the rest.
  std::string TakeText() {
    const void* nul = size_ > 0 ? std::memchr(data_, 0, size_) : nullptr;
    const std::size_t n = nul ? static_cast<const std::uint8_t*>(nul) - data_ : size_;
    std::string text(reinterpret_cast<const char*>(data_), n);
    const std::size_t taken = nul ? n + 1 : n;
    data_ += taken;
    size_ -= taken;
    return text;
  }
  std::size_t left() const { return size_; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
};

}  // namespace fuzz
