// The installer's archive reader: entries of a ZIP archive held in memory, turned into records
// and into files below a folder. Every name is checked before anything is written: an entry can
// only ever land inside the folder it is extracted into.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Result codes; the last one is also kept process-wide (ZipLastResult).
enum ZipResult : int {
  kZipOk = 0,
  kZipBadArguments = 0x10000,    // no archive, or an entry index out of range
  kZipNotUnzipHandle = 0x80000,  // the handle is not an unzip archive handle
  kZipAlreadyOpen = 0x1000000,
  kZipCannotOpen = 0x200,  // the archive cannot be opened, or the target cannot be created
  kZipWriteFailed = 0x400,
  kZipBadLocalHeader = 0x700,  // the entry's local header is inconsistent
  kZipBadExtraField = 0x800,   // the entry's local extra field cannot be read or is malformed
  kZipNeedsPassword = 0x1000,
  kZipUnsafeName = 0x100,        // the name would leave the folder, or cannot be a file name here
  kZipUnsupportedEntry = 0x300,  // a symbolic link or another special file
  kZipBadData = 0x5000000,       // decompression failed or ended early, or the CRC-32 differs
};

// Windows file attributes as the archive records them.
enum : std::uint32_t {
  kZipAttrReadOnly = 0x01,
  kZipAttrHidden = 0x02,
  kZipAttrSystem = 0x04,
  kZipAttrFolder = 0x10,
  kZipAttrArchive = 0x20,
};

struct ZipEntry {
  int index = -1;          // entry number; for the request -1, the number of entries
  std::string name;        // the path below the folder, "/"-separated, UTF-8 as files are named here
  std::string storedName;  // the name as the archive holds it
  std::uint32_t attr = 0;
  std::uint64_t accessTime = 0;  // FILETIME scale: 100 ns since 1601, UTC
  std::uint64_t creationTime = 0;
  std::uint64_t writeTime = 0;
  std::int64_t compressedSize = 0;
  std::int64_t uncompressedSize = 0;
  unsigned mode = 0;     // permission bits the file or folder gets
  int refusal = kZipOk;  // why the entry cannot be extracted (kZipUnsafeName, ...)
};

struct ZipHandle;

// Opens an archive over bytes that must outlive the handle (they are not copied). Null on
// failure; the result (0, kZipAlreadyOpen or kZipCannotOpen) becomes the last result.
ZipHandle* ZipOpenMemory(const void* data, std::size_t size);
// index -1 fills only index with the number of entries.
int ZipGetEntry(ZipHandle* handle, ZipEntry& out, int index);
// Writes entry `index` below `folder` (an existing absolute folder): folders are made, a file
// is written beside its target under a temporary name and renamed into place only when all of
// it was read and its CRC-32 matched, so a failure leaves the old file.
int ZipExtractEntry(ZipHandle* handle, int index, const std::string& folder);
// The same below an open folder: every step is made and opened from it (mkdirat, openat with
// O_NOFOLLOW) and the file written and renamed in its own folder (renameat), never by path.
class FolderFd;
int ZipExtractEntryAt(ZipHandle* handle, int index, const FolderFd& folder);
int ZipClose(ZipHandle* handle);
int ZipLastResult();

// The entry name made safe: a drive and leading separators are skipped, an inner "/../" form
// flattens to what follows it, leading "../" is dropped; false when the rest
// still climbs out, holds a control character, is over-long or empty.
bool SanitizeEntryName(std::string_view name, std::string& out);

// FILETIME of the local time a DOS date and time give, converted to UTC.
std::uint64_t DosDateTimeToFileTime(std::uint16_t date, std::uint16_t time);
std::uint64_t UnixTimeToFileTime(std::int64_t seconds);
std::int64_t FileTimeToUnixTime(std::uint64_t fileTime);

// Applies the "UT" block of a local extra field to the three times. False when the field's
// blocks do not fit in it, or a UT block announces a time its size does not hold.
bool ApplyExtendedTimestamp(const unsigned char* field, std::size_t size, ZipEntry& entry);

// A short text for a result code, in the program's GBK.
std::string ZipResultText(int code);
