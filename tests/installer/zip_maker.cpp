/*
 * Serializes queued ZipItem entries into one in-memory ZIP archive. Each entry becomes a local
 * header followed by its raw-deflated or stored body, and its central directory record is built
 * alongside. An end record then closes the archive. File and Folder set Unix type bits in the
 * external attributes and queue the entry through Add. Bytes writes the entries in insertion order
 * and records where each header and body begin.
 */
#include "tests/installer/zip_maker.h"

#include <zlib.h>

namespace vqtest {
namespace {

// ZIP stores every multi-byte field little-endian, low byte first; any bits of v above 16 are
// dropped.
void Put16(std::string& s, unsigned v) {
  s.push_back(static_cast<char>(v & 0xFF));
  s.push_back(static_cast<char>((v >> 8) & 0xFF));
}
void Put32(std::string& s, std::uint32_t v) {
  Put16(s, v & 0xFFFF);
  Put16(s, v >> 16);
}

}  // namespace

// Window bits of -15 give a raw deflate stream with no zlib header or checksum, the form ZIP
// method 8 carries. Sizing the buffer from deflateBound lets one Z_FINISH call finish, and
// total_out then trims the slack.
std::string DeflateRaw(const std::string& data) {
  z_stream z{};
  deflateInit2(&z, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&z, data.size()) + 16, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// With flags 1 the body is the flag byte plus one 4-byte time, so the block is "UT", a length of
// 5, then 5 bytes: 9 bytes in all.
std::string UtBlock(unsigned flags, std::int32_t write, std::int32_t access, std::int32_t creation) {
  std::string body(1, static_cast<char>(flags));
  if (flags & 1) Put32(body, static_cast<std::uint32_t>(write));
  if (flags & 2) Put32(body, static_cast<std::uint32_t>(access));
  if (flags & 4) Put32(body, static_cast<std::uint32_t>(creation));
  std::string s = "UT";
  Put16(s, static_cast<unsigned>(body.size()));
  return s + body;
}

void ZipMaker::File(const std::string& name, const std::string& data, unsigned mode) {
  ZipItem item;
  item.name = name;
  item.data = data;
  item.external = (0100000u | mode) << 16;
  Add(item);
}

void ZipMaker::Folder(const std::string& name, unsigned mode) {
  ZipItem item;
  item.name = name;
  item.deflate = false;
  // The low 0x10 is the MS-DOS directory bit, so a reader that looks only at the low half still
  // sees a folder. Folders are stored, not deflated.
  item.external = ((0040000u | mode) << 16) | 0x10;
  Add(item);
}

std::string ZipMaker::Bytes() const {
  std::string out, central;
  localOffsets.clear();
  dataOffsets.clear();
  for (const ZipItem& it : items_) {
    // The CRC and the uncompressed size come from the original data; the compressed size comes
    // from the body actually written.
    const std::string body = it.deflate ? DeflateRaw(it.data) : it.data;
    std::uint32_t crc = static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(it.data.data()), static_cast<uInt>(it.data.size())));
    if (it.badCrc) crc ^= 0x1;
    const unsigned flags = it.flags | (it.utf8Flag ? 0x800 : 0);
    std::uint32_t external = it.external;
    // A zero attribute is chosen by host and trailing slash. Unix host 3 gets a 0755 folder or
    // 0644 file mode in the high half; any other host gets only the DOS directory or archive bit.
    if (external == 0) {
      const bool folder = !it.name.empty() && it.name.back() == '/';
      external = it.host == 3 ? ((folder ? 0040755u : 0100644u) << 16) | (folder ? 0x10 : 0) : (folder ? 0x10 : 0x20);
    }
    localOffsets.push_back(out.size());
    std::string local;
    Put32(local, 0x04034b50);
    Put16(local, 20);
    Put16(local, flags);
    Put16(local, it.deflate ? 8 : 0);
    Put16(local, it.dosTime);
    Put16(local, it.dosDate);
    Put32(local, crc);
    Put32(local, static_cast<std::uint32_t>(body.size()));
    Put32(local, static_cast<std::uint32_t>(it.data.size()));
    Put16(local, static_cast<unsigned>(it.name.size()));
    Put16(local, static_cast<unsigned>(it.localExtra.size()));
    local += it.name;
    local += it.localExtra;
    std::string c;
    Put32(c, 0x02014b50);
    Put16(c, static_cast<unsigned>(it.host << 8 | 30));
    Put16(c, 20);
    Put16(c, flags);
    Put16(c, it.deflate ? 8 : 0);
    Put16(c, it.dosTime);
    Put16(c, it.dosDate);
    Put32(c, crc);
    Put32(c, static_cast<std::uint32_t>(body.size()));
    Put32(c, static_cast<std::uint32_t>(it.data.size()));
    Put16(c, static_cast<unsigned>(it.name.size()));
    // Extra length, comment length, disk number and internal attributes are all zero, so
    // localExtra appears only in the local header.
    Put16(c, 0);
    Put16(c, 0);
    Put16(c, 0);
    Put16(c, 0);
    Put32(c, external);
    Put32(c, static_cast<std::uint32_t>(out.size()));
    c += it.name;
    central += c;
    out += local;
    dataOffsets.push_back(out.size());
    out += body;
  }
  const std::size_t centralAt = out.size();
  out += central;
  Put32(out, 0x06054b50);
  Put16(out, 0);
  Put16(out, 0);
  Put16(out, static_cast<unsigned>(items_.size()));
  Put16(out, static_cast<unsigned>(items_.size()));
  Put32(out, static_cast<std::uint32_t>(central.size()));
  Put32(out, static_cast<std::uint32_t>(centralAt));
  Put16(out, 0);
  return out;
}

}  // namespace vqtest
