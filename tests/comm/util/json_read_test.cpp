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

}  // namespace
