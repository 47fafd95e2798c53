// The private-profile reader and writer on temp folders.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <sstream>

#include "platform/sys/profile.h"
#include "tests/support/temp_dir.h"

namespace {

// Each test runs with the working folder set to a fresh temp folder holding config.ini, so the
// relative names the tests pass (".\\config.ini", "./config.ini", "config.ini") all reach that one
// file.
class Profile : public ::testing::Test {
 protected:
  // The file starts with a UTF-8 byte-order mark and a comment, ends each line in CRLF, pads one
  // value with a trailing blank, quotes another and repeats [TRADE] at the end, where the reader
  // must keep to the first section of that name.
  void SetUp() override {
    // The folder is saved before the chdir so that TearDown can go back to it; if either step
    // fails, the ASSERT ends SetUp and the test body does not run.
    ASSERT_NE(getcwd(saved_, sizeof saved_), nullptr);
    ASSERT_EQ(chdir(dir_.path().c_str()), 0);
    std::ofstream(dir_.File("config.ini"), std::ios::binary) << "\xEF\xBB\xBF; shipped settings\r\n"
                                                                "[TRADE]\r\n"
                                                                "IP = 10.0.0.5 \r\n"
                                                                "PORT=3801\r\n"
                                                                "[Log]\r\n"
                                                                "ip=\"  quoted  \"\r\n"
                                                                "port=  -12x\r\n"
                                                                "hex=0x1F\r\n"
                                                                "empty=\r\n"
                                                                "word=abc\r\n"
                                                                "name=\xB2\xD9\xD7\xF7\r\n"
                                                                "[TRADE]\r\n"
                                                                "IP=second section is not read\r\n";
  }
  // Going back to the saved folder leaves the process's working folder as it was before this test.
  void TearDown() override { ASSERT_EQ(chdir(saved_), 0); }
  std::string Contents() const {
    // Read in binary so that the CRLF ends and the byte-order mark compare byte for byte.
    std::ifstream in(dir_.File("config.ini"), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  vqtest::TempDir dir_;
  // getcwd returns null when the path does not fit these 4096 bytes, which fails SetUp.
  char saved_[4096] = {};
};

TEST_F(Profile, ReadsStringsCaseInsensitivelyWithDefaults) {
  struct Case {
    const char *section, *key, *def, *value;
  } cases[] = {
      {"TRADE", "IP", "x", "10.0.0.5"},
      {"trade", "ip", "x", "10.0.0.5"},
      {"LOG", "IP", "x", "  quoted  "},
      {"log", "empty", "x", ""},
      {"log", "name", "", "\xB2\xD9\xD7\xF7"},  // GBK kept as it is
      {"log", "missing", "fallback", "fallback"},
      {"nosection", "ip", "fallback", "fallback"},
      {"log", "missing", nullptr, ""},
      // Names are looked up without their surrounding blanks.
      {" TRADE ", "IP", "x", "10.0.0.5"},
      {"trade", "\tIP  ", "x", "10.0.0.5"},
      {"  Log", " word ", "x", "abc"},
      // A default loses its trailing blanks, never its leading ones.
      {"log", "missing", "  padded  ", "  padded"},
      {"log", "missing", "   ", ""},
  };
  for (const auto& c : cases) {
    char buffer[64];
    const auto n = GetPrivateProfileStringA(c.section, c.key, c.def, buffer, sizeof buffer, ".\\config.ini");
    EXPECT_STREQ(buffer, c.value) << c.section << "/" << c.key;
    // The count returned is the length of the text written, without its closing nul.
    EXPECT_EQ(n, strlen(c.value));
  }
}

// The stream must get an explicit length of 38, because a std::string built from a plain char
// pointer would stop at the first nul: 6 bytes for "[HQ]\r\n", 18 for "defaultname=  n ; ", 3
// nuls, 3 for "c\r\n" and 8 for "next=1\r\n".
TEST_F(Profile, ALineEndsAtANulByteAndReadsTheSameWhenWrittenBack) {
  std::ofstream(dir_.File("hq.ini"), std::ios::binary)
      << std::string("[HQ]\r\ndefaultname=  n ; \0\0\0c\r\nnext=1\r\n", 38);
  char buffer[64];
  GetPrivateProfileStringA("HQ", "defaultname", "", buffer, sizeof buffer, "hq.ini");
  // The leading blanks and the blank before the nul are dropped, the ";" stays as part of the
  // value, and the "c" after the nuls is not read.
  EXPECT_STREQ(buffer, "n ;");
  ASSERT_TRUE(WritePrivateProfileStringA("HQ", "defaultname", buffer, "hq.ini"));
  char again[64];
  GetPrivateProfileStringA("HQ", "defaultname", "", again, sizeof again, "hq.ini");
  EXPECT_STREQ(again, buffer);
  // The line after the nul is still read as its own key.
  EXPECT_EQ(GetPrivateProfileIntA("HQ", "next", 0, "hq.ini"), 1);
}

// With a 5-byte buffer the reader keeps 4 characters and the nul and returns 4; with a 1-byte
// buffer only the nul fits and 0 is returned.
TEST_F(Profile, CutsToTheBuffer) {
  char buffer[5] = "zzzz";
  EXPECT_EQ(GetPrivateProfileStringA("TRADE", "IP", "", buffer, sizeof buffer, "config.ini"), 4u);
  EXPECT_STREQ(buffer, "10.0");
  char one[1] = {'z'};
  EXPECT_EQ(GetPrivateProfileStringA("TRADE", "IP", "", one, 1, "config.ini"), 0u);
  EXPECT_EQ(one[0], '\0');
}

// "  -12x" gives -12, because leading blanks and a sign are taken and reading stops at "x"; "0x1F"
// is read as hex, 31; an empty value falls back to the default, but "abc" gives 0, not the
// default.
TEST_F(Profile, ReadsIntegers) {
  struct Case {
    const char *section, *key;
    int def, value;
  } cases[] = {
      {"TRADE", "PORT", 3800, 3801}, {"log", "port", 6666, -12}, {"log", "hex", 0, 31},
      {"log", "empty", 6666, 6666},  {"log", "word", 7, 0},      {"log", "none", 6666, 6666},
  };
  for (const auto& c : cases)
    EXPECT_EQ(GetPrivateProfileIntA(c.section, c.key, c.def, "./config.ini"), c.value) << c.key;
  // A file that does not exist gives the default as well.
  EXPECT_EQ(GetPrivateProfileIntA("TRADE", "PORT", 3800, "missing.ini"), 3800);
}

TEST_F(Profile, WritesKeysSectionsAndFiles) {
  // The lower-case names find the existing [TRADE] section and PORT key, so PORT is replaced in
  // place rather than added.
  ASSERT_TRUE(WritePrivateProfileStringA("trade", "port", "4000", ".\\config.ini"));
  ASSERT_TRUE(WritePrivateProfileStringA("log", "new", "1", ".\\config.ini"));
  ASSERT_TRUE(WritePrivateProfileStringA("HQ", "defaultexe", "/opt/q/TdxW", ".\\config.ini"));
  EXPECT_EQ(GetPrivateProfileIntA("TRADE", "PORT", 0, "config.ini"), 4000);
  EXPECT_EQ(GetPrivateProfileIntA("LOG", "NEW", 0, "config.ini"), 1);
  char buffer[64];
  GetPrivateProfileStringA("HQ", "defaultexe", "", buffer, sizeof buffer, "config.ini");
  EXPECT_STREQ(buffer, "/opt/q/TdxW");
  const std::string text = Contents();
  EXPECT_NE(text.find("; shipped settings\r\n"), std::string::npos) << "other lines are kept";
  // A new key goes right after the section's last key and takes the file's CRLF line end.
  EXPECT_NE(text.find("word=abc\r\nname=\xB2\xD9\xD7\xF7\r\nnew=1\r\n"), std::string::npos) << text;

  // A null value removes the key, so the default comes back; a null key name then removes the
  // whole [Log] section.
  ASSERT_TRUE(WritePrivateProfileStringA("log", "word", nullptr, "config.ini"));
  EXPECT_EQ(GetPrivateProfileIntA("log", "word", 9, "config.ini"), 9);
  ASSERT_TRUE(WritePrivateProfileStringA("log", nullptr, nullptr, "config.ini"));
  EXPECT_EQ(GetPrivateProfileIntA("log", "hex", 9, "config.ini"), 9);

  // Writing to a file that does not exist yet creates it.
  ASSERT_TRUE(WritePrivateProfileStringA("HQ", "defaultname", "x", "sub.ini"));
  EXPECT_EQ(Contents().rfind("\xEF\xBB\xBF; shipped settings\r\n", 0), 0u) << "the UTF-8 mark is kept";
  // Blank-padded names find their section and key, and new ones are written without the blanks.
  ASSERT_TRUE(WritePrivateProfileStringA(" trade ", " port ", "4001", "config.ini"));
  ASSERT_TRUE(WritePrivateProfileStringA(" trade ", " blank ", "1", "config.ini"));
  ASSERT_TRUE(WritePrivateProfileStringA(" padded ", " key ", "2", "config.ini"));
  EXPECT_EQ(GetPrivateProfileIntA("TRADE", "PORT", 0, "config.ini"), 4001);
  EXPECT_EQ(GetPrivateProfileIntA("TRADE", "BLANK", 0, "config.ini"), 1);
  EXPECT_NE(Contents().find("[padded]\r\nkey=2\r\n"), std::string::npos) << Contents();
  // The existing key keeps its name without blanks; only its value is changed.
  EXPECT_EQ(Contents().find(" port "), std::string::npos) << Contents();
  GetPrivateProfileStringA("hq", "DEFAULTNAME", "", buffer, sizeof buffer, "sub.ini");
  EXPECT_STREQ(buffer, "x");
}

}  // namespace
