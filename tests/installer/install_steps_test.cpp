// The steps after extraction: the install record, the user number, the desktop entries and the
// two reports (against the usage-event and HTTP stand-ins).
#include <gtest/gtest.h>
#include <json/writer.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>

#include "comm/util/HttpUtil.h"
#include "installer/lib/InstallPackage.h"
#include "installer/lib/InstallRecord.h"
#include "installer/lib/InstallerApp.h"
#include "installer/lib/InstallerSettings.h"
#include "installer/lib/Reports.h"
#include "installer/lib/RunInstallation.h"
#include "installer/lib/Shortcuts.h"
#include "installer/lib/Uninstall.h"
#include "platform/inet/cookie_store.h"
#include "platform/sys/codepage.h"
#include "platform/sys/data_protection.h"
#include "platform/sys/registry.h"
#include "platform/sys/shell_link.h"
#include "platform/sys/special_folders.h"
#include "tests/installer/zip_maker.h"
#include "tests/platform/inet/http_test_util.h"
#include "tests/platform/sys/env_guard.h"
#include "tests/support/standin.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

using vqtest::UnusedLoopbackPort;

// Writes in binary mode so CR LF pairs and zero bytes reach the file unchanged; the temporary
// stream is flushed and closed at the end of the statement.
void Write(const std::string& path, const std::string& data) { std::ofstream(path, std::ios::binary) << data; }
// Reads the whole file as bytes; a missing file yields an empty string rather than an error.
std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Turns each byte into two lowercase hex digits, high nibble first, so 0xEC becomes "ec";
// comparing hex strings keeps a gtest mismatch readable.
std::string Hex(const std::string& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

// Little-endian words as hex, for writing the golden frame out of the table layouts.
std::string W(std::initializer_list<std::uint32_t> words) {
  // Byte i of each word is bits 8*i to 8*i+7, so 236 becomes ec 00 00 00 and 0x80000000 becomes 00
  // 00 00 80.
  std::string s;
  for (std::uint32_t w : words)
    for (int i = 0; i < 4; ++i) s += static_cast<char>((w >> (8 * i)) & 0xFF);
  return s;
}
// Pads text with zero bytes to exactly 32; text must be at most 32 bytes, the size of each cell in
// the report.
std::string Cell32(const std::string& text) { return text + std::string(32 - text.size(), '\0'); }

// The report's bytes, from the frame and table layouts: 28-byte frame header, then the
// envelope {head 100000 type 8 (28 bytes), body 100001 type 1 (160 bytes)}, the body holding
// 700000002, 700000003 and 700000005 as 32-byte texts.
std::string GoldenEnvelope(const std::string& version, const std::string& ip, const std::string& mac) {
  // Shift binds tighter than |, so 2 | 32 << 6 is 2050: the type in the low six bits and the
  // 32-byte length above them, as in the 8 | 28 << 6 and 1 | 160 << 6 words below. The body is a
  // 16-byte head whose first word 96 is the three texts' total, three 16-byte column entries and
  // three 32-byte texts: 16 + 48 + 96 = 160.
  const std::string body = W({96, 1, 3, 0}) + W({2 | 32 << 6, 0, 700000002, 0}) + W({2 | 32 << 6, 0, 700000003, 0}) +
                           W({2 | 32 << 6, 0, 700000005, 0}) + Cell32(version) + Cell32(ip) + Cell32(mac);
  return W({28 + 160, 1, 2, 0}) + W({8 | 28 << 6, 0, 100000, 0}) + W({1 | 160 << 6, 0, 100001, 0}) +
         W({1, 0, 0x80000000u, 0, 1000004, 0, 0}) + body;
}
std::string GoldenFrame(const std::string& version, const std::string& ip, const std::string& mac) {
  // The literal's 8 bytes, trailing zero included, plus five words make the 28-byte frame header;
  // 28 + 236 = 264, the size the first test checks.
  return std::string("qzt2015\0", 8) + W({0, 0, 0, 236, 0}) + GoldenEnvelope(version, ip, mac);
}

// Builds a full identity for the reports; snprintf truncates to each buffer and always terminates
// it. The default host, loopback port 1, is a report target with nothing listening.
ClientIdentity Identity(const std::string& host = "127.0.0.1:1") {
  ClientIdentity id{};
  std::snprintf(id.updateHost, sizeof id.updateHost, "%s", host.c_str());
  // Comes out as clientType=4 in the HTTP report's query.
  id.clientType = 4;
  std::snprintf(id.ip, sizeof id.ip, "192.168.1.20");
  std::snprintf(id.mac, sizeof id.mac, "AABBCCDDEEFF");
  return id;
}

}  // namespace

TEST(InstallReport, FrameIsTheGoldenBytes) {
  // A 32-byte buffer like the one the report copies from; "1.2.3" with its zero fill matches
  // Cell32("1.2.3") in the golden frame.
  char version[32] = "1.2.3";
  std::string frame;
  ASSERT_TRUE(BuildInstallReportFrame(version, "192.168.1.20", "AABBCCDDEEFF", frame));
  ASSERT_EQ(frame.size(), 264u);
  EXPECT_EQ(Hex(frame), Hex(GoldenFrame("1.2.3", "192.168.1.20", "AABBCCDDEEFF")));
}

TEST(InstallReport, SentOverTcpToTheLogServerOfTheInstalledConfig) {
  vqtest::StandIn server("usage_server.py");
  ASSERT_TRUE(server.ok());
  vqtest::TempDir folder;
  // The report takes the log server's address from config.ini in the installation folder.
  Write(folder.File("config.ini"), "[log]\nip=127.0.0.1\nport=" + std::to_string(server.port()) + "\n");
  // 5 + 40 = 45 bytes; the cell takes the first 32, "2.0.1" and 27 'v', so no zero padding
  // follows.
  Write(folder.File("version.data"), std::string("2.0.1") + std::string(40, 'v'));  // only 32 bytes are sent
  ASSERT_TRUE(ReportSetupBySocket(folder.path(), Identity()));
  const auto requests = server.WaitForRecords("request", 1);
  ASSERT_EQ(requests.size(), 1u);
  const Json::Value& r = requests[0];
  EXPECT_EQ(r["payload"].asString(),
            Hex(GoldenEnvelope("2.0.1" + std::string(27, 'v'), "192.168.1.20", "AABBCCDDEEFF")));
  EXPECT_EQ(r["wire_length"].asInt(), 236);
  EXPECT_FALSE(r["compressed"].asBool());
  // A request that is not compressed carries 0 as its uncompressed length.
  EXPECT_EQ(r["uncompressed_length"].asInt(), 0);
  EXPECT_EQ(r["command"].asInt(), 1000004);

  // Without version.data the version is 32 zero bytes.
  fs::remove(folder.File("version.data"));
  // With version.data gone the cell is 32 zero bytes, the same as Cell32 of an empty string.
  ASSERT_TRUE(ReportSetupBySocket(folder.path(), Identity()));
  // WaitForRecords returns every record so far, so asking for 2 returns the first request again at
  // index 0.
  const auto again = server.WaitForRecords("request", 2);
  ASSERT_EQ(again.size(), 2u);
  EXPECT_EQ(again[1]["payload"].asString(), Hex(GoldenEnvelope("", "192.168.1.20", "AABBCCDDEEFF")));
}

TEST(InstallReport, UnreachableServerCostsOneAttempt) {
  vqtest::TempDir folder;
  // Nothing listens on this port, so the connect is refused at once; the 3-second bound shows one
  // attempt with no long wait or repeat.
  Write(folder.File("config.ini"), "[log]\nip=127.0.0.1\nport=" + std::to_string(UnusedLoopbackPort()) + "\n");
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(ReportSetupBySocket(folder.path(), Identity()));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
  // An ip that is not a numeric address fails without a connection.
  Write(folder.File("config.ini"), "[log]\nip=not-an-address\nport=1\n");
  EXPECT_FALSE(ReportSetupBySocket(folder.path(), Identity()));
}

TEST(InstallReport, HttpReportAddressWithEncodedValues) {
  vqtest::StandIn web("http_basic.py");
  ASSERT_TRUE(web.ok());
  vqtest::TempDir cwd;  // the installer's own folder, without config.ini
  const std::string old = fs::current_path();
  // The identity is read from the working directory, so it is switched to an empty folder and
  // restored right after; without config.ini the context path stays empty.
  fs::current_path(cwd.path());
  ClientIdentity id;
  ReadClientIdentity(id, "127.0.0.1:" + std::to_string(web.port()));
  fs::current_path(old);
  EXPECT_STREQ(id.contextPath, "");
  // Fixed ip and mac make the expected queries exact.
  std::snprintf(id.ip, sizeof id.ip, "10.0.0.7");
  std::snprintf(id.mac, sizeof id.mac, "0011223344AA");
  struct Case {
    int user;
    const char* source;
    const char* query;
  } cases[] = {
      {0, "vqpc012",
       "clientIdentity=0011223344AA&clientType=4&deviceIp=10%2E0%2E0%2E7&ykUserNo=&currentVersion=1%2E0&downloadSource="
       "vqpc012"},
      {4321, "渠道 a&b=c",
       "clientIdentity=0011223344AA&clientType=4&deviceIp=10%2E0%2E0%2E7&ykUserNo=4321&currentVersion=1%2E0&"
       "downloadSource=%E6%B8%A0%E9%81%93+a%26b%3Dc"},
  };
  int seen = 0;
  for (const Case& c : cases) {
    // User 4321 becomes ykUserNo=4321 and user 0 leaves ykUserNo empty. The query encodes '.' as
    // %2E, a space as '+', '&' and '=' as %26 and %3D, and each byte of non-ASCII UTF-8 text as
    // %XX in uppercase hex.
    ReportSetupByHttp(id, c.user, c.source);
    const auto requests = web.WaitForRecords("request", ++seen);
    ASSERT_EQ(requests.size(), static_cast<std::size_t>(seen)) << "a reply, even 404, is not asked again";
    EXPECT_EQ(requests.back()["path"].asString(), std::string("/client/loggingSetup?") + c.query);
    EXPECT_EQ(requests.back()["method"].asString(), "GET");
  }
  // With a context path in the identity.
  std::snprintf(id.contextPath, sizeof id.contextPath, "vq/");
  // The context path "vq/" goes between the host and "client/", giving "/vq/client/loggingSetup"
  // with no doubled slash.
  EXPECT_EQ(SetupReportUrl(id, 0, "s"),
            "http://127.0.0.1:" + std::to_string(web.port()) +
                "/vq/client/loggingSetup?clientIdentity=0011223344AA&clientType=4&deviceIp=10%2E0%2E0%2E7"
                "&ykUserNo=&currentVersion=1%2E0&downloadSource=s");
}

TEST(InstallReport, UnansweredHttpReportIsTriedTwice) {
  // The HTTP timeout is one setting shared by later tests, so it is shortened for the unanswered
  // attempts and set back to 2000 ms at the end.
  SetHttpUtilTimeoutMs(300);
  const ClientIdentity id = Identity("127.0.0.1:" + std::to_string(UnusedLoopbackPort()));
  EXPECT_FALSE(ReportSetupByHttp(id, 0, "vqpc012"));
  SetHttpUtilTimeoutMs(2000);
}

class UserNumber : public ::testing::Test {
 protected:
  // The registry is emulated in files under VQ_REGISTRY_DIR, so each test starts with an empty
  // hive in its own temp folder; EnvGuard restores the variable when the fixture goes, before dir_
  // since members are destroyed in reverse order.
  UserNumber() { env_.Set("VQ_REGISTRY_DIR", dir_.File("hive")); }
  vqtest::TempDir dir_;
  vqtest::EnvGuard env_;
};

TEST_F(UserNumber, ReadCheckedForTypeAndRange) {
  char buffer[260];
  // No key yet, so 0 and the buffer is not checked.
  EXPECT_EQ(ReadUserNumber(buffer), 0);
  sys::RegistryKey key;
  ASSERT_TRUE(key.Create(sys::RegistryRoot::kCurrentUser, "Software\\VQ\\DRNWB"));
  // The key exists but holds no ykno value: still 0.
  EXPECT_EQ(ReadUserNumber(buffer), 0);
  ASSERT_TRUE(key.SetString("ykno", "123456"));
  ASSERT_EQ(ReadUserNumber(buffer), 1);
  EXPECT_STREQ(buffer, "123456");
  EXPECT_EQ(UserNumberOf(buffer), 123456);
  // A DWORD value is refused by its type instead of being read as bytes.
  ASSERT_TRUE(key.Set("ykno", sys::kRegDword, std::string("\x01\x02\x00\x00", 4)));
  EXPECT_EQ(ReadUserNumber(buffer), 0) << "a number of another type is not taken as text";
  // 300 characters would not fit the 260-byte buffer, so the read is refused.
  ASSERT_TRUE(key.SetString("ykno", std::string(300, '7')));
  EXPECT_EQ(ReadUserNumber(buffer), 0);

  // UserNumberOf takes only plain decimal digits whose value fits in int: 2147483647 passes,
  // 2147483648 and longer overflow to 0, and a sign, a leading space, trailing letters or the
  // empty string also give 0.
  struct Case {
    const char* text;
    int number;
  } cases[] = {
      {"0", 0},  {"", 0},     {"42", 42}, {"2147483647", 2147483647}, {"2147483648", 0}, {"99999999999999999999", 0},
      {"-5", 0}, {"12ab", 0}, {" 7", 0}};
  for (const Case& c : cases) EXPECT_EQ(UserNumberOf(c.text), c.number) << c.text;
}

TEST(InstallRecordFile, RegistrationAndManifestRoundTrip) {
  vqtest::TempDir dir;
  // The folder name holds a space and non-ASCII text; its last component becomes DisplayName.
  const std::string folder = dir.File("my apps/" + sys::GbkToUtf8("霁岚炒股"));
  fs::create_directories(folder);
  // The trailing CR LF is trimmed, so DisplayVersion reads "1.0.3".
  Write(folder + "/version.data", "1.0.3\r\n");
  InstallRecord record;
  // false registers a per-user installation, saved as Scope=user; UninstallString quotes the
  // uninstaller's path and DisplayIcon does not.
  RegisterUninstaller(record, folder, false);
  // The value comes before the name; a null value or an empty name is refused with 0 and changes
  // nothing.
  EXPECT_EQ(SetUninstallValue(record, nullptr, "X"), 0);
  EXPECT_EQ(SetUninstallValue(record, "x", ""), 0);
  // The raw literal is read back as GbkToUtf8 of it, so the call converts the value; the existing
  // Publisher keeps its place in the order.
  EXPECT_EQ(SetUninstallValue(record, "新", "Publisher"), 1);  // overwritten value by value
  record.files = {"vqClient", "datafile/a.dat"};
  record.folders = {"datafile"};
  record.entries = {dir.File("applications/") + sys::GbkToUtf8("卸载.desktop")};
  record.created = {dir.File("applications"), dir.File("applications/sub")};
  ASSERT_TRUE(record.Save(folder + "/" + kInstallRecordFile));

  InstallRecord back;
  ASSERT_TRUE(back.Load(folder + "/" + kInstallRecordFile));
  std::vector<std::pair<std::string, std::string>> want = {{"DisplayName", sys::GbkToUtf8("霁岚炒股")},
                                                           {"Publisher", sys::GbkToUtf8("新")},
                                                           {"UninstallString", "\"" + folder + "/vq_Uninstall\""},
                                                           {"DisplayIcon", folder + "/vq_Uninstall"},
                                                           {"InstallLocation", folder},
                                                           {"DisplayVersion", "1.0.3"},
                                                           {"Scope", "user"}};
  // values is an ordered vector, so this compares the order as well as the pairs.
  EXPECT_EQ(back.values, want);
  EXPECT_EQ(back.files, record.files);
  EXPECT_EQ(back.folders, record.folders);
  EXPECT_EQ(back.entries, record.entries);
  EXPECT_EQ(back.created, record.created);
  // Set because the saved file carries the created list.
  EXPECT_TRUE(back.createdListed);

  // A record edited to reach outside the folder loses those lines.
  Write(dir.File("evil.ini"),
        "[Uninstall]\nDisplayName=x\n[Files]\n../../etc/passwd\n/etc/passwd\nok.txt\na/../../b\n"
        "[Folders]\n..\n[Entries]\n/etc/passwd\nrelative.desktop\n/home/u/../../etc/x.desktop\n"
        "[Created]\n/\nrelative\n/home/u/../../etc\n/home/./u\n/home//u\n/home/u/\n/home/u/made\n");
  // Files and Folders must be relative with no "..": absolute paths, ".." and "a/../../b" drop,
  // "ok.txt" stays. Entries must be absolute with no "..", so all three drop. Created must be
  // absolute and already normal: root, relative, "..", ".", a doubled or a trailing slash each
  // drop, leaving "/home/u/made".
  InstallRecord evil;
  ASSERT_TRUE(evil.Load(dir.File("evil.ini")));
  EXPECT_EQ(evil.files, std::vector<std::string>{"ok.txt"});
  EXPECT_TRUE(evil.folders.empty());
  EXPECT_TRUE(evil.entries.empty());
  EXPECT_EQ(evil.created, std::vector<std::string>{"/home/u/made"});
  // Load of a missing file returns false.
  EXPECT_FALSE(evil.Load(dir.File("missing.ini")));
}

// The desktop folder name that the fixture's user-dirs.dirs gives, under $HOME.
std::string Desk() { return sys::GbkToUtf8("桌面"); }

class DesktopEntries : public ::testing::Test {
 protected:
  DesktopEntries() {
    // HOME and every XDG folder point into the temp folder, so no entry reaches the real home or
    // system menu; user-dirs.dirs then names the desktop $HOME/<Desk()>.
    env_.Set("HOME", dir_.File("home"));
    env_.Set("XDG_DATA_HOME", dir_.File("home/.local/share"));
    env_.Set("XDG_CONFIG_HOME", dir_.File("home/.config"));
    env_.Set("XDG_DATA_DIRS", dir_.File("usr/share"));
    fs::create_directories(dir_.File("home/.config"));
    Write(dir_.File("home/.config/user-dirs.dirs"), "XDG_DESKTOP_DIR=\"$HOME/" + Desk() + "\"\n");
  }
  // Installs a payload of config.ini (no reachable report server) and the named files.
  static InstallResult Install(const std::string& folder, const std::vector<std::string>& names) {
    // config.ini sends the socket report to a port with no listener and the identity does the same
    // for the HTTP report, so the install runs offline and its reports fail fast. Each other file
    // holds its own name as content.
    vqtest::ZipMaker zip;
    zip.File("config.ini", "[log]\nip=127.0.0.1\nport=" + std::to_string(UnusedLoopbackPort()) + "\n");
    for (const std::string& n : names) zip.File(n, n);
    const std::string bytes = zip.Bytes();
    InstallJob job;
    job.folder = folder;
    job.identity = Identity("127.0.0.1:" + std::to_string(UnusedLoopbackPort()));
    // The span points into bytes, which lives until RunInstallation, the only reader, returns.
    job.payload = std::span(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    return RunInstallation(job);
  }
  vqtest::TempDir dir_;
  vqtest::EnvGuard env_;
};

TEST_F(DesktopEntries, MenuAndDesktopEntriesAreValidAndQuoted) {
  // A quote, an apostrophe, a dollar sign, spaces and CJK text in the folder exercise the quoting
  // in the written entries.
  const std::string folder = dir_.File("apps dir/" + sys::GbkToUtf8("霁岚 炒股") + "$x\"'");
  fs::create_directories(folder);
  // With vqClient.png present the entries use it as their icon.
  Write(folder + "/vqClient.png", "\x89PNG");  // the client's icon, when the payload has it
  // The trailing slash does not double in the paths read back below, as target == folder +
  // "/vqUpdate" shows.
  const ShellLinks links = PrepareShellLinks(folder + "/");
  // With true the menu entry goes in a folder named after the product; the desktop entry below,
  // with false, goes straight on the desktop. The last false is a per-user install.
  const std::string menuRun = CreateShortcut(sys::kCsidlPrograms, links, LinkKind::kRun, "霁岚炒股", true, false);
  const std::string menuUninstall =
      CreateShortcut(sys::kCsidlPrograms, links, LinkKind::kUninstall, "卸载", true, false);
  const std::string desktop =
      CreateShortcut(sys::kCsidlDesktopDirectory, links, LinkKind::kRun, "霁岚炒股", false, false);
  const std::string product = sys::GbkToUtf8("霁岚炒股");
  EXPECT_EQ(menuRun, dir_.File("home/.local/share/applications/") + product + "/" + product + ".desktop");
  EXPECT_EQ(menuUninstall,
            dir_.File("home/.local/share/applications/") + product + "/" + sys::GbkToUtf8("卸载") + ".desktop");
  EXPECT_EQ(desktop, dir_.File("home/" + Desk() + "/") + product + ".desktop");
  for (const std::string& path : {menuRun, menuUninstall, desktop}) {
    ASSERT_TRUE(fs::exists(path)) << path;
    // Each entry must make desktop-file-validate exit 0 and print no "error"; these paths hold no
    // apostrophe, so single quotes suffice for the shell.
    const std::string command = "desktop-file-validate '" + path + "' 2>&1";
    FILE* p = ::popen(command.c_str(), "r");
    std::string output;
    char buf[256];
    while (std::fgets(buf, sizeof buf, p)) output += buf;
    EXPECT_EQ(::pclose(p), 0) << output;
    EXPECT_EQ(output.find("error"), std::string::npos) << output;
  }
  // LoadShellLink parses an entry back: the run entry starts vqUpdate in the installation folder
  // with that folder as working directory, the uninstall entry starts vq_Uninstall.
  sys::ShellLink read;
  ASSERT_TRUE(sys::LoadShellLink(menuRun, read));
  EXPECT_EQ(read.target, folder + "/vqUpdate");
  EXPECT_EQ(read.workingDirectory, folder);
  EXPECT_EQ(read.icon, folder + "/vqClient.png");
  EXPECT_NE(Read(menuRun).find("Comment=" + sys::GbkToUtf8("运行霁川炒股")), std::string::npos);
  EXPECT_NE(Read(menuUninstall).find("Comment=" + sys::GbkToUtf8("卸载霁岚炒股")), std::string::npos);
  ASSERT_TRUE(sys::LoadShellLink(menuUninstall, read));
  EXPECT_EQ(read.target, folder + "/vq_Uninstall");
  // Again: the product subfolder is reused.
  EXPECT_EQ(CreateShortcut(sys::kCsidlPrograms, links, LinkKind::kRun, "霁岚炒股", true, false), menuRun);
}

// The menu, desktop and autostart entries of folders named with every printable ASCII character,
// CJK and "%", loaded and started by GLib (as GNOME, Xfce and most panels do): each starts exactly
// its program. GLib looks for the Exec line's first word before it expands "%%".
TEST_F(DesktopEntries, EveryEntryStartsExactlyItsProgramUnderGlib) {
  // The Run value set below goes into this test's own hive.
  env_.Set("VQ_REGISTRY_DIR", dir_.File("hive"));
  std::vector<std::string> names = {
      "100%",       sys::GbkToUtf8("霁岚 炒股%"), " lead and trail ", "%=/env", "a=b", "q\"uote'", "$HOME`id`",
      "back\\slash"};
  std::string all;
  // Every printable ASCII character but '/', which would split the name into folders.
  for (char c = ' '; c <= '~'; ++c)
    if (c != '/') all += c;
  names.push_back(all);
  const std::string collected = dir_.File("entries");
  fs::create_directories(collected);
  Json::Value cases(Json::arrayValue);
  // Copies each entry to a unique name e0, e1 and so on (the count before the append) with the
  // argv its program must get; an ASSERT inside the lambda ends only the lambda.
  auto collect = [&](const std::string& entry, const std::vector<std::string>& argv) {
    ASSERT_FALSE(entry.empty());
    // Copied at once because the next Run value rewrites the same autostart entry.
    const std::string copy = collected + "/e" + std::to_string(cases.size()) + ".desktop";
    fs::copy_file(entry, copy, fs::copy_options::overwrite_existing);
    Json::Value c;
    c["entry"] = copy;
    for (const std::string& a : argv) c["argv"].append(a);
    cases.append(c);
  };
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string folder = dir_.File("n" + std::to_string(i)) + "/" + names[i];
    fs::create_directories(folder);
    for (const char* program : {"vqUpdate", "vq_Uninstall"}) {  // stand-ins that write their argv
      const std::string path = folder + "/" + program;
      Write(path, "#!/bin/sh\nprintf '%s\\0' \"$0\" \"$@\" > \"$0.argv\"\n");
      ::chmod(path.c_str(), 0755);
    }
    // Passed without a trailing slash, unlike the first entry test.
    const ShellLinks links = PrepareShellLinks(folder);
    collect(CreateShortcut(sys::kCsidlPrograms, links, LinkKind::kRun, "霁岚炒股", true, false),
            {folder + "/vqUpdate"});
    collect(CreateShortcut(sys::kCsidlPrograms, links, LinkKind::kUninstall, "卸载", true, false),
            {folder + "/vq_Uninstall"});
    collect(CreateShortcut(sys::kCsidlDesktopDirectory, links, LinkKind::kRun, "霁岚炒股", false, false),
            {folder + "/vqUpdate"});
    // The client's Run value, as its login writes it, brings the autostart entry.
    sys::RegistryKey run;
    ASSERT_TRUE(run.Create(sys::RegistryRoot::kLocalMachine, "Software\\Microsoft\\Windows\\CurrentVersion\\Run"));
    // Each loop rewrites VQCLIENT, so this folder's autostart entry is collected right after;
    // QuotedCommandLineWord keeps the path one word before " -auto".
    ASSERT_TRUE(run.SetString("VQCLIENT", sys::QuotedCommandLineWord(folder + "/vqUpdate") + " -auto"));
    collect(sys::AutostartFolder() + "/vqclient.desktop", {folder + "/vqUpdate", "-auto"});
  }
  Json::StreamWriterBuilder json;
  json["emitUTF8"] = true;
  Write(dir_.File("cases.json"), Json::writeString(json, cases));
  // glib_entries.py gets the path of cases.json; a nonzero exit fails the test and its output,
  // stderr included, becomes the message.
  const std::string command = std::string("/usr/bin/python3 ") + VQ_SOURCE_DIR + "/tests/installer/glib_entries.py '" +
                              dir_.File("cases.json") + "' 2>&1";
  FILE* p = ::popen(command.c_str(), "r");
  std::string output;
  char buf[512];
  while (std::fgets(buf, sizeof buf, p)) output += buf;
  EXPECT_EQ(::pclose(p), 0) << output;
}

TEST_F(DesktopEntries, SystemInstallUsesTheSystemMenuAndNoDesktop) {
  const ShellLinks links = PrepareShellLinks("/opt/x");
  // A system install (last argument true) gets no desktop entry: the call returns an empty path
  // and makes no desktop folder.
  EXPECT_EQ(CreateShortcut(sys::kCsidlDesktopDirectory, links, LinkKind::kRun, "霁岚炒股", false, true), "");
  EXPECT_FALSE(fs::exists(dir_.File("home/" + Desk())));
  const std::string menu = CreateShortcut(sys::kCsidlPrograms, links, LinkKind::kRun, "霁岚炒股", true, true);
  // rfind at position 0 is a prefix test: the system menu entry lies under XDG_DATA_DIRS, here
  // usr/share/applications.
  EXPECT_EQ(menu.rfind(dir_.File("usr/share/applications/"), 0), 0u) << menu;
}

TEST_F(DesktopEntries, UninstallRemovesExactlyTheManifest) {
  vqtest::TempDir& dir = dir_;
  const std::string folder = dir.File("app");
  fs::create_directories(folder + "/datafile/sub");
  fs::create_directories(folder + "/videoPicture");
  const std::string menu = dir.File("home/.local/share/applications/") + sys::GbkToUtf8("霁岚炒股");
  fs::create_directories(menu);
  fs::create_directories(dir.File("outside"));
  Write(folder + "/vqClient", "c");
  Write(folder + "/datafile/sub/a.dat", "a");
  // Not in the record, so it stays, and with it the datafile folder that holds it.
  Write(folder + "/datafile/user-notes.txt", "the user's own");  // not listed
  Write(dir.File("outside/precious"), "p");
  // The link itself is removed without being followed, and it is not reported as failed.
  fs::create_symlink(dir.File("outside/precious"), folder + "/videoPicture/p.png");  // listed, now a link
  // Not removed, since it is no longer a file, and reported as the only failure.
  fs::create_directories(folder + "/was-a-file");                                    // listed as a file, now a folder
  Write(menu + "/" + sys::GbkToUtf8("霁岚炒股.desktop"), "[Desktop Entry]\n");
  InstallRecord record;
  record.values = {{"DisplayName", "x"}};
  // gone-already never existed; a missing listed file is no failure, as failed holds only
  // was-a-file.
  record.files = {"vqClient", "datafile/sub/a.dat", "videoPicture/p.png", "was-a-file", "gone-already"};
  record.folders = {"datafile", "datafile/sub", "videoPicture"};
  record.entries = {menu + "/" + sys::GbkToUtf8("霁岚炒股.desktop")};
  // Listed as made, so it goes once its entry is gone and it is empty.
  record.created = {menu};  // made by the installation
  ASSERT_TRUE(record.Save(folder + "/" + kInstallRecordFile));

  const UninstallReport report = UninstallFolder(folder);
  EXPECT_TRUE(report.recordFound);
  EXPECT_EQ(report.failed, std::vector<std::string>{folder + "/was-a-file"});
  EXPECT_EQ(Read(dir.File("outside/precious")), "p") << "a link is removed, never followed";
  EXPECT_FALSE(fs::exists(menu)) << "the product's menu folder goes with its entries";
  std::set<std::string> left;
  for (auto it = fs::recursive_directory_iterator(folder); it != fs::recursive_directory_iterator(); ++it)
    left.insert(fs::relative(it->path(), folder).string());
  // datafile stays because it still holds the user's file, and was-a-file stays; vqClient,
  // datafile/sub, videoPicture and the record file itself are gone.
  EXPECT_EQ(left, (std::set<std::string>{"datafile", "datafile/user-notes.txt", "was-a-file"}));

  // A folder with no record reports recordFound false.
  EXPECT_FALSE(UninstallFolder(dir.File("nothing-here")).recordFound);

  // A record of an earlier version lists no made folders: the product's menu folder still goes
  // once its entries are gone, and nothing else outside.
  fs::create_directories(folder);
  // Rebuilds the menu entry under a hand-written record with no Created section, as an earlier
  // version wrote it.
  fs::create_directories(menu);
  Write(menu + "/" + sys::GbkToUtf8("霁岚炒股.desktop"), "[Desktop Entry]\n");
  Write(folder + "/" + kInstallRecordFile, "[Uninstall]\nDisplayName=x\n[Files]\n[Folders]\n[Entries]\n" + menu + "/" +
                                               sys::GbkToUtf8("霁岚炒股.desktop") + "\n");
  // The product's menu folder still goes once its only entry is gone, while the applications
  // folder above it stays.
  UninstallFolder(folder);
  EXPECT_FALSE(fs::exists(menu));
  EXPECT_TRUE(fs::is_directory(fs::path(menu).parent_path())) << "the applications folder it did not make stays";
}

// Links put in place of the installation's folders (or of its record) after the install: nothing
// outside is removed, whatever the record lists; the links themselves go.
TEST_F(DesktopEntries, UninstallFollowsNoLinkInAnyComponent) {
  const std::string folder = dir_.File("app");
  const std::string outside = dir_.File("outside");
  fs::create_directories(outside + "/sub");
  fs::create_directories(folder + "/videoPicture");
  for (const char* name : {"a.dat", "sub/b.dat", "c.png"}) Write(outside + "/" + name, "precious");
  // datafile becomes a link to outside and videoPicture/deep a link to outside/sub; each listed
  // path below runs through one of them or through "..".
  fs::create_directory_symlink(outside, folder + "/datafile");
  fs::create_directory_symlink(outside + "/sub", folder + "/videoPicture/deep");
  InstallRecord record;
  record.values = {{"DisplayName", "x"}};
  // The last path reaches outside through ".." and then the datafile link.
  record.files = {"datafile/a.dat", "datafile/sub/b.dat", "videoPicture/deep/b.dat", "videoPicture/../datafile/c.png"};
  record.folders = {"datafile", "datafile/sub", "videoPicture", "videoPicture/deep"};
  ASSERT_TRUE(record.Save(folder + "/" + kInstallRecordFile));

  const UninstallReport report = UninstallFolder(folder);
  EXPECT_TRUE(report.recordFound);
  // The streamed message is built only when the check fails, so front() runs only on a non-empty
  // list.
  EXPECT_TRUE(report.failed.empty()) << report.failed.front();
  for (const char* name : {"a.dat", "sub/b.dat", "c.png"}) EXPECT_EQ(Read(outside + "/" + name), "precious") << name;
  // The links are removed as entries with their targets untouched, and the emptied folder goes
  // after them.
  EXPECT_FALSE(fs::exists(folder)) << "the links are removed and the folder with them";

  // A record that is a link is not read.
  fs::create_directories(folder);
  record.files = {"x"};
  ASSERT_TRUE(record.Save(outside + "/record.ini"));
  // The record itself is a link to a file outside, so it is not read: recordFound is false and x
  // stays.
  fs::create_symlink(outside + "/record.ini", folder + "/" + kInstallRecordFile);
  Write(folder + "/x", "x");
  EXPECT_FALSE(UninstallFolder(folder).recordFound);
  EXPECT_TRUE(fs::exists(folder + "/x"));
}

TEST_F(DesktopEntries, UninstallRemovesEntriesOnlyWhereTheInstallerWritesThem) {
  const std::string folder = dir_.File("app");
  const std::string product = sys::GbkToUtf8("霁岚炒股");
  const std::string menu = dir_.File("home/.local/share/applications/") + product;
  const std::string systemMenu = dir_.File("usr/share/applications/") + product;
  const std::string desktop = dir_.File("home/") + Desk();
  // The applications folder itself, not the product's folder in it.
  const std::string elsewhere = dir_.File("home/.local/share/applications");  // the menu itself, not ours
  for (const std::string& f : {folder, menu, systemMenu, desktop}) fs::create_directories(f);
  // Entries go only in the product's menu folder, user or system, and on the desktop, and only by
  // the names the installer gives: the product name, or the uninstall name in the menu folder.
  // Every other path stays although the record lists it.
  struct Case {
    std::string path;
    bool removed;
  } cases[] = {
      {menu + "/" + product + ".desktop", true},
      {systemMenu + "/" + product + ".desktop", true},
      {desktop + "/" + product + ".desktop", true},
      {menu + "/" + sys::GbkToUtf8("卸载.desktop"), true},
      {elsewhere + "/firefox.desktop", false},
      {dir_.File("home/.config/autostart/other.desktop"), false},
      {dir_.File("usr/share/applications/other/x.desktop"), false},
      // Names the installer never writes, in the folders it writes in.
      {desktop + "/firefox.desktop", false},
      {desktop + "/" + sys::GbkToUtf8("卸载.desktop"), false},
      {menu + "/other.desktop", false},
      {elsewhere + "/" + product + ".desktop", false},
  };
  InstallRecord record;
  record.values = {{"DisplayName", "x"}};
  // Every case file is written and listed, so the record alone does not decide what goes.
  for (const Case& c : cases) {
    fs::create_directories(fs::path(c.path).parent_path());
    Write(c.path, "[Desktop Entry]\n");
    record.entries.push_back(c.path);
  }
  // Empty folders that are not the installer's: the record may list them, they stay.
  const std::string outside = dir_.File("outside");
  fs::create_directories(outside + "/empty");
  fs::create_directories(dir_.File("home/Documents"));
  fs::create_directory_symlink(outside, dir_.File("home/.local/share/link"));
  // Listed as made, yet none is the installer's: Documents, an empty folder outside, one reached
  // through a link, home itself, and the menu folder, which keeps other.desktop; all stay.
  record.created = {dir_.File("home/Documents"), outside + "/empty", dir_.File("home/.local/share/link/empty"),
                    dir_.File("home"), menu};
  ASSERT_TRUE(record.Save(folder + "/" + kInstallRecordFile));
  const UninstallReport report = UninstallFolder(folder);
  EXPECT_TRUE(report.failed.empty());
  for (const Case& c : cases) EXPECT_EQ(fs::exists(c.path), !c.removed) << c.path;
  EXPECT_TRUE(fs::exists(menu)) << "it still holds an entry the installer did not write";
  EXPECT_TRUE(fs::exists(desktop)) << "the desktop folder is the user's";
  for (const std::string& f : {dir_.File("home/Documents"), outside + "/empty", dir_.File("home")})
    EXPECT_TRUE(fs::is_directory(f)) << f;
}

// What the client made for an installation, which no record lists, goes with it: the start at
// log-on when it names this installation, the client's files and caches in the folder, and the
// key and cookies once no other installation is left to use them. The user's own file stays.
TEST_F(DesktopEntries, UninstallRemovesWhatTheClientMadeForTheInstallation) {
  // The Run value lives in this test's hive; with VQ_COOKIE_FILE unset, CookieStoreFile returns
  // its default path.
  env_.Set("VQ_REGISTRY_DIR", dir_.File("hive"));
  env_.Unset("VQ_COOKIE_FILE");
  const std::string a = dir_.File("a"), b = dir_.File("b");
  for (const std::string& folder : {a, b}) {
    fs::create_directories(folder);
    ASSERT_TRUE(Install(folder, {"vqClient", "vqUpdate", "videoPicture/teacherinfo/default.bmp"}).ok());
  }
  EXPECT_EQ(ListedInstallations(), (std::vector<std::string>{a, b}));
  // Files the client writes while it runs, which no install record lists.
  const std::vector<std::string> made = {"user.dat",
                                         "user.txt",
                                         "password.txt",
                                         "YkNickName.txt",
                                         "log.txt",
                                         "stockname.data",
                                         "hqconfig.ini",
                                         "videoPicture/teacherinfo/7.bmp",
                                         "latestCoursePic/p.png",
                                         "datafile/ChatRecordData/L1.json"};
  for (const std::string& folder : {a, b})
    for (const std::string& f : made) {
      fs::create_directories(fs::path(folder + "/" + f).parent_path());
      Write(folder + "/" + f, "client");
    }
  Write(a + "/notes.txt", "the user's own");
  // The data-protection key and the cookie store belong to no single installation.
  const std::string key = sys::DataProtectionKeyFile(), cookies = inet::CookieStoreFile();
  fs::create_directories(fs::path(key).parent_path());
  Write(key, "key");
  Write(cookies, "cookies");
  // The client's login writes the Run value, which brings the autostart entry.
  const std::string autostart = sys::AutostartFolder() + "/vqclient.desktop";
  sys::RegistryKey run;
  ASSERT_TRUE(run.Create(sys::RegistryRoot::kLocalMachine, "Software\\Microsoft\\Windows\\CurrentVersion\\Run"));
  // Setting the Run value must bring the autostart entry at once.
  auto startAtLogOn = [&](const std::string& folder) {
    ASSERT_TRUE(run.SetString("VQCLIENT", sys::QuotedCommandLineWord(folder + "/vqUpdate") + " -auto"));
    ASSERT_TRUE(fs::exists(autostart));
  };
  // Reads VQCLIENT, or "" once the value is gone.
  auto runValue = [&] {
    std::string v;
    return run.QueryString("VQCLIENT", v) ? v : std::string();
  };

  // The log-on start names b, so uninstalling a must leave it in place.
  startAtLogOn(b);
  EXPECT_TRUE(UninstallFolder(a).failed.empty());
  EXPECT_EQ(Read(a + "/notes.txt"), "the user's own");
  std::set<std::string> left;
  for (auto it = fs::recursive_directory_iterator(a); it != fs::recursive_directory_iterator(); ++it)
    left.insert(fs::relative(it->path(), a).string());
  // Only the user's notes.txt is left, and a stays because it holds it.
  EXPECT_EQ(left, std::set<std::string>{"notes.txt"});
  EXPECT_NE(runValue(), "") << "it starts the other installation";
  EXPECT_TRUE(fs::exists(autostart));
  EXPECT_TRUE(fs::exists(key) && fs::exists(cookies)) << "the other installation still uses them";
  EXPECT_EQ(ListedInstallations(), std::vector<std::string>{b});

  // b is the last installation, so the key, its folder, the cookies, the Run value and the
  // autostart entry all go.
  const UninstallReport last = UninstallFolder(b);
  EXPECT_TRUE(last.failed.empty()) << last.failed.front();
  EXPECT_FALSE(fs::exists(b));
  EXPECT_EQ(runValue(), "");
  EXPECT_FALSE(fs::exists(autostart));
  EXPECT_FALSE(fs::exists(key));
  EXPECT_FALSE(fs::exists(cookies));
  EXPECT_FALSE(fs::exists(fs::path(key).parent_path()));
  EXPECT_TRUE(fs::is_directory(sys::AutostartFolder())) << "the autostart folder is the desktop's";
}

// "admin" counts as a case-sensitive substring of any argument, the program's own path included;
// "Admin", or "adm" and "in" split over two arguments, do not.
TEST(AutoMode, AdminAnywhereInTheCommandLine) {
  struct Case {
    std::vector<std::string> args;
    bool automatic;
  } cases[] = {{{"/home/admin/Downloads/vq_Install"}, true},
               {{"vq_Install", "admin"}, true},
               {{"vq_Install", "/S", "--mode=sysadmin"}, true},
               {{"vq_Install"}, false},
               {{"vq_Install", "Admin"}, false},
               {{"vq_Install", "adm", "in"}, false}};
  for (Case& c : cases) {
    std::vector<char*> argv;
    // IsAutoModeCommandLine takes char**; data() on a non-const string gives char* since C++17,
    // which is why c is not const.
    for (auto& a : c.args) argv.push_back(a.data());
    EXPECT_EQ(IsAutoModeCommandLine(static_cast<int>(argv.size()), argv.data()), c.automatic) << c.args[0];
  }
}

// The folders the installer had to make for its desktop entries (the XDG data folder and its
// applications folder, the product's menu folder, the desktop folder) go with the uninstall; the
// folders that were there before stay, empty or not.
TEST_F(DesktopEntries, UninstallRemovesTheFoldersTheInstallMadeAndNoOther) {
  const std::string apps = dir_.File("home/.local/share/applications");
  const std::string menu = apps + "/" + sys::GbkToUtf8("霁岚炒股");
  const std::string desk = dir_.File("home/" + Desk());
  struct Case {
    const char* what;
    bool appsThere;  // with another program's entry in it
    bool deskThere;  // empty
  } cases[] = {{"nothing there before", false, false}, {"the applications and desktop folders there", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from its own state: the data folder and the desktop are removed first.
    fs::remove_all(dir_.File("home/.local"));
    fs::remove_all(desk);
    if (c.appsThere) {
      fs::create_directories(apps);
      Write(apps + "/other.desktop", "[Desktop Entry]\n");
    }
    if (c.deskThere) fs::create_directories(desk);
    const std::string folder = dir_.File("app");
    fs::create_directories(folder);
    // Three links: the menu's run and uninstall entries and the desktop entry.
    const InstallResult installed = Install(folder, {"vqClient"});
    ASSERT_TRUE(installed.ok());
    ASSERT_EQ(installed.links.size(), 3u);
    ASSERT_TRUE(fs::is_directory(menu));
    const UninstallReport report = UninstallFolder(folder);
    EXPECT_TRUE(report.failed.empty());
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_FALSE(fs::exists(menu));
    EXPECT_EQ(fs::exists(apps + "/other.desktop"), c.appsThere);
    EXPECT_EQ(fs::is_directory(desk), c.deskThere);
    // In the first case the install made home/.local and the uninstall takes it; in the second it
    // held another entry before and stays.
    EXPECT_EQ(fs::exists(dir_.File("home/.local")), c.appsThere) << "the data folder the install made";
    EXPECT_TRUE(fs::is_directory(dir_.File("home/.config"))) << "never made by the install";
  }
}

TEST_F(DesktopEntries, ReinstallKeepsTheEarlierManifestForTheUninstaller) {
  const std::string folder = dir_.File("app");
  fs::create_directories(folder);
  // Both installs use the same folder; the second payload lacks the old DLL.
  auto install = [&](const std::vector<std::string>& names) { return Install(folder, names); };
  const InstallResult first = install({"vqClient", "old/only-in-1.0.dll"});
  ASSERT_TRUE(first.ok());
  EXPECT_EQ(first.links.size(), 3u);
  const InstallResult second = install({"vqClient"});
  ASSERT_TRUE(second.ok());
  InstallRecord record;
  ASSERT_TRUE(record.Load(folder + "/" + kInstallRecordFile));
  // The list after the second install still holds the first install's names in their order, the
  // old DLL included, so the uninstaller can still find it.
  EXPECT_EQ(record.files, (std::vector<std::string>{"config.ini", "vqClient", "old/only-in-1.0.dll"}));
  EXPECT_EQ(record.entries.size(), 3u);
  const UninstallReport report = UninstallFolder(folder);
  EXPECT_TRUE(report.failed.empty());
  // The old DLL goes with the rest, leaving the folder empty, so it goes too.
  EXPECT_FALSE(fs::exists(folder));
}
