// The reply parsers on real-looking reply texts and on each bad form a server can send. The
// replies are UTF-8 (as on the wire, written with \u escapes or raw bytes); the records hold GBK.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <iterator>
#include <string>

#include "comm/web/ClazzReply.h"
#include "comm/web/CourseReply.h"
#include "comm/web/FixedText.h"
#include "comm/web/JsonReply.h"
#include "comm/web/OpinionReply.h"
#include "comm/web/ScheduleDay.h"
#include "comm/web/ScheduleReply.h"
#include "comm/web/WebFileName.h"
#include "platform/sys/codepage.h"
#include "tests/support/machine_zone.h"

namespace {

using web::TextOf;

// Replies are UTF-8; this file's own literals are GBK.
std::string U8(std::u8string_view s) { return std::string(s.begin(), s.end()); }

// Sets Shanghai as the process zone before each test, so day keys such as 20260302 do not depend
// on the machine's own zone.
class WebApiRepliesInShanghai : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("TZ", "Asia/Shanghai", 1);
    tzset();
  }
};

// 2026-03-02 (a Monday) 09:00 in Shanghai, in milliseconds.
constexpr int64_t kMonday9 = 1772413200000;
// One day in milliseconds: 86400 s × 1000.
constexpr int64_t kDayMs = 86400000;

std::string Lesson(const std::string& id, int64_t begin, int status, const std::string& extra = "") {
  return R"({"liveId":")" + id + R"(","appJoinVideoId":"room)" + id + R"(","appVodVideoId":"vod)" + id +
         R"(","teacherId":"T1","teacherName":"\u738b\u7267\u4e4b","title":"\u9996\u5e2d","descShort":"a\\r\\nb)"
         R"(\n)"
         R"(c",)" +
         U8(u8R"("liveTitle":"盘前早参","liveCode":"c1","beginTime":)") + std::to_string(begin) + R"(,"endTime":)" +
         std::to_string(begin + 1800000) + R"(,"liveStatus":)" + std::to_string(status) +
         R"(,"liveUrl":"http://live/r","livesecretkey":"LK","vodUrl":"http://vod/r","vodsecretkey":"VK")" + extra + "}";
}

}  // namespace

TEST_F(WebApiRepliesInShanghai, ScheduleFilesEachGroupUnderItsLastLessonsDay) {
  // Groups for 2 and 3 March, plus two that are skipped: one whose value is null and one whose
  // value is an object instead of an array.
  const std::string reply =
      "["
      R"({"key":"2026-03-02","value":[)" +
      Lesson("A", kMonday9, 5) + "," + Lesson("B", kMonday9 + 3600000, 2) +
      "]},"
      R"({"key":"x","value":null},)"
      R"({"key":"y","value":{"liveId":"skipped"}},)"
      R"({"key":"2026-03-03","value":[)" +
      Lesson("C", kMonday9 + kDayMs, 4) + "]}]";
  LessonMap lessons;
  std::vector<LiveTeacherInfo> teachers;
  // The nick name vq10086 ends every lesson address.
  ASSERT_TRUE(web::ParseLiveSchedule(reply, "vq10086", lessons, teachers));
  // Only two days remain, keyed as yyyymmdd numbers.
  ASSERT_EQ(lessons.size(), 2u);
  ASSERT_EQ(lessons[20260302].size(), 2u);
  const LiveInfo& a = lessons[20260302][0];
  EXPECT_EQ(TextOf(a.liveId), "A");
  EXPECT_EQ(TextOf(a.appJoinVideoId), "roomA");
  EXPECT_EQ(TextOf(a.liveTitle), "盘前早参");
  EXPECT_EQ(a.beginTime, kMonday9);
  EXPECT_EQ(a.liveStatus, 5);
  EXPECT_EQ(a.reserved, 0);
  // Lesson A, with status 5, takes the vod address and key VK; B, with status 2, takes the live
  // address and LK. C, with status 4, gets no address and no key, but the token and nickName query
  // is still added.
  EXPECT_EQ(TextOf(a.url), "http://vod/r?token=VK&nickName=vq10086");
  EXPECT_EQ(TextOf(lessons[20260302][1].url), "http://live/r?token=LK&nickName=vq10086");
  EXPECT_EQ(TextOf(lessons[20260303][0].url), "?token=&nickName=vq10086") << "status 4 has no address";

  // All three lessons name teacher T1, so only one teacher record is made.
  ASSERT_EQ(teachers.size(), 1u) << "one teacher per teacherId";
  EXPECT_EQ(TextOf(teachers[0].teacherName), "王牧之") << "\\u escapes survive the conversion";
  EXPECT_EQ(TextOf(teachers[0].descShort), "a b\nc") << "the escaped break becomes a blank, a real one stays";
  // The picture path is built from teacherId as ./videoPicture/teacherinfo/<id>.bmp.
  EXPECT_EQ(TextOf(teachers[0].picturePath), "./videoPicture/teacherinfo/T1.bmp");
}

// The school's days wherever the machine is: a Thursday of 08:50 and 20:00 lessons in Shanghai
// is filed under that Thursday also where the first is Wednesday evening (New York) or the second
// Thursday's noon (UTC).
TEST(WebApiReplies, ScheduleDaysAreTheSchoolsInEveryMachineZone) {
  const int64_t morning = vqtest::ShanghaiSeconds(2026, 12, 17, 8, 50) * 1000;
  const int64_t evening = vqtest::ShanghaiSeconds(2026, 12, 17, 20, 0) * 1000;
  const int64_t early = vqtest::ShanghaiSeconds(2026, 12, 18, 7, 30) * 1000;  // Thursday evening in New York
  // These groups carry no key at all, so each day must come from the lessons' own times.
  const std::string reply =
      "["
      R"({"value":[)" +
      Lesson("M", morning, 5) + "," + Lesson("E", evening, 1) + "]}," + R"({"value":[)" + Lesson("F", early, 1) + "]}]";
  for (const char* zone : vqtest::kMachineZones) {
    SCOPED_TRACE(zone);
    const vqtest::MachineZone machine(zone);
    LessonMap lessons;
    std::vector<LiveTeacherInfo> teachers;
    // An empty nick name is accepted.
    ASSERT_TRUE(web::ParseLiveSchedule(reply, "", lessons, teachers));
    ASSERT_EQ(lessons.size(), 2u);
    // Both lessons of the first group stay together, in order, under 20261217, and F alone goes to
    // 20261218.
    ASSERT_EQ(lessons[20261217].size(), 2u);
    EXPECT_EQ(TextOf(lessons[20261217][0].liveId), "M");
    ASSERT_EQ(lessons[20261218].size(), 1u);
    EXPECT_EQ(TextOf(lessons[20261218][0].liveId), "F");
  }
}

// Both groups fall on 2 March. The later group replaces the earlier one's lessons instead of
// adding to them, so only B is left.
TEST_F(WebApiRepliesInShanghai, ALaterGroupOfTheSameDayReplacesTheEarlierOne) {
  const std::string reply =
      "["
      R"({"value":[)" +
      Lesson("A", kMonday9, 1) +
      "]},"
      R"({"value":[)" +
      Lesson("B", kMonday9 + 60000, 1) + "]}]";
  LessonMap lessons;
  std::vector<LiveTeacherInfo> teachers;
  ASSERT_TRUE(web::ParseLiveSchedule(reply, "", lessons, teachers));
  ASSERT_EQ(lessons[20260302].size(), 1u);
  EXPECT_EQ(TextOf(lessons[20260302][0].liveId), "B");
}

TEST(WebApiReplies, BadFormsNeverThrowAndLeaveTheStoreAlone) {
  // 100000 nested arrays, each opened and closed, must be refused without throwing.
  std::string deep(100000, '[');
  deep += std::string(100000, ']');
  const char* kNotParsed[] = {"", "<html>502</html>", R"({"result":[{"userId":"1"})", R"({"a":1} trailing)"};
  // The store starts with one day and three opinions, so a parser that emptied it on a failed read
  // would show here.
  LessonMap lessons{{20260101, {LiveInfo{}}}};
  std::vector<LiveTeacherInfo> teachers;
  std::vector<OpinionInfo> opinions(3);
  for (const std::string& text : {std::string(kNotParsed[0]), std::string(kNotParsed[1]), std::string(kNotParsed[2]),
                                  std::string(kNotParsed[3]), deep}) {
    SCOPED_TRACE(text.substr(0, 20));
    Json::Value root;
    EXPECT_FALSE(web::ParseJsonReply(text, root));
    EXPECT_FALSE(web::ParseLiveSchedule(text, "", lessons, teachers));
    EXPECT_FALSE(web::ParseOpinions(text, "http://p", opinions));
    std::vector<TeacherInfo> t;
    EXPECT_FALSE(web::ParseTeachers(text, t));
  }
  // Neither the lesson map nor the opinions changed after every parser failed on all five texts.
  EXPECT_EQ(lessons.size(), 1u);
  EXPECT_EQ(opinions.size(), 3u);
  // The schedule must be an array; an object root is refused and the store stays as it was.
  EXPECT_FALSE(web::ParseLiveSchedule(R"({"key":"a","value":[]})", "", lessons, teachers))
      << "a root of the wrong kind";
  EXPECT_EQ(lessons.size(), 1u);
}

TEST_F(WebApiRepliesInShanghai, NumbersInTextFieldsReadAsTextOtherWrongKindsAsEmptyOrZero) {
  // Each field has the wrong kind: a number for liveId, an object for liveTitle, text for
  // beginTime, an array for liveStatus, null for teacherId and a bool for vodUrl. The group also
  // holds a bare number and a string.
  const std::string reply = R"([{"value":[{"liveId":12,"liveTitle":{"a":1},"beginTime":"1772413200000",)"
                            R"("liveStatus":[5],"teacherId":null,"vodUrl":true}, 7, "text"]}])";
  LessonMap lessons;
  std::vector<LiveTeacherInfo> teachers;
  ASSERT_TRUE(web::ParseLiveSchedule(reply, "n", lessons, teachers));
  ASSERT_EQ(lessons.size(), 1u);
  const LiveInfo& l = lessons.begin()->second.at(0);
  // Only a number in a text field is read, as its text "12". Every other wrong kind gives an empty
  // text or 0, and a beginTime given as text is not read as a number.
  EXPECT_EQ(TextOf(l.liveId), "12");
  EXPECT_EQ(TextOf(l.liveTitle), "");
  EXPECT_EQ(TextOf(l.teacherId), "");
  EXPECT_EQ(l.beginTime, 0);
  EXPECT_EQ(l.liveStatus, 0);
  EXPECT_EQ(lessons.begin()->second.size(), 1u) << "elements that are no objects are skipped";

  std::vector<StockAccountInfo> accounts;
  EXPECT_TRUE(web::ParseClazzAccounts(
      R"({"status":1,"result":[{"stkAccount":"7","displayName":5,"stkAccountGroup":1e300}]})", accounts));
  ASSERT_EQ(accounts.size(), 1u);
  EXPECT_EQ(accounts[0].stkAccount, 0);
  EXPECT_EQ(accounts[0].stkAccountGroup, 0) << "out of range";
  EXPECT_EQ(TextOf(accounts[0].displayName), "5");
  // status must be the number 1; the text "1" fails the whole reply.
  EXPECT_FALSE(web::ParseClazzAccounts(R"({"status":"1","result":[]})", accounts))
      << "a status of the wrong kind is no 1";

  std::vector<ClazzInfo> clazzes;
  // Integers, a negative, a fraction and the largest unsigned 64-bit number are each written out
  // as text. true, an array and null give an empty id, yet every element still makes a record.
  ASSERT_TRUE(
      web::ParseUserClazzes(R"({"status":1,"result":[{"classId":12},{"classId":-3},{"classId":2.5},)"
                            R"({"classId":18446744073709551615},{"classId":true},{"classId":[1]},{"classId":null}]})",
                            clazzes));
  const char* kIds[] = {"12", "-3", "2.5", "18446744073709551615", "", "", ""};
  ASSERT_EQ(clazzes.size(), std::size(kIds));
  for (std::size_t i = 0; i < clazzes.size(); ++i) EXPECT_EQ(TextOf(clazzes[i].classId), kIds[i]) << i;
  std::vector<OpinionInfo> opinions;
  // A result that is an array, not an object with createdOpinions, still counts as parsed, with
  // nothing taken.
  EXPECT_TRUE(web::ParseOpinions(R"({"status":1,"result":[1,2]})", "http://p", opinions));
  EXPECT_TRUE(opinions.empty());
}

TEST(WebApiReplies, LongTextsAreCutAtTheFieldWithoutHalfACharacter) {
  // 70 Chinese characters: 140 GBK bytes into a 128-byte field.
  std::string name;
  // Each character is three bytes in UTF-8 (210 in all) and two in GBK (140).
  for (int i = 0; i < 70; ++i) name += "\xe4\xb8\xad";
  std::vector<ClazzInfo> clazzes;
  ASSERT_TRUE(
      web::ParseUserClazzes(R"({"status":1,"result":[{"classId":"C1","className":")" + name + R"("}]})", clazzes));
  ASSERT_EQ(clazzes.size(), 1u);
  // The 128-byte field holds at most 127 bytes of text, which would split the 64th character, so
  // the cut falls at 126 bytes: 63 whole characters.
  EXPECT_EQ(TextOf(clazzes[0].className).size(), 126u);
  EXPECT_EQ(TextOf(clazzes[0].className).substr(0, 2), "中");
  EXPECT_EQ(TextOf(clazzes[0].classId), "C1");
}

TEST(WebApiReplies, StockAccountNamesComeFromTheNumberedKeys) {
  std::vector<StockAccountInfo> accounts;
  // Key "1" is the group, "2" the display name and "3" the account number.
  ASSERT_TRUE(web::ParseStockAccounts(R"({"status":1,"result":[{"1":3,"2":"\u5f20\u4f1f","3":500123}]})", accounts));
  ASSERT_EQ(accounts.size(), 1u);
  EXPECT_EQ(accounts[0].stkAccount, 500123);
  EXPECT_EQ(accounts[0].stkAccountGroup, 3);
  EXPECT_EQ(TextOf(accounts[0].displayName), "张伟");
  // A status other than 1 fails, and the accounts from the earlier call are not cleared.
  EXPECT_FALSE(web::ParseStockAccounts(R"({"status":0,"result":[{"3":1}]})", accounts));
  EXPECT_EQ(accounts.size(), 1u);
}

TEST(WebApiReplies, HotCoursesKeepKnownCategoriesWithTeacherAndCounts) {
  // Two teachers share the id T1; the course must take the name of the later one.
  std::vector<TeacherInfo> teachers(2);
  web::CopyText(teachers[0].userId, "T1");
  web::CopyText(teachers[0].name, "旧名");
  web::CopyText(teachers[1].userId, "T1");
  web::CopyText(teachers[1].name, "赵铭");
  // Three courses: one whose category id matches no known category and is dropped, one whose
  // category gets prefix 2, and one whose category gets prefix 1.
  const std::string reply =
      R"({"result":[{"classifyTypeId":"00000000000000000000000000000000","name":"x"},)"
      R"({"classifyTypeId":"4792C13D8CAE062E64D754AB81DCB514",)"
      R"("classifyType":{"classifyTypeName":"\u6280\u672f\u5206\u6790"},)"
      R"("courseId":"K1","vodId":"http://vod/K1","vodsecretkey":"ck","name":"x","photoUrl":"course/a/K1.png",)"
      R"("teacherId":"T1","watchNum":1200,"watchNumBase":5000,"favoritesNum":9223372036854775807,)"
      R"("favoritesNumBase":9223372036854775807,"appVodVideoId":"cv1"},)"
      R"({"classifyTypeId":"AEF483BE58938D4C30EC15121795DA3C","photoUrl":"../..","teacherId":"T9"}]})";
  std::vector<web::HotCourse> courses;
  // After the reply come the work folder for picture paths, the image server base, the nick name
  // for play addresses, and the teachers to take names from.
  ASSERT_TRUE(web::ParseHotCourses(reply, "/work", "http://img", "vq1", teachers, courses));
  ASSERT_EQ(courses.size(), 2u);
  const CourseInfo& c = courses[0].course;
  EXPECT_EQ(courses[0].position, 1);
  EXPECT_EQ(TextOf(c.category), "2-4792C13D8CAE062E64D754AB81DCB514");
  EXPECT_EQ(TextOf(c.classifyTypeName), "技术分析");
  EXPECT_EQ(TextOf(c.playUrl), "http://vod/K1?token=ck&nickName=vq1");
  EXPECT_EQ(TextOf(c.teacherName), "赵铭") << "the last teacher with the id";
  // watchNum plus watchNumBase: 1200 + 5000 = 6200.
  EXPECT_EQ(TextOf(c.watchCount), "6200");
  // The local picture goes under <work>/latestCoursePic/ with the file name of photoUrl, while the
  // download address joins the image base and photoUrl with a slash.
  EXPECT_EQ(TextOf(c.picturePath), "/work/latestCoursePic/K1.png");
  EXPECT_EQ(courses[0].photoUrl, "http://img/course/a/K1.png");
  // The parser does not load the picture itself.
  EXPECT_FALSE(c.picture);
  EXPECT_EQ(TextOf(courses[1].course.category), "1-AEF483BE58938D4C30EC15121795DA3C");
  // T9 matches no teacher, so the name stays empty.
  EXPECT_EQ(TextOf(courses[1].course.teacherName), "");
  EXPECT_EQ(courses[1].photoPath, "") << "a photo address without a file name gives no path";
}

TEST(WebApiReplies, OpinionsKeepTheFirstHundredWithTheirImages) {
  std::string list;
  // 150 opinions with publish times one millisecond apart, each with two images whose second one's
  // names lead outside the folder.
  for (int i = 0; i < 150; ++i) {
    list += std::string(i ? "," : "") + R"({"publishTime":)" + std::to_string(1772413200000 + i) +
            U8(u8R"(,"userNickname":"\u5c0f\u6563","content":"缩量震荡","userHeadPhotoUrl":"head/u.png",)") +
            R"("latestImages":[{"thumbnailImageUrl":"op/t.png","bigImageUrl":"op/b.png"},)"
            R"({"thumbnailImageUrl":"op/../../x/..","bigImageUrl":""}]})";
  }
  std::vector<OpinionInfo> opinions;
  ASSERT_TRUE(
      web::ParseOpinions(R"({"status":1,"result":{"createdOpinions":[)" + list + "]}}", "http://img", opinions));
  ASSERT_EQ(opinions.size(), 100u);
  const OpinionInfo& o = opinions[0];
  EXPECT_EQ(o.publishTime, 1772413200000);
  EXPECT_EQ(o.userNickname, "小散");
  EXPECT_EQ(o.content, "缩量震荡");
  // ParseOpinions gets no work folder, so local paths start at /latestCoursePic/ followed by the
  // file name of each address.
  EXPECT_EQ(o.headPhotoPath, "/latestCoursePic/u.png");
  EXPECT_EQ(o.headPhotoUrl, "http://img/head/u.png");
  ASSERT_EQ(o.images.size(), 2u);
  EXPECT_EQ(o.images[0].thumbnailPath, "/latestCoursePic/t.png");
  EXPECT_EQ(o.images[0].bigImageUrl, "http://img/op/b.png");
  EXPECT_EQ(o.images[1].thumbnailPath, "") << "a name that would leave the folder is no name";
  // An empty big-image address gives an empty path.
  EXPECT_EQ(o.images[1].bigImagePath, "");

  // Copying and then clearing the original checks that the copy's images stay readable on their
  // own.
  const std::vector<OpinionInfo> copy = opinions;
  opinions.clear();
  EXPECT_EQ(copy[99].images[0].thumbnailUrl, "http://img/op/t.png") << "copies own their images";
}

TEST_F(WebApiRepliesInShanghai, ShortVideosOfOneDayKeepTheLaterOne) {
  // The three publish times are 22:10 and 23:10 on 2 March and 22:10 on 3 March, Shanghai time.
  const std::string reply =
      R"({"status":1,"result":{"result":[{"publishTime":1772460600000,"teacher":"\u6797","videoVu":"v1"},)"
      R"({"publishTime":1772464200000,"teacher":"t2","videoVu":"v2"},{"publishTime":1772547000000,"videoVu":"v3"}]}})";
  std::map<std::string, VideoInfo> videos;
  // The play address is the template with the video id put after vu=.
  ASSERT_TRUE(web::ParseVideoList(reply, "http://p?uu=a&vu=&pu=b", videos));
  // 2 March keeps v2, the later of its two videos, and 3 March keeps v3.
  ASSERT_EQ(videos.size(), 2u);
  EXPECT_EQ(videos["20260302"].playUrl, "http://p?uu=a&vu=v2&pu=b");
  // The title is fixed text; it does not come from the reply.
  EXPECT_EQ(videos["20260302"].title, "昨日晚间10分钟解盘");
  EXPECT_EQ(videos["20260302"].teacher, "t2");
  // Neither the status 0 reply nor the broken one clears the videos already held.
  EXPECT_TRUE(web::ParseVideoList(R"({"status":0})", "", videos)) << "parsed, but nothing taken";
  EXPECT_FALSE(web::ParseVideoList("{", "", videos));
  EXPECT_EQ(videos.size(), 2u);
}

// SafeFileName keeps only the part after the last slash or backslash. ".", ".." and an empty part
// give no name, and a query stays part of the name.
TEST(WebApiFileName, NamesNeverLeaveTheirFolder) {
  struct {
    const char* in;
    const char* name;
  } cases[] = {{"course/K1.png", "K1.png"},
               {"K1.png", "K1.png"},
               {"a\\b\\c.png", "c.png"},
               {"../../etc/passwd", "passwd"},
               {"pics/..", ""},
               {"pics/.", ""},
               {"pics/", ""},
               {"", ""},
               {"http://h/p/x.png?w=1", "x.png?w=1"}};
  for (const auto& c : cases) EXPECT_EQ(web::SafeFileName(c.in), c.name) << c.in;
  // PathInFolder gives an empty path when the name comes to nothing.
  EXPECT_EQ(web::PathInFolder("/latestCoursePic/", "x/..").size(), 0u);
}

TEST(WebApiFileName, GbkTrailByteIsNoSeparator) {
  // The second byte of 0xD5 0x5C (a GBK character) is a backslash: two pictures whose names differ
  // only before it must not share a cache file.
  EXPECT_EQ(web::SafeFileName("pics/a\xd5\x5c.png"), "a\xd5\x5c.png");
  EXPECT_EQ(web::SafeFileName("pics/b\xd5\x5c.png"), "b\xd5\x5c.png");
  // The real backslashes before and after the GBK character still split, so the name is c.png.
  EXPECT_EQ(web::SafeFileName("pics\\\xd5\x5c\\c.png"), "c.png");
  // The last part is "..", which gives no name.
  EXPECT_EQ(web::SafeFileName("\xd5\x5c..\\.."), "");
}

// ScheduleDay gives a yyyymmdd number, and ScheduleDayText the same eight digits as text, by
// Shanghai's calendar in every machine zone.
TEST(WebApiScheduleDay, TheSchoolsDayInEveryZoneAndNoDayForFarTimes) {
  for (const char* zone : vqtest::kMachineZones) {
    SCOPED_TRACE(zone);
    const vqtest::MachineZone machine(zone);
    // 08:50 on Thursday 17 December in Shanghai is Wednesday evening in New York: Thursday's.
    EXPECT_EQ(web::ScheduleDay(vqtest::ShanghaiSeconds(2026, 12, 17, 8, 50)), 20261217);
    // Midnight belongs to the new day, and one second before it to the old.
    EXPECT_EQ(web::ScheduleDay(vqtest::ShanghaiSeconds(2026, 12, 17, 0, 0)), 20261217);
    EXPECT_EQ(web::ScheduleDay(vqtest::ShanghaiSeconds(2026, 12, 16, 23, 59, 59)), 20261216);
    EXPECT_EQ(web::ScheduleDayText(vqtest::ShanghaiSeconds(2026, 12, 17, 23, 59, 59)), "20261217");
    // The last time whose year (2147485547) still fits the calendar's int, then years past 9999.
    const std::int64_t cases[] = {INT64_MAX, INT64_MIN, 67768036191676799LL, -67768040609740800LL, 253402300800LL * 2};
    for (const std::int64_t seconds : cases) {
      // Times whose day cannot be shown give 0 and an empty text rather than a wrong date.
      EXPECT_EQ(web::ScheduleDay(seconds), 0) << seconds;
      EXPECT_EQ(web::ScheduleDayText(seconds), "") << seconds;
    }
    // 31 December 9999 is the last day with a text; the next second's year has five digits.
    EXPECT_EQ(web::ScheduleDayText(vqtest::ShanghaiSeconds(9999, 12, 31, 23, 59, 59)), "99991231");
    EXPECT_EQ(web::ScheduleDayText(vqtest::ShanghaiSeconds(10000, 1, 1, 0, 0)), "");
  }
}
