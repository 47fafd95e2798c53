// Parsing the web API's largest replies: a week's schedule, the opinions feed and the hot courses.
#include <benchmark/benchmark.h>

#include <string>

#include "comm/web/CourseReply.h"
#include "comm/web/OpinionReply.h"
#include "comm/web/ScheduleReply.h"

namespace {

// Chinese as \u escapes, as part of the server's replies come.
const std::string kTitle = R"(\u76d8\u524d\u65e9\u53c2\uff1a\u5f00\u76d8\u524d\u77bb)";

// Builds a JSON array of seven day objects. Each day has a key string and a value array of four
// lessons, 28 lessons in all.
std::string Week() {
  std::string out = "[";
  for (int d = 0; d < 7; ++d) {
    out += std::string(d ? "," : "") + R"({"key":"2026-03-0)" + std::to_string(d + 2) + R"(","value":[)";
    for (int n = 0; n < 4; ++n) {
      // Ids come from d * 10 + n with n below 4, so they are unique across the week: L0 to L3, L10
      // to L13, up to L63.
      const std::string id = "L" + std::to_string(d * 10 + n);
      // In the JSON source, \\r\\n is an escaped backslash pair, so the decoded descShort holds
      // the four characters of backslash-r backslash-n between two titles, not control characters.
      // beginTime steps by 86400000 ms, one day, per day and by 3600000 ms, one hour, per lesson,
      // while endTime stays fixed.
      out += std::string(n ? "," : "") + R"({"liveId":")" + id + R"(","appJoinVideoId":"room)" + id +
             R"(","appVodVideoId":"vod)" + id + R"(","teacherId":"T100)" + std::to_string(n) +
             R"(","teacherName":"\u738b\u7267\u4e4b","title":"\u9996\u5e2d\u6295\u987e","descShort":")" + kTitle +
             R"(\\r\\n)" + kTitle + R"(","liveTitle":")" + kTitle + R"(","liveCode":"c)" + id + R"(","beginTime":)" +
             std::to_string(1772413200000LL + d * 86400000LL + n * 3600000LL) +
             R"(,"endTime":1772415000000,"liveStatus":5,"vodUrl":"http://vod.jilan.example/replay/)" + id +
             R"(","vodsecretkey":"vk)" + id + R"(","liveUrl":"http://live.jilan.example/r","livesecretkey":"lk"})";
    }
    // Closes the day's lesson array and then the day object.
    out += "]}";
  }
  return out + "]";
}

// Gives an object with status 1 and result.createdOpinions holding 100 entries. Each entry has
// three titles as content and two images whose addresses are relative paths; the parser receives a
// base address as a separate argument.
std::string Opinions() {
  std::string out = R"({"status":1,"result":{"createdOpinions":[)";
  for (int i = 0; i < 100; ++i)
    out += std::string(i ? "," : "") +
           R"({"publishTime":1772413200000,"userNickname":"\u5c0f\u6563\u65e5\u8bb0",)"
           R"("content":")" +
           kTitle + kTitle + kTitle +
           R"(","userHeadPhotoUrl":"head/user_01.png","latestImages":[)"
           R"({"thumbnailImageUrl":"opinion/thumb_1.png","bigImageUrl":"opinion/big_1.png"},)"
           R"({"thumbnailImageUrl":"opinion/thumb_2.png","bigImageUrl":"opinion/big_2.png"}]})";
  // Closes the opinions array, the result object and the outer object.
  return out + "]}}";
}

// Gives 20 courses, K0 to K19. They share one classify id and the teacher id T1002, and each has
// its classify name nested in a classifyType object.
std::string Courses() {
  std::string out = R"({"status":1,"result":[)";
  for (int i = 0; i < 20; ++i)
    out += std::string(i ? "," : "") + R"({"courseId":"K)" + std::to_string(i) +
           R"(","classifyTypeId":"FB54C0A90401CB3E3C272931C8A39B2C","classifyType":{"classifyTypeName":")" + kTitle +
           R"("},"vodId":"http://vod/K","appVodVideoId":"cv","vodsecretkey":"ck","name":")" + kTitle +
           R"(","photoUrl":"course/K.png","teacherId":"T1002","watchNum":1200,"watchNumBase":5000,)"
           R"("favoritesNum":80,"favoritesNumBase":200})";
  return out + "]}";
}

void BM_ParseWeeklySchedule(benchmark::State& state) {
  const std::string reply = Week();
  for (auto _ : state) {
    // The output containers are built inside the loop, so each parse starts from empty ones rather
    // than from those an earlier iteration filled.
    LessonMap lessons;
    std::vector<LiveTeacherInfo> teachers;
    // Passing the return value to DoNotOptimize stops the compiler from dropping the parse.
    benchmark::DoNotOptimize(web::ParseLiveSchedule(reply, "vq10086", lessons, teachers));
  }
  // Bytes processed count the whole reply once per iteration.
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(reply.size()));
}
BENCHMARK(BM_ParseWeeklySchedule);

void BM_ParseOpinions(benchmark::State& state) {
  const std::string reply = Opinions();
  for (auto _ : state) {
    std::vector<OpinionInfo> opinions;
    benchmark::DoNotOptimize(web::ParseOpinions(reply, "http://img.jilan.example", opinions));
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(reply.size()));
}
BENCHMARK(BM_ParseOpinions);

void BM_ParseHotCourses(benchmark::State& state) {
  const std::string reply = Courses();
  // Six default-constructed entries, built once outside the loop. They are const, so every
  // iteration gets the same list.
  const std::vector<TeacherInfo> teachers(6);
  for (auto _ : state) {
    // Cleared each pass by being created anew, for the same reason as the schedule's containers.
    std::vector<web::HotCourse> courses;
    benchmark::DoNotOptimize(web::ParseHotCourses(reply, "/home/u/vq", "http://img", "vq1", teachers, courses));
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(reply.size()));
}
BENCHMARK(BM_ParseHotCourses);

}  // namespace
