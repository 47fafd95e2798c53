// The course series file datafile/seriesData.json and the pictures it names.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "comm/web/FixedText.h"
#include "comm/web/SeriesFile.h"
#include "tests/support/temp_dir.h"

namespace {

using web::TextOf;

// Creates the parent folders first, since the stream cannot open a file in a folder that does not
// exist.
void Write(const std::string& path, const std::string& text) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// Copies the UTF-8 code units of a u8 literal into a std::string, so the JSON can be written byte
// for byte.
std::string U8(std::u8string_view s) { return std::string(s.begin(), s.end()); }

// 3 x 2, green: a picture whose header gives its size, as every picture held must have.
const char kPng[] =
    "\x89PNG\r\n\x1a\n\x00\x00\x00\x0dIHDR\x00\x00\x00\x03\x00\x00\x00\x02\x08\x02\x00\x00\x00\x12\x16\xf1\x4d"
    "\x00\x00\x00\x0fIDAT\x78\x9c\x63\x60\x68\x60\x80\x22\x38\x0b\x00\x1e\x14\x03\x01\x43\x1a\xfe\x72"
    "\x00\x00\x00\x00IEND\xae\x42\x60\x82";

}  // namespace

TEST(WebApiSeriesFile, ReadsCategoriesCoursesAndRecommendsWithTheirPictures) {
  vqtest::TempDir dir;
  // `sizeof kPng - 1` leaves out the terminating zero byte that the string literal adds.
  Write(dir.File("videoPicture/serisesPicture/s1.png"), std::string(kPng, sizeof kPng - 1));
  Write(dir.File("videoPicture/recomCoursePicture/r1.png"), std::string(kPng, sizeof kPng - 1));
  Write(dir.File("datafile/seriesData.json"), U8(u8R"({"boutique":[
    {"className":"\u77ed\u7ebf\u64d2\u9f99","classList":[
      {"courseName":"龙头战法","videoId":"v1","teacher":"林晓岚","picName":"s1.png",
       "watchCount":"1.2万","collect":"860",
       "recommend":[{"className":"短线","courseName":"打板","videoId":"r1","picName":"r1.png"},
                    {"className":"短线","courseName":"低吸","videoId":"r2","picName":"../../../etc/hosts"}]},
      {"courseName":"情绪周期","videoId":"v2","picName":"missing.png"}]},
    {"className":"价值成长","classList":[]}]})"));
  std::vector<SeriesCategory> categories;
  SeriesMap series;
  // The play address template has an empty "vu=". Each course's videoId is put there, as playUrl
  // shows below.
  ASSERT_TRUE(web::ReadSeriesFile(dir.path(), "http://p?uu=a&vu=&pu=b", categories, series));

  ASSERT_EQ(categories.size(), 2u) << "an empty classList still adds its category";
  // Category ids are handed out in file order, starting at 1050 and increasing by one, so the
  // second category is 1051.
  EXPECT_EQ(categories[0].id, 1050);
  EXPECT_EQ(TextOf(categories[0].className), "短线擒龙");
  EXPECT_EQ(categories[1].id, 1051);
  EXPECT_TRUE(series["价值成长"].empty());

  const auto& list = series["短线擒龙"];
  ASSERT_EQ(list.size(), 2u);
  const SeriesInfo& s = list[0];
  EXPECT_EQ(TextOf(s.className), "短线擒龙");
  EXPECT_EQ(TextOf(s.courseName), "龙头战法");
  EXPECT_EQ(TextOf(s.watchCount), "1.2万");
  EXPECT_EQ(TextOf(s.playUrl), "http://p?uu=a&vu=v1&pu=b");
  // picturePath is the given folder joined with the series picture folder and picName.
  EXPECT_EQ(TextOf(s.picturePath), dir.path() + "/videoPicture/serisesPicture/s1.png");
  ASSERT_TRUE(s.bitmap);
  EXPECT_FALSE(list[1].bitmap) << "a missing picture leaves the bitmap empty";
  ASSERT_EQ(s.recommends.size(), 2u);
  EXPECT_EQ(TextOf(s.recommends[0].courseName), "打板");
  EXPECT_TRUE(s.recommends[0].bitmap);
  // "../../../etc/hosts" is reduced to its last component, so the file looked for is "hosts"
  // inside the recommend picture folder.
  EXPECT_EQ(TextOf(s.recommends[1].picturePath), dir.path() + "/videoPicture/recomCoursePicture/hosts")
      << "a picture name never leaves its folder";

  // Value semantics: a copy keeps its recommends and picture after the original is gone.
  SeriesInfo copy = s;
  // Clearing the map after the copy shows that the copy holds its own recommends and bitmap, not
  // references into the map.
  series.clear();
  EXPECT_EQ(TextOf(copy.recommends[1].courseName), "低吸");
  // The bitmap keeps the file's bytes unchanged, so its size equals the bytes written.
  EXPECT_EQ(copy.bitmap->bytes.size(), sizeof kPng - 1);
}

// Both containers are filled before the call to show that a failed read empties what they held,
// not only that it adds nothing.
TEST(WebApiSeriesFile, AMissingOrBrokenFileLeavesBothContainersEmpty) {
  vqtest::TempDir dir;
  std::vector<SeriesCategory> categories(1);
  SeriesMap series{{"x", {}}};
  EXPECT_FALSE(web::ReadSeriesFile(dir.path(), "", categories, series));
  EXPECT_TRUE(categories.empty());
  EXPECT_TRUE(series.empty());
  // Truncated JSON cannot be parsed, so the read fails.
  Write(dir.File("datafile/seriesData.json"), R"({"boutique":[{"className":"a")");
  EXPECT_FALSE(web::ReadSeriesFile(dir.path(), "", categories, series));
  // Here the JSON parses, but "boutique" is an object rather than an array. The read counts as a
  // success and yields no categories.
  Write(dir.File("datafile/seriesData.json"), R"({"boutique":{"className":"a"}})");
  EXPECT_TRUE(web::ReadSeriesFile(dir.path(), "", categories, series)) << "a boutique of the wrong kind holds nothing";
  EXPECT_TRUE(categories.empty());
}
