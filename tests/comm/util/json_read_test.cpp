// The program's one JSON reader: bounded in depth and size, never throwing.
#include <gtest/gtest.h>

#include <string>

#include "comm/util/JsonRead.h"

namespace {

std::string Nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST(JsonRead, DepthAndSizeAreBoundedAndARefusalLeavesTheRootAlone) {
  Json::Value root;
  EXPECT_TRUE(ReadJson(Nested(kJsonDepthLimit - 1), root));
  // jsoncpp's own limit is 1000, and past it it throws: both sides of it are refused quietly.
  for (int depth : {kJsonDepthLimit + 2, 999, 1001, 100000}) {
    SCOPED_TRACE(depth);
    root = Json::Value("kept");
    EXPECT_FALSE(ReadJson(Nested(depth), root));
    EXPECT_FALSE(ReadJsonObject("{\"a\":" + Nested(depth) + "}", root));
    EXPECT_EQ(root, Json::Value("kept"));
  }
  // A string of exactly the size limit is read; one byte more is refused unread.
  std::string large = "\"" + std::string(kJsonSizeLimit - 2, 'x') + "\"";
  ASSERT_TRUE(ReadJson(large, root));
  EXPECT_EQ(root.asString().size(), kJsonSizeLimit - 2);
  large.insert(1, "x");
  root = Json::Value("kept");
  EXPECT_FALSE(ReadJson(large, root));
  EXPECT_EQ(root, Json::Value("kept"));
}

TEST(JsonRead, OneWholeValueAndObjectsWhereAnObjectIsAsked) {
  struct Case {
    const char* text;
    bool value, object;
  } cases[] = {
      {R"({"status":1})", true, true},
      {" {\"a\":[1,2]}\n", true, true},
      {"[1]", true, false},
      {"7", true, false},
      {"", false, false},
      {R"({"a":1} trailing)", false, false},
      {R"({"a":1)", false, false},
      {"<html>502</html>", false, false},
  };
  for (const Case& c : cases) {
    Json::Value root;
    EXPECT_EQ(ReadJson(c.text, root), c.value) << c.text;
    EXPECT_EQ(ReadJsonObject(c.text, root), c.object) << c.text;
  }
}

// Cases of the classes of the JSON test suite: what the grammar takes (y) and what it refuses (n),
// beside what jsoncpp's lenient defaults let through.
TEST(JsonRead, TakesTheGrammarAndNothingElse) {
  using namespace std::string_literals;
  struct Case {
    std::string text;
    bool accepted;
  } cases[] = {
      // y: values of every kind
      {R"([1,-0,0.5,-12.25e+3,1E-2,2e3,0e0])", true},
      {R"({"a":[],"b":{},"c":null,"d":true,"e":false})", true},
      {R"(["\u00e9\uD834\uDD1E\"\\\/\b\f\n\r\t"])", true},
      {"\"\xE4\xB8\xAD\"", true},
      {" \t\r\n[ 1 , 2 ]\r\n", true},
      {R"({"a":1,"a":2})", true},
      {"-1", true},
      {R"("")", true},
      // n: comments and trailing commas
      {R"({"a":1,})", false},
      {"[1,]", false},
      {"[1,,2]", false},
      {"[,1]", false},
      {R"({"a":"b"}//)", false},
      {R"({"a":"b"}/**/)", false},
      {"[1/*x*/]", false},
      // n: anything after the value, a NUL byte where jsoncpp stops reading included
      {"{\"s\":\"a\"}\0garbage"s, false},
      {"[1]\0"s, false},
      {"[\"a\0b\"]"s, false},
      {"[1] [2]", false},
      // n: numbers outside the grammar
      {"[-]", false},
      {"[+1]", false},
      {"[012]", false},
      {"[-012]", false},
      {"[1.]", false},
      {"[.5]", false},
      {"[2.e3]", false},
      {"[1e]", false},
      {"[1e+]", false},
      {"[0x10]", false},
      {"[1.5.2]", false},
      {"[--1]", false},
      {"[NaN]", false},
      {"[Infinity]", false},
      {"[-Infinity]", false},
      // n: raw control characters in strings, bad escapes, unpaired surrogates
      {"[\"a\tb\"]", false},
      {"[\"a\nb\"]", false},
      {"[\"\x1F\"]", false},
      {R"(["\x41"])", false},
      {R"(["\uD800\uD800"])", false},
      {R"(["\uD800"])", false},
      {R"(["\uD800x"])", false},
      {R"(["\uDC00"])", false},
      {R"(["\uD800\n"])", false},
      {R"(["\u12"])", false},
      // n: other structure
      {"['a']", false},
      {"{a:1}", false},
      {R"({"a" 1})", false},
      {"[1", false},
      {"]", false},
      {"[True]", false},
  };
  for (const Case& c : cases) {
    Json::Value root;
    EXPECT_EQ(ReadJson(c.text, root), c.accepted) << c.text;
  }
  Json::Value root;
  ASSERT_TRUE(ReadJson(R"(["\uD834\uDD1E","\u00e9"])", root));
  EXPECT_EQ(root[0].asString(), "\xF0\x9D\x84\x9E");
  EXPECT_EQ(root[1].asString(), "\xC3\xA9");
  ASSERT_TRUE(ReadJson(R"({"a":1,"a":2})", root));
  EXPECT_EQ(root["a"].asInt(), 2);
}

}  // namespace
