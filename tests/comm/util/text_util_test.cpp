// Text helpers: Base64 with and without padding, URL encoding of GBK text, the in-place
// conversions and their cut, and the splitting rules.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "comm/util/TextUtil.h"

namespace {

TEST(Base64Encode, PadsOnlyWithAPadCharacter) {
  struct Case {
    const char* alphabet;
    std::string in, out;
  } cases[] = {
      {kBase64Alphabet, "abcd", "YWJjZA"},
      {kBase64PaddedAlphabet, "abcd", "YWJjZA=="},
      {kBase64Alphabet, "abcde", "YWJjZGU"},
      {kBase64PaddedAlphabet, "abcde", "YWJjZGU="},
      {kBase64Alphabet, "abc", "YWJj"},
      {kBase64PaddedAlphabet, "", ""},
      {kBase64PaddedAlphabet, "foobar", "Zm9vYmFy"},
      {kBase64PaddedAlphabet, std::string("\xff\xfe\x00", 3), "//4A"},
  };
  for (const auto& c : cases) EXPECT_EQ(Base64Encode(c.alphabet, c.in.data(), c.in.size()), c.out) << c.in;
}

TEST(UrlEncode, KeepsAsciiLettersAndDigitsAndEncodesUtf8Bytes) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"a b/中", "a+b%2F%E4%B8%AD"},
      {"Az09", "Az09"},
      {"\t\r\n", "%09%0D%0A"},  // line breaks of the feedback text survive
      {"a b\v\f", "a+b++"},
      {"-_.~%+", "%2D%5F%2E%7E%25%2B"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(UrlEncode(c.in), c.out) << c.in;
}

TEST(AnsiToUtf8String, ConvertsTwoByteCharactersAndCopiesAscii) {
  std::string out = "old";
  const char text[] = "x委托y";
  AnsiToUtf8String(out, text, std::strlen(text));
  EXPECT_EQ(out, "x\xE5\xA7\x94\xE6\x89\x98y");
  // A lead byte at the very end has no second byte: it becomes U+FFFD, nothing is read past it.
  AnsiToUtf8String(out, "a\xD6", 2);
  EXPECT_EQ(out, "a\xEF\xBF\xBD");
}

TEST(InPlaceConversion, RoundTripsAndCutsAtACharacterBoundary) {
  char buffer[32] = "霁岚炒股";  // GBK, 8 bytes
  EXPECT_EQ(AnsiToUtf8(buffer, sizeof buffer), 12);
  EXPECT_STREQ(buffer, "\xE9\x9C\x81\xE5\xB2\x9A\xE7\x82\x92\xE8\x82\xA1");
  Utf8ToAnsi(buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "霁岚炒股");

  // Room for 7 bytes: two whole UTF-8 characters (6 bytes), never a broken third.
  char small[9] = "霁岚炒股";
  EXPECT_EQ(AnsiToUtf8(small, 8), 6);
  EXPECT_STREQ(small, "\xE9\x9C\x81\xE5\xB2\x9A");
  EXPECT_EQ(small[6], '\0');
  EXPECT_EQ(small[7], '\0');
}

TEST(Utf8ToAnsi, AFullBufferIsCutBeforeAHalfCharacter) {
  // Eight bytes and no terminator: "abcdef" and U+00E9, two bytes in UTF-8 and in GBK (A8 A6).
  // Only seven bytes of the eight bytes of GBK fit: the character goes whole.
  char buffer[8] = {'a', 'b', 'c', 'd', 'e', 'f', '\xC3', '\xA9'};
  Utf8ToAnsi(buffer, sizeof buffer);
  EXPECT_EQ(std::string(buffer, sizeof buffer), std::string("abcdef\0\0", 8));
  char ascii[4] = {'w', 'x', 'y', 'z'};
  Utf8ToAnsi(ascii, sizeof ascii);
  EXPECT_EQ(std::string(ascii, sizeof ascii), std::string("wxy\0", 4));
}

TEST(Utf8ToAnsi, CharactersOutsideGbkBecomeQuestionMarks) {
  char buffer[16] =
      "a\xF0\x9F\x98\x80"
      "b";  // an emoji between two letters
  Utf8ToAnsi(buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "a?b");
}

TEST(SplitString, FollowsTheSeparatorRules) {
  struct Case {
    std::string text, separator;
    std::vector<std::string> pieces;
    std::string textAfter;
  } cases[] = {
      {" a,b,,c ", ",", {"a", "b", "", "c"}, "a,b,,c"},
      {"abc", ",", {"abc"}, "abc"},
      {" abc ", ",", {" abc "}, " abc "},  // no separator: neither split nor trimmed
      {",a", ",", {}, ",a"},
      {"", ",", {}, ""},
      {"a,", ",", {"a", ""}, "a,"},
      // Two-character separator: later pieces begin with its second character.
      {"rule one\\nrule two\\nend", "\\n", {"rule one", "nrule two", "nend"}, "rule one\\nrule two\\nend"},
  };
  for (auto& c : cases) {
    std::vector<std::string> list = {"stale"};
    SplitString(c.text, c.separator, list);
    EXPECT_EQ(list, c.pieces) << c.textAfter;
    EXPECT_EQ(c.text, c.textAfter);
  }
}

TEST(Printf, FormatsValuesAndIsNeverCut) {
  EXPECT_EQ(Printf("%.2f%%", 12.346), "12.35%");
  EXPECT_EQ(Printf("%06d", 600000), "600000");
  EXPECT_EQ(Printf("%s%d", "rank ", 3), "rank 3");
  EXPECT_EQ(Printf("%s", ""), "");
  // A value read from a reply prints whole, however long (a fixed buffer would cut it).
  const std::string huge = Printf("%f", 1e300);
  EXPECT_EQ(huge.size(), 301u + 7u);
  EXPECT_EQ(huge.substr(0, 2), "10");
  EXPECT_EQ(huge.substr(huge.size() - 7), ".000000");
  const std::string long_text(300, 'x');
  EXPECT_EQ(Printf("<%s>", long_text.c_str()), "<" + long_text + ">");
}

}  // namespace
