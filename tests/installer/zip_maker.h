// Builds ZIP archives byte by byte for the installer's tests, with every field under the test's
// control (names as raw bytes, host, attributes, extra fields, damaged CRCs), independent of the
// reader the installer uses.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vqtest {

struct ZipItem {
  std::string name;  // stored bytes
  std::string data;
  bool deflate = true;
  bool utf8Flag = false;
  int host = 3;                    // 3 Unix, 0 MS-DOS
  std::uint32_t external = 0;      // external attributes; 0 gives a Unix 0644 file or 0755 folder
  std::uint16_t dosDate = 0x5A21;  // 2025-01-01
  std::uint16_t dosTime = 0x6000;  // 12:00:00
  std::string localExtra;
  std::uint16_t flags = 0;  // further general-purpose flags (bit 0: encrypted)
  bool badCrc = false;
};

class ZipMaker {
 public:
  void Add(ZipItem item) { items_.push_back(std::move(item)); }
  void File(const std::string& name, const std::string& data, unsigned mode = 0644);
  void Folder(const std::string& name, unsigned mode = 0755);
  std::string Bytes() const;
  // Offsets of the last Bytes(): where each entry's local header and data begin.
  mutable std::vector<std::size_t> localOffsets, dataOffsets;

 private:
  std::vector<ZipItem> items_;
};

// A "UT" extra block with the times whose flags are set (write, access, creation).
std::string UtBlock(unsigned flags, std::int32_t write, std::int32_t access = 0, std::int32_t creation = 0);
std::string DeflateRaw(const std::string& data);

}  // namespace vqtest
