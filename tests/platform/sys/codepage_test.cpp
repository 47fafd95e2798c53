#include "platform/sys/codepage.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using sys::GbkToUtf8;
using sys::Utf8ToGbk;

struct CodepageCase {
  const char* utf8;
  const char* gbk;
};

class CodepageRoundTrip : public testing::TestWithParam<CodepageCase> {};

TEST_P(CodepageRoundTrip, ConvertsBothWays) {
  EXPECT_EQ(Utf8ToGbk(GetParam().utf8), GetParam().gbk);
  EXPECT_EQ(GbkToUtf8(GetParam().gbk), GetParam().utf8);
}

INSTANTIATE_TEST_SUITE_P(Texts, CodepageRoundTrip,
                         testing::Values(CodepageCase{"", ""}, CodepageCase{"abc 123", "abc 123"},
                                         CodepageCase{"委托成功", "\xCE\xAF\xCD\xD0\xB3\xC9\xB9\xA6"},
                                         // trail byte 0x5C: a naive byte scan would see a backslash
                                         CodepageCase{"圽", "\x88\x5C"},
                                         CodepageCase{"操作提示", "\xB2\xD9\xD7\xF7\xCC\xE1\xCA\xBE"}),
                         [](const auto& info) { return "text" + std::to_string(info.index); });

TEST(Codepage, CharactersOutsideGbkBecomeQuestionMarks) {
  EXPECT_EQ(Utf8ToGbk("a\xF0\x9F\x98\x80"
                      "b"),
            "a?b");  // an emoji has no GBK code
}

// What the Windows conversion makes of characters GBK has no code for and of pairs it does not assign.
TEST(Codepage, UnconvertibleInputAsWindowsConvertsIt) {
  struct Case {
    const char* name;
    std::string (*convert)(std::string_view);
    const char* in;
    const char* out;
  } cases[] = {
      {"tag character", Utf8ToGbk, "a\xF3\xA0\x81\x81z", "a?z"},          // U+E0041
      {"first tag", Utf8ToGbk, "\xF3\xA0\x80\x80", "?"},                  // U+E0000
      {"last tag", Utf8ToGbk, "\xF3\xA0\x81\xBF\xF3\xA0\x81\xBF", "??"},  // U+E007F twice
      {"tag among Chinese", Utf8ToGbk, "\xE5\xA7\x94\xF3\xA0\x80\x81\xE6\x89\x98", "\xCE\xAF?\xCD\xD0"},
      {"beside a tag", Utf8ToGbk, "\xF3\xA0\x82\x80", "?"},  // U+E0080: not a tag, no code
      {"unassigned pair, ASCII trail", GbkToUtf8, "\xA1\x40x", "\xEF\xBF\xBD@x"},
      {"unassigned pair, ASCII trail at end", GbkToUtf8, "a\xA2\x41",
       "a\xEF\xBF\xBD"
       "A"},
      {"unassigned pair, high trail", GbkToUtf8, "\xA2\xA0x", "\xEF\xBF\xBDx"},
      {"lead before blank", GbkToUtf8, "\xB0 x", "\xEF\xBF\xBD x"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.convert(c.in), c.out) << c.name;
}

TEST(Codepage, BrokenInputIsReplacedNotCut) {
  EXPECT_EQ(Utf8ToGbk("a\xE5\xA7"
                      "b"),
            "a?b");                                // truncated UTF-8 sequence
  EXPECT_EQ(GbkToUtf8("a\xCE"), "a\xEF\xBF\xBD");  // lead byte without trail at the end
  EXPECT_EQ(GbkToUtf8("\xFF"
                      "x"),
            "\xEF\xBF\xBD"
            "x");  // byte that is no GBK lead
}

TEST(Codepage, LongTextsAndManyThreads) {
  std::string utf8;
  for (int i = 0; i < 2000; ++i) utf8 += "霁岚炒股";
  std::vector<std::thread> threads;
  threads.reserve(4);
  std::vector<char> ok(4);  // one byte each: the threads write their own
  for (int t = 0; t < 4; ++t) threads.emplace_back([&, t] { ok[t] = GbkToUtf8(Utf8ToGbk(utf8)) == utf8; });
  for (auto& th : threads) th.join();
  for (bool b : ok) EXPECT_TRUE(b);
  EXPECT_EQ(Utf8ToGbk(utf8).size(), 2000u * 8);
}
