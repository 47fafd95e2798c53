/*
 * Extracts entries of a ZIP archive held in memory, through minizip, into a folder on disk.
 * ZipOpenMemory walks the central directory once and keeps every entry's position. ZipGetEntry
 * reads an entry's metadata into a one-entry cache: the name is converted and sanitized, the
 * permission bits are narrowed, times come from the DOS stamp and the "UT" field, and an entry
 * that will not be extracted gets a refusal code. ZipExtractEntryAt makes the entry's folders
 * below an opened base without following links, then writes the file under a temporary name and
 * renames it into place. The public calls record their result in one process-wide code that
 * ZipLastResult returns.
 */
#include "installer/lib/ZipArchive.h"

#include <fcntl.h>
#include <minizip/unzip.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

#include "installer/lib/FolderFd.h"
#include "installer/lib/ZipByteSource.h"
#include "platform/sys/codepage.h"
#include "platform/sys/mbcs.h"

namespace {

// Shared by every handle and thread, so it holds the code of whichever call went through Keep
// last.
std::atomic<int> g_lastResult{kZipOk};

int Keep(int code) {
  g_lastResult = code;
  return code;
}

// 16384 bytes, the decompression buffer that WriteFile allocates once per archive.
constexpr std::size_t kChunk = 0x4000;
constexpr std::size_t kMaxStoredName = 259;  // what the record's name field has room for
// The number of 100-nanosecond units between the Windows file time epoch and the Unix epoch; all
// times here are kept as such file times.
constexpr std::uint64_t kUnixEpochAsFileTime = 116444736000000000ULL;

// Hosts whose external attributes are MS-DOS attribute bits.
bool DosAttributes(int host) { return host == 0 || host == 7 || host == 11 || host == 14; }

// One archive's state: minizip's handle over the memory source, the saved entry positions, and a
// one-entry metadata cache that cachedIndex names (-1 means empty). entryOpen records whether
// minizip has a current file open, so CloseEntry closes it at most once.
struct ArchiveObject {
  ZipByteSource source;
  unzFile core = nullptr;
  bool entryOpen = false;
  std::vector<unz64_file_pos> positions;  // every entry, in central-directory order
  ZipEntry cached;
  int cachedIndex = -1;
  std::unique_ptr<unsigned char[]> chunk;
  // 65535 bytes plus one, so the longest name that the 16-bit length field allows still fits with
  // minizip's terminator.
  std::vector<char> nameBuffer = std::vector<char>(65536 + 1);  // a stored name is at most 65535 bytes
  std::vector<unsigned char> extraBuffer;

  void CloseEntry() {
    if (entryOpen) unzCloseCurrentFile(core);
    entryOpen = false;
  }
};

}  // namespace

// Every public entry point checks kind, and any value other than 1 yields kZipNotUnzipHandle.
struct ZipHandle {
  int kind = 1;  // an unzip archive
  ArchiveObject archive;
};

// Seconds are scaled to 100 ns units and shifted by the epoch offset: 0 gives the offset itself,
// and 1 gives it plus 10000000.
std::uint64_t UnixTimeToFileTime(std::int64_t seconds) {
  return static_cast<std::uint64_t>(seconds) * 10000000ULL + kUnixEpochAsFileTime;
}

// Integer division truncates toward zero, so any fraction of a second is dropped.
std::int64_t FileTimeToUnixTime(std::uint64_t fileTime) {
  return (static_cast<std::int64_t>(fileTime) - static_cast<std::int64_t>(kUnixEpochAsFileTime)) / 10000000;
}

// A DOS date holds years since 1980 in bits 9-15, the month in bits 5-8 and the day in bits 0-4; a
// DOS time holds hours, minutes and two-second units. For example, 0x5021 yields tm_year 120,
// tm_mon 0 and tm_mday 1. When mktime fails, the Unix epoch is used.
std::uint64_t DosDateTimeToFileTime(std::uint16_t date, std::uint16_t time) {
  std::tm tm{};
  tm.tm_year = (date >> 9) + 80;
  tm.tm_mon = ((date >> 5) & 15) - 1;
  tm.tm_mday = date & 31;
  tm.tm_hour = time >> 11;
  tm.tm_min = (time >> 5) & 63;
  tm.tm_sec = (time & 31) * 2;
  tm.tm_isdst = -1;
  const std::time_t t = std::mktime(&tm);  // local time to UTC
  return UnixTimeToFileTime(t == static_cast<std::time_t>(-1) ? 0 : t);
}

// Walks extra-field blocks, each a little-endian 2-byte id and 2-byte length followed by its data,
// and skips ids other than "UT". In a "UT" block the flag bits 0, 1 and 2 announce write, access
// and creation seconds, in that order. A block that runs past the field returns false, and the
// caller then fails with kZipBadExtraField.
bool ApplyExtendedTimestamp(const unsigned char* field, std::size_t size, ZipEntry& entry) {
  if (size <= 4) return true;
  std::size_t at = 0;
  while (at < size) {
    if (size - at < 4) return false;
    const unsigned id = field[at] | field[at + 1] << 8;
    const std::size_t length = field[at + 2] | field[at + 3] << 8;
    at += 4;
    if (length > size - at) return false;
    if (id == 0x5455) {  // "UT"
      if (length < 1) return false;
      const unsigned flags = field[at];
      std::size_t p = at + 1;
      std::uint64_t* times[3] = {&entry.writeTime, &entry.accessTime, &entry.creationTime};
      for (int bit = 0; bit < 3; ++bit) {
        if (!(flags & (1u << bit))) continue;
        if (p + 4 > at + length) return false;
        // The value is read as a signed 32-bit number, so a stamp before 1970 becomes a negative
        // second count.
        const std::int32_t seconds = static_cast<std::int32_t>(field[p] | field[p + 1] << 8 | field[p + 2] << 16 |
                                                               static_cast<std::uint32_t>(field[p + 3]) << 24);
        *times[bit] = UnixTimeToFileTime(seconds);
        p += 4;
      }
    }
    at += length;
  }
  return true;
}

// Removes the prefixes that would root the name or climb out of the folder, then rebuilds it from
// '/' or '\' parts, dropping empty and "." parts. For example, "C:\a\..\b/./c" loses "C:", then
// the leading '\', then everything up to "\..\", and comes out as "b/c". A name that is too long,
// holds a control character, keeps a ".." part or comes out empty is refused.
bool SanitizeEntryName(std::string_view name, std::string& out) {
  out.clear();
  if (name.size() > kMaxStoredName) return false;
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7F) return false;  // NUL and the other control characters
  // The rounds: each moves the start past the first rule that applies, until none does.
  std::size_t start = 0;
  for (;;) {
    const std::string_view rest = name.substr(start);
    // Any character followed by ':' counts as a drive prefix.
    if (rest.size() >= 2 && rest[0] != '\0' && rest[1] == ':') {
      start += 2;
      continue;
    }
    if (!rest.empty() && (rest[0] == '\\' || rest[0] == '/')) {
      start += 1;
      continue;
    }
    bool moved = false;
    // Everything up to the end of the first of these four patterns that occurs is dropped, so
    // "a/../b" becomes "b".
    for (std::string_view inner : {"\\..\\", "\\../", "/../", "/..\\"}) {
      const std::size_t at = rest.find(inner);
      if (at != std::string_view::npos) {
        start += at + inner.size();
        moved = true;
        break;
      }
    }
    if (moved) continue;
    if (rest.starts_with("../") || rest.starts_with("..\\")) {
      start += 3;
      continue;
    }
    break;
  }
  // What is left must name a place below the folder: no ".." step at all.
  std::string path;
  std::size_t i = start;
  // The bound is <= so that the part after the last separator is also taken; a trailing separator
  // produces an empty part, which is skipped.
  while (i <= name.size()) {
    std::size_t j = name.find_first_of("\\/", i);
    if (j == std::string_view::npos) j = name.size();
    const std::string_view part = name.substr(i, j - i);
    if (part == "..") return false;
    if (!part.empty() && part != ".") {
      if (!path.empty()) path += '/';
      path += part;
    }
    i = j + 1;
  }
  if (path.empty()) return false;
  out = std::move(path);
  return true;
}

namespace {

// The stored name as a file name here: UTF-8 when flagged or when a Unix host wrote valid UTF-8,
// otherwise GBK, as Windows archivers store it.
std::string NameForDisk(const std::string& stored, unsigned long flags, int host) {
  bool ascii = true;
  for (unsigned char c : stored) ascii = ascii && c < 0x80;
  // Bit 0x800 of the general-purpose flags is the ZIP UTF-8 name flag. A pure-ASCII name is the
  // same in both encodings and is kept as it is.
  if (ascii || (flags & 0x800) || (!DosAttributes(host) && sys::IsUtf8(stored))) return stored;
  return sys::GbkToUtf8(stored);
}

int PositionOn(ArchiveObject& a, int index) {
  if (unzGoToFilePos64(a.core, &a.positions[static_cast<std::size_t>(index)]) != UNZ_OK) return kZipBadLocalHeader;
  return kZipOk;
}

// Fills `e` from the entry minizip is positioned on. The result is kZipOk even for an entry it
// refuses: the refusal is stored in e.refusal, so listing still succeeds and only extraction
// fails.
int ReadEntry(ArchiveObject& a, int index, ZipEntry& e) {
  unz_file_info64 info{};
  std::vector<char>& name = a.nameBuffer;
  if (unzGetCurrentFileInfo64(a.core, &info, name.data(), name.size(), nullptr, 0, nullptr, 0) != UNZ_OK)
    return kZipBadLocalHeader;
  e = ZipEntry{};
  e.index = index;
  e.storedName.assign(name.data(), std::min<std::size_t>(info.size_filename, name.size() - 1));
  e.compressedSize = static_cast<std::int64_t>(info.compressed_size);
  e.uncompressedSize = static_cast<std::int64_t>(info.uncompressed_size);
  // The host system is the high byte of the "version made by" field.
  const int host = static_cast<int>(info.version >> 8) & 0xFF;

  // Attributes and the permission bits they give here.
  const unsigned long ext = info.external_fa;
  // Archivers on Unix hosts store st_mode in the high 16 bits, which is why bit 30 is the
  // directory bit (040000 << 16) and bit 23 is the owner-write bit (0200 << 16).
  const unsigned unixMode = static_cast<unsigned>(ext >> 16);
  bool special = false;
  if (DosAttributes(host)) {
    e.attr = ext & (kZipAttrReadOnly | kZipAttrHidden | kZipAttrSystem | kZipAttrFolder | kZipAttrArchive);
  } else {
    e.attr = kZipAttrArchive;
    if (ext & (1UL << 30)) e.attr |= kZipAttrFolder;
    if (!(ext & (1UL << 23))) e.attr |= kZipAttrReadOnly;
    const unsigned type = unixMode & 0170000;
    // A type of 0 (no Unix mode stored), a regular file or a directory is accepted; anything else
    // is refused as kZipUnsupportedEntry.
    special = type != 0 && type != 0100000 && type != 0040000;  // a link, a device, a pipe ...
  }
  if (!e.storedName.empty() && (e.storedName.back() == '/' || e.storedName.back() == '\\')) e.attr |= kZipAttrFolder;
  const bool folder = e.attr & kZipAttrFolder;
  // Only the executable bit and read-only come from the archive: nothing installed is writable by
  // group or others, or setuid or setgid, whatever the archiver stored.
  const bool executable = !DosAttributes(host) && (unixMode & 0111);
  // For example, mode 0100555 gives 0755, and because its owner-write bit is clear, read-only then
  // narrows it to 0555; mode 0100444 gives 0644 and then 0444.
  e.mode = folder ? 0755 : executable ? 0755 : 0644;  // a folder stays writable: the installer fills it
  if (!folder && (e.attr & kZipAttrReadOnly)) e.mode &= ~0222u;

  // Times from the DOS stamp, then the local "UT" block.
  const std::uint64_t dos = DosDateTimeToFileTime(static_cast<std::uint16_t>(info.dosDate >> 16),
                                                  static_cast<std::uint16_t>(info.dosDate & 0xFFFF));
  e.accessTime = e.creationTime = e.writeTime = dos;
  // The entry is opened raw (argument 1), without decompressing or decrypting, only to read the
  // local header's extra field; it is closed again a few lines below.
  if (unzOpenCurrentFile3(a.core, nullptr, nullptr, 1, nullptr) != UNZ_OK) return kZipBadLocalHeader;
  // With a null buffer, minizip returns the length of the local extra field.
  const int extraSize = unzGetLocalExtrafield(a.core, nullptr, 0);
  int result = kZipOk;
  if (extraSize < 0) {
    result = kZipBadExtraField;
  } else if (extraSize > 0) {
    std::vector<unsigned char>& extra = a.extraBuffer;
    extra.resize(static_cast<std::size_t>(extraSize));
    if (unzGetLocalExtrafield(a.core, extra.data(), static_cast<unsigned>(extra.size())) != extraSize ||
        !ApplyExtendedTimestamp(extra.data(), extra.size(), e))
      result = kZipBadExtraField;
  }
  unzCloseCurrentFile(a.core);
  if (result != kZipOk) return result;

  const std::string disk = NameForDisk(e.storedName, info.flag, host);
  // Refusals are checked in order: an unsafe name first, then a special file type, then encryption
  // (general-purpose flag bit 0).
  if (e.storedName.size() != info.size_filename || !SanitizeEntryName(disk, e.name)) e.refusal = kZipUnsafeName;
  else if (special) e.refusal = kZipUnsupportedEntry;
  else if (info.flag & 1) e.refusal = kZipNeedsPassword;
  return kZipOk;
}

// On a cache hit, minizip is not moved. On a miss, minizip is left positioned on `index`, and a
// failed read empties the cache so that stale metadata is never returned.
int TakeEntry(ArchiveObject& a, int index, ZipEntry& out) {
  if (index == a.cachedIndex) {
    out = a.cached;
    return kZipOk;
  }
  int result = PositionOn(a, index);
  if (result == kZipOk) result = ReadEntry(a, index, a.cached);
  if (result != kZipOk) {
    a.cachedIndex = -1;
    return result;
  }
  a.cachedIndex = index;
  out = a.cached;
  return kZipOk;
}

// Makes every folder of `relative` below `base` and opens the last: each step is made in the one
// before and opened from it without following a link, so nothing can lead the extraction out of
// the base, not even a link put in place of a folder while it runs.
FolderFd MakeFolders(const FolderFd& base, std::string_view relative, unsigned lastMode) {
  // An empty `relative` returns a handle on the base itself. EEXIST is tolerated, so existing
  // folders are reused, and `lastMode` applies only to a folder this call creates at the last
  // step. A step that cannot be opened ends the loop with an invalid handle.
  FolderFd at = OpenFolderBelow(base, {});
  std::size_t i = 0;
  while (at.ok() && i < relative.size()) {
    std::size_t j = relative.find('/', i);
    if (j == std::string_view::npos) j = relative.size();
    const std::string part(relative.substr(i, j - i));
    if (::mkdirat(at.fd(), part.c_str(), j == relative.size() ? lastMode : 0755) != 0 && errno != EEXIST)
      return FolderFd();
    at = OpenFolderAt(at, part);
    i = j + 1;
  }
  return at;
}

// EINTR is retried. A write of zero bytes counts as failure, so the loop cannot spin forever.
bool WriteAll(int fd, const unsigned char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// Division truncates toward zero, so the nanoseconds are moved to the range 0 to 999999999: a
// difference of -5 units gives tv_sec 0 and tv_nsec -500, which becomes tv_sec -1 and tv_nsec
// 999999500.
timespec ToTimespec(std::uint64_t fileTime) {
  const std::int64_t hundreds = static_cast<std::int64_t>(fileTime) - static_cast<std::int64_t>(kUnixEpochAsFileTime);
  timespec ts{};
  ts.tv_sec = static_cast<time_t>(hundreds / 10000000);
  ts.tv_nsec = static_cast<long>((hundreds % 10000000) * 100);
  if (ts.tv_nsec < 0) {
    ts.tv_nsec += 1000000000;
    ts.tv_sec -= 1;
  }
  return ts;
}

// A file of mode 0600 beside `name` in `dir` under a new temporary name.
int CreateTempAt(const FolderFd& dir, const std::string& name, std::string& temp) {
  // Six letters, each taken from random bytes modulo 62, form ".name.XXXXXX". A new name is drawn
  // only when the old one already exists (O_EXCL), for up to 100 tries.
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  for (int attempt = 0; attempt < 100; ++attempt) {
    unsigned char random[6];
    if (::getentropy(random, sizeof random) != 0) return -1;
    temp = "." + name + ".";
    for (unsigned char r : random) temp += kLetters[r % (sizeof kLetters - 1)];
    const int fd = ::openat(dir.fd(), temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// Decompresses into the temporary file and requires the byte count to equal the stated
// uncompressed size. It then sets mode and times through the descriptor, closes it and renames it
// over `name`. On any failure the temporary file is unlinked, and an existing file of that name is
// left as it was.
int WriteFile(ArchiveObject& a, const ZipEntry& e, const FolderFd& dir, const std::string& name) {
  std::string temp;
  const int fd = CreateTempAt(dir, name, temp);
  if (fd < 0) return kZipCannotOpen;
  int result = kZipOk;
  if (unzOpenCurrentFile3(a.core, nullptr, nullptr, 0, nullptr) != UNZ_OK) {
    result = kZipBadLocalHeader;
  } else {
    a.entryOpen = true;
    if (!a.chunk) a.chunk = std::make_unique<unsigned char[]>(kChunk);
    std::int64_t total = 0;
    for (;;) {
      const int n = unzReadCurrentFile(a.core, a.chunk.get(), kChunk);
      if (n < 0) {
        result = kZipBadData;
        break;
      }
      if (n == 0) {
        if (total != e.uncompressedSize || unzeof(a.core) != 1) result = kZipBadData;
        break;
      }
      if (!WriteAll(fd, a.chunk.get(), static_cast<std::size_t>(n))) {
        result = kZipWriteFailed;
        break;
      }
      total += n;
    }
    // The flag is cleared before the close, so a later CloseEntry does not close the entry a
    // second time.
    a.entryOpen = false;
    // The CRC-32 is checked when a wholly read entry is closed.
    if (unzCloseCurrentFile(a.core) != UNZ_OK && result == kZipOk) result = kZipBadData;
  }
  if (result == kZipOk) {
    const timespec times[2] = {ToTimespec(e.accessTime), ToTimespec(e.writeTime)};
    if (::fchmod(fd, e.mode) != 0 || ::futimens(fd, times) != 0) result = kZipWriteFailed;
  }
  if (::close(fd) != 0 && result == kZipOk) result = kZipWriteFailed;
  if (result == kZipOk && ::renameat(dir.fd(), temp.c_str(), dir.fd(), name.c_str()) != 0) result = kZipCannotOpen;
  if (result != kZipOk) ::unlinkat(dir.fd(), temp.c_str(), 0);
  return result;
}

}  // namespace

// Null data opens nothing and yields kZipCannotOpen. Otherwise the archive is refused unless every
// entry the central directory counts can be walked and located.
ZipHandle* ZipOpenMemory(const void* data, std::size_t size) {
  auto handle = std::make_unique<ZipHandle>();
  ArchiveObject& a = handle->archive;
  a.source.data = static_cast<const unsigned char*>(data);
  a.source.size = data ? size : 0;
  zlib_filefunc64_def functions{};
  FillZipByteSourceFunctions(functions);
  a.core = data ? unzOpen2_64(&a.source, &functions) : nullptr;
  if (!a.core) {
    Keep(kZipCannotOpen);
    return nullptr;
  }
  unz_global_info64 global{};
  if (unzGetGlobalInfo64(a.core, &global) != UNZ_OK) {
    unzClose(a.core);
    Keep(kZipCannotOpen);
    return nullptr;
  }
  // Every entry's place, so that any entry is reached at once.
  for (int r = unzGoToFirstFile(a.core); r == UNZ_OK; r = unzGoToNextFile(a.core)) {
    unz64_file_pos pos{};
    if (unzGetFilePos64(a.core, &pos) != UNZ_OK) break;
    a.positions.push_back(pos);
  }
  if (a.positions.size() != global.number_entry) {  // a central directory that cannot be walked whole
    unzClose(a.core);
    Keep(kZipCannotOpen);
    return nullptr;
  }
  Keep(kZipOk);
  return handle.release();
}

// Index -1 asks for the number of entries: `out` is cleared and out.index is set to the count, so
// three entries give 3. Any open entry is closed before the call.
int ZipGetEntry(ZipHandle* handle, ZipEntry& out, int index) {
  if (!handle) return Keep(kZipBadArguments);
  if (handle->kind != 1) return Keep(kZipNotUnzipHandle);
  ArchiveObject& a = handle->archive;
  const int count = static_cast<int>(a.positions.size());
  if (index < -1 || index >= count) return Keep(kZipBadArguments);
  a.CloseEntry();
  if (index == -1) {
    out = ZipEntry{};
    out.index = count;
    return Keep(kZipOk);
  }
  return Keep(TakeEntry(a, index, out));
}

// Only an absolute path is accepted; it is opened without following a link in its last step.
int ZipExtractEntry(ZipHandle* handle, int index, const std::string& folder) {
  if (folder.empty() || folder[0] != '/') return Keep(kZipBadArguments);
  return ZipExtractEntryAt(handle, index, OpenFolderNoFollow(folder));
}

int ZipExtractEntryAt(ZipHandle* handle, int index, const FolderFd& folder) {
  if (!handle) return Keep(kZipBadArguments);
  if (handle->kind != 1) return Keep(kZipNotUnzipHandle);
  ArchiveObject& a = handle->archive;
  a.CloseEntry();
  if (index < 0 || index >= static_cast<int>(a.positions.size())) return Keep(kZipBadArguments);
  if (!folder.ok()) return Keep(kZipCannotOpen);
  ZipEntry e;
  int result = TakeEntry(a, index, e);
  if (result != kZipOk) return Keep(result);
  if (e.refusal != kZipOk) return Keep(e.refusal);

  // A folder entry is created with its own mode; for a file, only its parent folders are created,
  // with mode 0755.
  if (e.attr & kZipAttrFolder) return Keep(MakeFolders(folder, e.name, e.mode).ok() ? kZipOk : kZipCannotOpen);
  const std::size_t slash = e.name.rfind('/');
  const FolderFd dir = MakeFolders(
      folder, slash == std::string::npos ? std::string_view() : std::string_view(e.name).substr(0, slash), 0755);
  if (!dir.ok()) return Keep(kZipCannotOpen);
  const std::string name = slash == std::string::npos ? e.name : e.name.substr(slash + 1);
  struct stat st {};
  // A folder already at the file's name is not replaced; the rename would fail on it.
  if (::fstatat(dir.fd(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode))
    return Keep(kZipCannotOpen);
  // The entry was positioned on by TakeEntry only when it was not cached.
  if ((result = PositionOn(a, index)) != kZipOk) return Keep(result);
  return Keep(WriteFile(a, e, dir, name));
}

// A null handle is accepted. This call does not change the code ZipLastResult returns.
int ZipClose(ZipHandle* handle) {
  if (!handle) return kZipOk;
  handle->archive.CloseEntry();
  if (handle->archive.core) unzClose(handle->archive.core);
  delete handle;
  return kZipOk;
}

int ZipLastResult() { return g_lastResult; }

// Returns a Chinese message for display; any code not listed falls to the "unknown error" text.
std::string ZipResultText(int code) {
  switch (code) {
    case kZipOk: return "成功";
    case kZipBadArguments: return "参数错误";
    case kZipNotUnzipHandle: return "不是压缩包句柄";
    case kZipAlreadyOpen: return "压缩包已打开";
    case kZipCannotOpen: return "无法创建文件";
    case kZipWriteFailed: return "写入文件失败";
    case kZipBadLocalHeader: return "文件头损坏";
    case kZipBadExtraField: return "扩展字段损坏";
    case kZipNeedsPassword: return "需要密码";
    case kZipUnsafeName: return "文件名不安全";
    case kZipUnsupportedEntry: return "不支持的条目类型";
    case kZipBadData: return "数据损坏";
    default: return "未知错误";
  }
}
