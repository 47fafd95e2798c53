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
