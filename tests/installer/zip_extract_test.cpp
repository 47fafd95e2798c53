// The installer's extraction: names made safe, every entry written as the archive records it,
// damaged archives refused, nothing ever written outside the folder.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>

#include "installer/lib/InstallPackage.h"
#include "installer/lib/ZipArchive.h"
#include "platform/sys/codepage.h"
#include "tests/installer/zip_maker.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;
using vqtest::ZipItem;
using vqtest::ZipMaker;

namespace {

// Reads the whole file as binary; a missing file gives an empty string.
std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Opens in binary, replacing any earlier contents.
void Write(const std::string& path, const std::string& data) { std::ofstream(path, std::ios::binary) << data; }

// Every path below `root`, relative, with "/" after folders.
std::set<std::string> Tree(const std::string& root) {
  std::set<std::string> out;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    std::string rel = fs::relative(it->path(), root).string();
    // A symbolic link to a folder is listed without the slash, so a link left where a folder
    // should be shows up as a difference.
    if (it->is_directory() && !it->is_symlink()) rel += "/";
    out.insert(rel);
  }
  return out;
}

// An install folder inside a sandbox, so that anything escaping it is seen.
struct Sandbox {
  vqtest::TempDir temp;
  // The install folder is temp/install, so anything written beside it is found by
  // ExpectNothingOutside.
  std::string folder = temp.File("install");
  Sandbox() { fs::create_directories(folder); }
  // Extracts every entry; the result of each by its index.
  std::vector<int> Extract(const std::string& bytes) {
    std::vector<int> results;
    ZipHandle* zip = ZipOpenMemory(bytes.data(), bytes.size());
    EXPECT_NE(zip, nullptr);
    if (!zip) return results;
    ZipEntry count;
    // Index -1 asks for the number of entries, which comes back in the index field.
    EXPECT_EQ(ZipGetEntry(zip, count, -1), kZipOk);
    // Results keep the archive's index order, so tests can check the outcome of each entry by its
    // position.
    for (int i = 0; i < count.index; ++i) results.push_back(ZipExtractEntry(zip, i, folder));
    ZipClose(zip);
    return results;
  }
  // Nothing but the install folder beside it.
  void ExpectNothingOutside() {
    std::set<std::string> outside;
    for (const auto& e : fs::directory_iterator(temp.path()))
      if (e.path().filename() != "install") outside.insert(e.path().filename().string());
    // gtest evaluates the streamed message only when the check fails, and then the set is
    // non-empty, so dereferencing begin() never reads an empty set.
    EXPECT_TRUE(outside.empty()) << *outside.begin();
  }
};

}  // namespace

// Drive letters and leading slashes are dropped, backslashes become slashes, and "." and empty
// parts vanish. ".." removes the previous part or is dropped at the top, so "a/../../x" gives "x".
// Names that resolve to nothing, names holding NUL or newline, and names of 260 or more characters
// are refused; "..." and "..x" are ordinary names.
TEST(ZipEntryName, SanitisingTable) {
  struct Case {
    std::string stored;
    std::optional<std::string> expected;  // none: refused
  } cases[] = {
      {"C:\\x\\..\\y.txt", "y.txt"},
      {"x/../y.txt", "y.txt"},
      {"../x", "x"},
      {"..\\x", "x"},
      {"../../x", "x"},
      {"a/../../x", "x"},
      {"a\\..\\..\\x", "x"},
      {"/abs", "abs"},
      {"//server/share/f", "server/share/f"},
      {"C:\\x", "x"},
      {"C:/dir/f.txt", "dir/f.txt"},
      {"dir\\sub\\f.txt", "dir/sub/f.txt"},
      {"./dir/./f", "dir/f"},
      {"a//b", "a/b"},
      {"...", "..."},
      {"..x/y", "..x/y"},
      {"a/b/../..", {}},
      {"a/..", {}},
      {"..", {}},
      {"../", {}},
      {"/", {}},
      {"", {}},
      {std::string("a\0b", 3), {}},
      {"a\nb", {}},
      {std::string(259, 'n'), std::string(259, 'n')},
      {std::string(260, 'n'), {}},
  };
  for (const Case& c : cases) {
    std::string out;
    const bool ok = SanitizeEntryName(c.stored, out);
    if (c.expected) {
      EXPECT_TRUE(ok) << c.stored;
      EXPECT_EQ(out, *c.expected) << c.stored;
    } else {
      // The partial output is printed to show how far a wrongly accepted name got.
      EXPECT_FALSE(ok) << c.stored << " gave " << out;
    }
  }
}

TEST(ZipTimes, DosStampAndExtendedTimestamp) {
  // 2025-01-01 12:00:00 local time.
  std::tm tm{};
  tm.tm_year = 125;
  tm.tm_mday = 1;
  tm.tm_hour = 12;
  // A value of -1 lets mktime choose daylight saving itself, so the expectation matches local time
  // in any season.
  tm.tm_isdst = -1;
  const std::time_t local = std::mktime(&tm);
  // The DOS date and time words are local time, so after both conversions they must equal what
  // mktime gives for the same local moment.
  EXPECT_EQ(FileTimeToUnixTime(DosDateTimeToFileTime(0x5A21, 0x6000)), local);
  // Unix time zero must map to this fixed file-time count, which FileTimeToUnixTime reverses.
  EXPECT_EQ(UnixTimeToFileTime(0), 116444736000000000ULL);

  ZipEntry e;
  // The 7s mark fields the block must leave untouched.
  e.accessTime = e.creationTime = e.writeTime = 7;
  // A foreign block with id "xx" and zero length comes first and must be skipped. In the UT block
  // that follows, flag 1 carries only a write time.
  const std::string writeOnly = "xx" + std::string("\x00\x00", 2) + vqtest::UtBlock(1, 1700000000);
  ASSERT_TRUE(ApplyExtendedTimestamp(reinterpret_cast<const unsigned char*>(writeOnly.data()), writeOnly.size(), e));
  EXPECT_EQ(FileTimeToUnixTime(e.writeTime), 1700000000);
  EXPECT_EQ(e.accessTime, 7u);
  EXPECT_EQ(e.creationTime, 7u);

  // Flag 7 carries all three times, in the order write, access, creation.
  const std::string all = vqtest::UtBlock(7, 100, 200, 300);
  ASSERT_TRUE(ApplyExtendedTimestamp(reinterpret_cast<const unsigned char*>(all.data()), all.size(), e));
  EXPECT_EQ(FileTimeToUnixTime(e.writeTime), 100);
  EXPECT_EQ(FileTimeToUnixTime(e.accessTime), 200);
  EXPECT_EQ(FileTimeToUnixTime(e.creationTime), 300);

  // Malformed fields: a block longer than the field, a UT block that announces more than it has,
  // an empty UT block, a field ending inside a block header.
  for (std::string bad :
       {std::string("UT\x20\x00\x01\x00\x00\x00\x00", 9), std::string("UT\x05\x00\x07\x01\x02\x03\x04", 9),
        std::string("UT\x00\x00zz\x00\x00", 8), vqtest::UtBlock(1, 5) + "zz\x01"}) {
    // Each malformed field must be rejected as a whole.
    ZipEntry b;
    EXPECT_FALSE(ApplyExtendedTimestamp(reinterpret_cast<const unsigned char*>(bad.data()), bad.size(), b));
  }
}

TEST(ZipExtract, RealArchiveFileByFile) {
  Sandbox box;
  ZipMaker zip;
  struct Expect {
    std::string data;
    unsigned mode;
    std::int64_t mtime;  // 0: not checked
  };
  std::map<std::string, Expect> expected;  // by UTF-8 path
  // The stamp the expectations below assume for every entry that has no UT block.
  const std::int64_t dosLocal = FileTimeToUnixTime(DosDateTimeToFileTime(0x5A21, 0x6000));
  zip.Folder("datafile/");
  // 1100 files spread over ten subfolders. For example, i = 3 gives 111 'd' characters followed by
  // "23757". Every fourth entry is stored and the rest are deflated; the Unix mode 0644 sits in
  // the high 16 bits of the external attributes.
  for (int i = 0; i < 1100; ++i) {
    const std::string name = "datafile/d" + std::to_string(i % 10) + "/f" + std::to_string(i) + ".dat";
    std::string data(static_cast<std::size_t>(i * 37 % 5000), static_cast<char>('a' + i % 26));
    if (i % 3 == 0) data += std::to_string(i * 7919);
    ZipItem item;
    item.name = name;
    item.data = data;
    item.deflate = i % 4 != 0;
    item.external = 0100644u << 16;
    zip.Add(item);
    expected[name] = {data, 0644, dosLocal};
  }
  // A GBK name from a Windows archiver (its second byte is a backslash) and GBK folders.
  const std::string gbkName = std::string("videoPicture\\\xca\xd3\xc6\xb5\\") + "\x95\x5c.png";
  ZipItem gbk;
  gbk.name = gbkName;
  gbk.data = "picture";
  // Host 0 with external attributes 0x20 carries no Unix mode, so the file gets 0644. The
  // backslashes between parts become folders, but the byte pair in the last part is kept
  // unchanged.
  gbk.host = 0;
  gbk.external = 0x20;
  zip.Add(gbk);
  expected[sys::GbkToUtf8("videoPicture/\xca\xd3\xc6\xb5/\x95\x5c.png")] = {"picture", 0644, dosLocal};
  // A UTF-8 flagged name.
  ZipItem utf8;
  utf8.name = "课件/讲义.txt";
  utf8.data = "lesson";
  utf8.utf8Flag = true;
  zip.Add(utf8);
  expected["课件/讲义.txt"] = {"lesson", 0644, dosLocal};
  // Read-only by DOS attribute and by Unix mode, executables, a UT write time.
  ZipItem dosRo;
  dosRo.name = "readme.txt";
  dosRo.data = "read only";
  dosRo.host = 0;
  // Host 0 with the DOS read-only bit (0x01) set turns into mode 0444.
  dosRo.external = 0x21;
  zip.Add(dosRo);
  expected["readme.txt"] = {"read only", 0444, dosLocal};
  zip.File("version.data", "1.2.3", 0444);
  expected["version.data"] = {"1.2.3", 0444, dosLocal};
  ZipItem exe;
  exe.name = "vqClient";
  exe.data = std::string(100000, 'x') + "ELF";
  exe.external = 0100755u << 16;
  // Flag 3 gives write and access times, so mtime becomes 1600000000 and atime 1600000100.
  exe.localExtra = vqtest::UtBlock(3, 1600000000, 1600000100);
  zip.Add(exe);
  expected["vqClient"] = {exe.data, 0755, 1600000000};
  const std::string bytes = zip.Bytes();

  const std::vector<int> results = box.Extract(bytes);
  // 1 folder entry, 1100 files and 5 single entries make 1106.
  ASSERT_EQ(results.size(), 1106u);
  for (int r : results) EXPECT_EQ(r, kZipOk);
  // The tree must also contain every folder implied by a path, not only the one folder the archive
  // lists.
  std::set<std::string> wanted = {"datafile/", "videoPicture/", sys::GbkToUtf8("videoPicture/\xca\xd3\xc6\xb5/"),
                                  "课件/"};
  for (int d = 0; d < 10; ++d) wanted.insert("datafile/d" + std::to_string(d) + "/");
  for (const auto& [name, e] : expected) wanted.insert(name);
  EXPECT_EQ(Tree(box.folder), wanted);
  struct stat client {};
  ::stat((box.folder + "/vqClient").c_str(), &client);
  EXPECT_EQ(client.st_atim.tv_sec, 1600000100);  // before any read moves it
  for (const auto& [name, e] : expected) {
    const std::string path = box.folder + "/" + name;
    EXPECT_EQ(Read(path), e.data) << name;
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0) << name;
    EXPECT_EQ(st.st_mode & 07777, e.mode) << name;
    if (e.mtime) {
      EXPECT_EQ(st.st_mtim.tv_sec, e.mtime) << name;
    }
  }
  box.ExpectNothingOutside();
}

// Set-id and sticky bits and group or other write bits never survive. A file the owner may write
// becomes 0644, or 0755 when the owner may execute it: 0600 gives 0644 and 0700 gives 0755. A
// read-only program keeps 0555, and a folder stored as 02777 becomes 0755.
TEST(ZipExtract, InstalledModesAreNeverOpenToOthers) {
  struct Case {
    const char* name;
    unsigned stored;
    unsigned installed;
  } cases[] = {
      {"setuid-world-writable", 04777, 0755}, {"setgid", 02775, 0755}, {"group-writable", 0664, 0644},
      {"world-writable", 0666, 0644},         {"private", 0600, 0644}, {"owner-only-program", 0700, 0755},
      {"read-only-program", 0555, 0555},      {"sticky", 01644, 0644},
  };
  Sandbox box;
  ZipMaker zip;
  for (const Case& c : cases) zip.File(c.name, "x", c.stored);
  zip.Folder("shared/", 02777);
  for (int r : box.Extract(zip.Bytes())) EXPECT_EQ(r, kZipOk);
  for (const Case& c : cases) {
    struct stat st {};
    ASSERT_EQ(::stat((box.folder + "/" + c.name).c_str(), &st), 0) << c.name;
    EXPECT_EQ(st.st_mode & 07777, c.installed) << c.name;
  }
  struct stat st {};
  ASSERT_EQ(::stat((box.folder + "/shared").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0755u);
}

TEST(ZipExtract, EscapingNamesNeverLeaveTheFolder) {
  Sandbox box;
  ZipMaker zip;
  // Each of these nine names must land inside the folder after sanitising; each file holds its own
  // stored name, so where it landed identifies the entry.
  const char* landing[] = {"../x1",  "..\\x2",        "../../x3",      "a/../../x4", "/x5",
                           "C:\\x6", "a\\..\\..\\x7", "C:\\q\\..\\x8", "x/../x9"};
  for (const char* name : landing) zip.File(name, name);
  // The embedded NUL makes the third name 16 bytes long, and the 300-character name is over the
  // 259 limit. Together with the names that resolve to nothing, these five must be refused.
  const std::string refused[] = {"a/b/../..", "..", std::string("x\0/../../../evil", 16), std::string(300, 'L'),
                                 "sub/../../.."};
  for (const std::string& name : refused) zip.File(name, "bad");
  ZipItem link;  // a symbolic link to outside: never made as a link
  link.name = "escape";
  link.data = "../../";
  link.deflate = false;
  // Mode 0120777 in the high bits marks a symbolic link; the entry must be refused as unsupported,
  // not turned into a link.
  link.external = 0120777u << 16;
  zip.Add(link);
  // Because no link was made, "escape" becomes an ordinary folder here and the file lands below
  // it.
  zip.File("escape/through-link", "bad");
  const std::vector<int> results = box.Extract(zip.Bytes());
  // Nine landing names, five refused names, the link and the last file make 16 entries, which the
  // index ranges below follow.
  ASSERT_EQ(results.size(), 16u);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(results[i], kZipOk) << landing[i];
  for (int i = 9; i < 14; ++i) EXPECT_EQ(results[i], kZipUnsafeName) << i;
  EXPECT_EQ(results[14], kZipUnsupportedEntry);
  EXPECT_EQ(results[15], kZipOk);  // an ordinary file below an ordinary folder
  std::set<std::string> tree = Tree(box.folder);
  EXPECT_EQ(tree, (std::set<std::string>{"x1", "x2", "x3", "x4", "x5", "x6", "x7", "x8", "x9", "escape/",
                                         "escape/through-link"}));
  EXPECT_EQ(Read(box.folder + "/x4"), "a/../../x4");
  box.ExpectNothingOutside();
}

TEST(ZipExtract, LinkAlreadyInTheFolderIsNotFollowed) {
  Sandbox box;
  fs::create_directories(box.temp.File("outside"));
  // A link already in the folder, pointing outside it, must not be followed.
  fs::create_directory_symlink(box.temp.File("outside"), box.folder + "/lib");
  ZipMaker zip;
  zip.File("lib/libx.so", "bad");
  zip.File("lib", "replaces the link itself");
  const std::vector<int> results = box.Extract(zip.Bytes());
  // Writing below the link fails instead of landing in "outside".
  EXPECT_EQ(results[0], kZipCannotOpen);
  // An entry named like the link replaces the link itself with a regular file.
  EXPECT_EQ(results[1], kZipOk);
  EXPECT_TRUE(fs::is_empty(box.temp.File("outside")));
  EXPECT_FALSE(fs::is_symlink(box.folder + "/lib"));
  EXPECT_EQ(Read(box.folder + "/lib"), "replaces the link itself");
}

TEST(ZipExtract, DamagedEntriesAreErrorsAndKeepTheOldFile) {
  Sandbox box;
  ZipMaker zip;
  ZipItem crc;
  crc.name = "crc.txt";
  crc.data = "new contents";
  // A wrong CRC makes both the deflated and the stored copy a data error.
  crc.badCrc = true;
  zip.Add(crc);
  ZipItem storedCrc = crc;
  storedCrc.name = "stored-crc.txt";
  storedCrc.deflate = false;
  zip.Add(storedCrc);
  ZipItem ut;
  ut.name = "ut.txt";
  ut.data = "x";
  ut.localExtra = std::string("UT\x09\x00\x01\x00\x00", 7);  // the block claims more than the field holds
  zip.Add(ut);
  ZipItem secret;
  secret.name = "secret.txt";
  secret.data = "x";
  // Flag bit 0 marks an encrypted entry, which yields kZipNeedsPassword.
  secret.flags = 1;
  zip.Add(secret);
  zip.File("corrupt.txt", std::string(20000, 'z') + "tail");
  zip.File("short.txt", std::string(3000, 'q'));
  zip.File("good.txt", "good");
  std::string bytes = zip.Bytes();
  // Damage the deflate stream of corrupt.txt; make short.txt claim more than it holds.
  bytes[zip.dataOffsets[4] + 2] ^= 0x55;
  bytes[zip.dataOffsets[4] + 3] ^= 0x55;
  const std::size_t central = bytes.rfind(std::string("\x50\x4b\x01\x02", 4) + std::string(1, '\x1e'));
  (void)central;
  // Each damaged entry finds an old file already in place, which must survive its failure
  // unchanged.
  for (const char* n : {"crc.txt", "stored-crc.txt", "ut.txt", "secret.txt", "corrupt.txt", "short.txt"})
    Write(box.folder + "/" + n, "old");
  // short.txt: raise its uncompressed size in both headers so that the data ends early.
  for (std::size_t at = 0; (at = bytes.find("short.txt", at)) != std::string::npos; at += 9) {
    const std::size_t sizeField = bytes.compare(at - 30, 4, "PK\x03\x04") == 0 ? at - 8 : at - 22;
    bytes[sizeField + 1] = static_cast<char>(bytes[sizeField + 1] + 1);
  }
  const std::vector<int> results = box.Extract(bytes);
  ASSERT_EQ(results.size(), 7u);
  EXPECT_EQ(results[0], kZipBadData);
  EXPECT_EQ(results[1], kZipBadData);
  EXPECT_EQ(results[2], kZipBadExtraField);
  EXPECT_EQ(results[3], kZipNeedsPassword);
  EXPECT_EQ(results[4], kZipBadData);
  EXPECT_EQ(results[5], kZipBadData);
  EXPECT_EQ(results[6], kZipOk);
  for (const char* n : {"crc.txt", "stored-crc.txt", "ut.txt", "secret.txt", "corrupt.txt", "short.txt"})
    EXPECT_EQ(Read(box.folder + "/" + n), "old") << n;
  EXPECT_EQ(Read(box.folder + "/good.txt"), "good");
  // Seven entries give seven files, so any leftover temporary file would change the count.
  EXPECT_EQ(Tree(box.folder).size(), 7u) << "no temporary file is left behind";
  box.ExpectNothingOutside();
}

TEST(ZipExtract, TruncatedOrForeignBytesDoNotOpen) {
  ZipMaker zip;
  zip.File("a.txt", std::string(5000, 'a'));
  zip.File("b.txt", "b");
  const std::string bytes = zip.Bytes();
  // Cuts of one byte, 30 bytes, half, 10 bytes and everything must each fail to open and set
  // kZipCannotOpen. ZipClose is called with the resulting null handle each time.
  for (std::size_t cut : {bytes.size() - 1, bytes.size() - 30, bytes.size() / 2, std::size_t{10}, std::size_t{0}}) {
    const std::string part = bytes.substr(0, cut);
    ZipHandle* h = ZipOpenMemory(part.data(), part.size());
    EXPECT_EQ(h, nullptr) << cut;
    ZipClose(h);
    EXPECT_EQ(ZipLastResult(), kZipCannotOpen);
  }
  EXPECT_EQ(ZipOpenMemory(nullptr, 100), nullptr);
  // An archive whose central directory points past the end of the bytes.
  std::string lying = bytes;
  lying[lying.size() - 6] = static_cast<char>(0x7F);
  ZipHandle* h = ZipOpenMemory(lying.data(), lying.size());
  EXPECT_EQ(h, nullptr);
  ZipClose(h);
}

TEST(ZipExtract, EntryRequestsAndArguments) {
  ZipMaker zip;
  zip.File("a.txt", "a");
  zip.File("b/c.txt", "c", 0444);
  const std::string bytes = zip.Bytes();
  ZipHandle* h = ZipOpenMemory(bytes.data(), bytes.size());
  ASSERT_NE(h, nullptr);
  ZipEntry e;
  ASSERT_EQ(ZipGetEntry(h, e, 1), kZipOk);
  EXPECT_EQ(e.name, "b/c.txt");
  // The stored mode 0444 is reported as the archive attribute plus read-only.
  EXPECT_EQ(e.attr, kZipAttrArchive | kZipAttrReadOnly);
  ZipEntry count;
  ASSERT_EQ(ZipGetEntry(h, count, -1), kZipOk);
  // A request for index -1 puts the entry count in the index field and leaves the name empty.
  EXPECT_EQ(count.index, 2);
  EXPECT_TRUE(count.name.empty());
  ASSERT_EQ(ZipGetEntry(h, e, 1), kZipOk);  // the cached record, the core not moved by -1
  EXPECT_EQ(e.name, "b/c.txt");
  // Valid indexes are 0 to count-1, and -1 is only the count request; both 2 and -2 are bad
  // arguments, which ZipLastResult also records.
  EXPECT_EQ(ZipGetEntry(h, e, 2), kZipBadArguments);
  EXPECT_EQ(ZipGetEntry(h, e, -2), kZipBadArguments);
  EXPECT_EQ(ZipLastResult(), kZipBadArguments);
  // The destination folder must be absolute.
  EXPECT_EQ(ZipExtractEntry(h, 0, "relative/folder"), kZipBadArguments);
  EXPECT_EQ(ZipGetEntry(nullptr, e, 0), kZipBadArguments);
  ZipClose(h);
}

TEST(ZipExtract, ReinstallReplacesReadOnlyAndRunningFiles) {
  Sandbox box;
  // A running program where the archive puts the client: it keeps running on the old file.
  const std::string client = box.folder + "/vqClient";
  // A copy of sleep, run under the client's name, stands in for a client that is still running.
  fs::copy_file("/bin/sleep", client);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::execl(client.c_str(), "vqClient", "30", nullptr);
    ::_exit(127);
  }
  // Extracting before the exec would have the child run the new file: wait until it runs the old.
  std::error_code error;
  // Polls /proc/pid/exe every 10 ms, up to 1000 times (about 10 seconds), until the child is
  // running the old file.
  for (int i = 0; i < 1000 && fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", error) != fs::path(client); ++i)
    ::usleep(10000);
  ASSERT_EQ(fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", error), fs::path(client));
  Write(box.folder + "/version.data", "old");
  // The old version.data is left owner-read-only, and extraction must still replace it.
  fs::permissions(box.folder + "/version.data", fs::perms::owner_read);
  ZipMaker zip;
  zip.File("vqClient", "#!/bin/sh\necho new\n", 0755);
  zip.File("version.data", "new", 0444);
  const std::vector<int> results = box.Extract(zip.Bytes());
  ::kill(pid, SIGKILL);
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A signal ending the child shows that it was still running the old program when killed.
  EXPECT_TRUE(WIFSIGNALED(status)) << "the old client ran on";
  ASSERT_EQ(results.size(), 2u);
  EXPECT_EQ(results[0], kZipOk);
  EXPECT_EQ(results[1], kZipOk);
  // Linux refuses to open a running program for writing, so reaching kZipOk with new contents
  // means the entry replaced the file rather than writing into it.
  EXPECT_EQ(Read(client), "#!/bin/sh\necho new\n");
  EXPECT_EQ(Read(box.folder + "/version.data"), "new");
}

TEST(InstallPackageStep, ListsWhatItWroteAndWhatFailed) {
  Sandbox box;
  ZipMaker zip;
  zip.Folder("videoPicture/");
  zip.File("datafile/a/b.dat", "b");
  zip.File("../../evil", "lands inside");
  zip.File("a/b/../..", "refused");
  zip.File("config.ini", "[log]\n");
  const std::string bytes = zip.Bytes();
  std::vector<std::pair<int, int>> steps;
  const InstallOutcome out =
      InstallPackage(box.folder, std::span(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()),
                     [&](int done, int n) { steps.emplace_back(done, n); });
  // Files are listed in archive order under their sanitised names, so "../../evil" appears as
  // "evil".
  EXPECT_EQ(out.files, (std::vector<std::string>{"datafile/a/b.dat", "evil", "config.ini"}));
  // Folders follow first-seen order and include parents implied by file paths as well as the
  // listed folder.
  EXPECT_EQ(out.folders, (std::vector<std::string>{"videoPicture", "datafile", "datafile/a"}));
  ASSERT_EQ(out.failures.size(), 1u);
  EXPECT_EQ(out.failures[0].code, kZipUnsafeName);
  // A failure records its stored name, not a sanitised one.
  EXPECT_EQ(out.failures[0].what, "a/b/../..");
  EXPECT_EQ(out.lastResult, kZipOk);
  EXPECT_EQ(steps.size(), 5u);
  // The progress callback runs once per entry, and its last call has done equal to the total.
  EXPECT_EQ(steps.back(), std::make_pair(5, 5));
  box.ExpectNothingOutside();

  // An empty span cannot be opened, which is reported as a failure with kZipCannotOpen.
  const InstallOutcome none = InstallPackage(box.folder, {});
  EXPECT_FALSE(none.ok());
  EXPECT_EQ(none.failures[0].code, kZipCannotOpen);
}

TEST(InstallFolder, ValidatedBeforeUse) {
  vqtest::TempDir temp;
  std::string normal, why;
  EXPECT_FALSE(PrepareInstallFolder("", normal, why));
  EXPECT_FALSE(PrepareInstallFolder("   ", normal, why));
  EXPECT_FALSE(PrepareInstallFolder("relative/dir", normal, why));
  EXPECT_FALSE(PrepareInstallFolder("/", normal, why));
  EXPECT_FALSE(PrepareInstallFolder("///", normal, why));
  // "/tmp/.." resolves to the root, which is refused like "/" and "///".
  EXPECT_FALSE(PrepareInstallFolder("/tmp/..", normal, why));
  Write(temp.File("file"), "x");
  EXPECT_FALSE(PrepareInstallFolder(temp.File("file"), normal, why));
  fs::create_directories(temp.File("locked"));
  fs::permissions(temp.File("locked"), fs::perms::owner_read | fs::perms::owner_exec);
  // Root ignores permission bits, so the locked-folder case can only fail for another user.
  if (::geteuid() != 0) {
    EXPECT_FALSE(PrepareInstallFolder(temp.File("locked") + "/sub", normal, why));
  }
  // Trailing separators and blanks are dropped, and the folder is created.
  ASSERT_TRUE(PrepareInstallFolder(temp.File("new/dir") + "//  ", normal, why)) << why;
  EXPECT_EQ(normal, temp.File("new/dir"));
  EXPECT_TRUE(fs::is_directory(normal));
  // Restores write permission so the temporary directory can be removed.
  fs::permissions(temp.File("locked"), fs::perms::owner_all);
}

// The installation folder is opened once: a link put in place of its path (or of a folder above
// it) while the entries are written leads none of them elsewhere.
TEST(InstallPackageStep, EntriesLandInTheFolderOpenedWhateverBecomesOfItsPath) {
  Sandbox box;
  const std::string outside = box.temp.File("outside");
  fs::create_directories(outside);
  ZipMaker zip;
  for (int i = 0; i < 6; ++i) zip.File("sub/f" + std::to_string(i), "x");
  zip.File("top", "x");
  const std::string bytes = zip.Bytes();
  // After the first entry is written, the install folder is moved away and a link to "outside" is
  // put at its path. All later entries must still go into the moved folder.
  const auto swap = [&](int done, int) {
    if (done != 1) return;
    fs::rename(box.folder, box.temp.File("moved"));
    fs::create_directory_symlink(outside, box.folder);
  };
  const InstallOutcome outcome =
      InstallPackage(box.folder, std::span(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()), swap);
  EXPECT_TRUE(outcome.ok());
  EXPECT_TRUE(fs::is_empty(outside)) << *Tree(outside).begin();
  // "sub/" with six files plus "top" give eight paths, all in the moved folder.
  EXPECT_EQ(Tree(box.temp.File("moved")).size(), 8u);
}

// An install folder another user could change under the installer, or that is hers, is refused
// with the folder at fault named; the default folders pass.
TEST(InstallFolder, RefusedWhenAnotherUserOwnsOrCanWriteItsWay) {
  vqtest::TempDir temp;
  const uid_t other = 65534;  // nobody
  fs::create_directories(temp.File("theirs"));
  // Making a folder owned by another user needs root, and chown must succeed.
  if (::geteuid() != 0 || ::chown(temp.File("theirs").c_str(), other, other) != 0)
    GTEST_SKIP() << "needs root to make a folder of another user (uid 65534)";
  fs::create_directories(temp.File("theirs-install"));
  ::chown(temp.File("theirs-install").c_str(), other, other);
  struct Folder {
    const char* name;
    unsigned mode;
  } folders[] = {{"open", 0777},      {"group", 0775}, {"sticky", 01777},   {"sticky/mine", 0755},
                 {"open/mine", 0755}, {"mine", 0755},  {"mine/loose", 0775}};
  for (const Folder& f : folders) {
    fs::create_directories(temp.File(f.name));
    ::chmod(temp.File(f.name).c_str(), f.mode);
  }
  fs::create_directory_symlink(temp.File("theirs"), temp.File("link"));
  struct Case {
    const char* folder;
    const char* atFault;  // empty: accepted
  } cases[] = {
      {"theirs-install", "theirs-install"},  // the folder itself is hers
      {"theirs/vq", "theirs"},               // made inside her folder
      {"link/vq", "theirs"},                 // through a link to it
      {"open/vq", "open"},                   // writable by others
      {"group/vq", "group"},                 // writable by the group
      {"sticky/vq", "sticky"},               // made in a sticky folder like /tmp
      {"open/mine/vq", "open"},              // a folder above that others may rename
      {"mine/loose", "mine/loose"},          // the folder itself writable by the group
      {"sticky/mine/vq", ""},                // a folder of ours in a sticky folder
      {"mine/vq/deep", ""},
  };
  for (const Case& c : cases) {
    std::string normal, why;
    // Recorded so a refused case can be checked to have created nothing.
    const bool existed = fs::exists(temp.File(c.folder));
    const bool ok = PrepareInstallFolder(temp.File(c.folder), normal, why);
    // A case passes exactly when atFault is empty.
    EXPECT_EQ(ok, !*c.atFault) << c.folder << ": " << sys::GbkToUtf8(why);
    if (*c.atFault) {
      // The reason is GBK text, so the path it must name is converted before the search.
      EXPECT_NE(why.find(sys::Utf8ToGbk(temp.File(c.atFault))), std::string::npos)
          << c.folder << ": " << sys::GbkToUtf8(why);
      EXPECT_EQ(fs::exists(temp.File(c.folder)), existed) << "nothing is made in a refused folder: " << c.folder;
    }
  }
  // The defaults: below the user's data folder, and /opt for root.
  std::string why;
  EXPECT_TRUE(CheckInstallFolder(temp.File("mine/.local/share/") + ProductFolderName(), why)) << sys::GbkToUtf8(why);
  struct stat opt {};
  // The /opt default is checked only where /opt is owned by root and writable by neither group nor
  // others.
  if (::stat("/opt", &opt) == 0 && opt.st_uid == 0 && !(opt.st_mode & 022)) {
    EXPECT_TRUE(CheckInstallFolder("/opt/" + ProductFolderName(), why)) << sys::GbkToUtf8(why);
  }
}

TEST(InstallFolder, NamesThatCannotGoIntoDesktopEntriesAreRefused) {
  vqtest::TempDir temp;
  // Bytes that are not UTF-8 and a newline in the name must be refused with the fixed message,
  // before anything is created.
  for (const std::string& name : {std::string("bad\xff\xfe"), std::string("gbk\xd6\xd0"), std::string("line\nbreak")}) {
    std::string normal, why;
    EXPECT_FALSE(PrepareInstallFolder(temp.File(name), normal, why)) << name;
    EXPECT_EQ(why, "安装位置的名称含有无法使用的字符");
    EXPECT_FALSE(fs::exists(temp.File(name)));
  }
  std::string normal, why;
  // A space and a percent sign are allowed in the folder name.
  EXPECT_TRUE(PrepareInstallFolder(temp.File(sys::GbkToUtf8("霁岚 100%")), normal, why)) << sys::GbkToUtf8(why);
}
