// libFuzzer target for the web API's replies and the shipped series file: the first byte picks the
// reader, the rest is the reply text (or the file). No reader may crash, throw or leave a record
// field without its terminating zero.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "comm/web/ClazzReply.h"
#include "comm/web/CourseReply.h"
#include "comm/web/JsonReply.h"
#include "comm/web/OpinionReply.h"
#include "comm/web/ScheduleReply.h"
#include "comm/web/SeriesFile.h"
#include "fuzz/FuzzSupport.h"

namespace {

// A fixed char field passes when a zero byte lies within its N bytes, so it can be read as a C
// string.
template <std::size_t N>
void Ends(const char (&field)[N], const char* what) {
  fuzz::Check(std::memchr(field, 0, N) != nullptr, what);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte modulo 9 picks the reader. Values 0 to 7 pick the reply readers below; 8, 17,
  // 26 and any other that leaves 8 go to the series file.
  const int reader = data[0] % 9;
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (reader) {
    case 0: {
      LessonMap lessons;
      std::vector<LiveTeacherInfo> teachers;
      web::ParseLiveSchedule(text, "vq10086", lessons, teachers);
      for (const auto& [day, list] : lessons)
        for (const LiveInfo& l : list) Ends(l.url, "lesson address");
      for (const LiveTeacherInfo& t : teachers) Ends(t.picturePath, "teacher picture");
      break;
    }
    case 1: {
      std::vector<TeacherInfo> teachers;
      web::ParseTeachers(text, teachers);
      break;
    }
    case 2: {
      // The teacher list starts with one default-made entry, so the course reader is given a list
      // that is not empty.
      std::vector<TeacherInfo> teachers(1);
      std::vector<web::HotCourse> courses;
      web::ParseHotCourses(text, fuzz::ScratchFolder(), "http://127.0.0.1", "vq10086", teachers, courses);
      for (const auto& c : courses) Ends(c.course.picturePath, "course picture");
      break;
    }
    case 3: {
      std::vector<OpinionInfo> opinions;
      web::ParseOpinions(text, "http://127.0.0.1", opinions);
      // The opinion reader keeps at most a hundred entries, however many the reply lists.
      fuzz::Check(opinions.size() <= 100, "at most a hundred opinions");
      break;
    }
    case 4: {
      std::map<std::string, VideoInfo> videos;
      web::ParseVideoList(text, "http://127.0.0.1/p?uu=a&vu=&pu=b", videos);
      break;
    }
    case 5: {
      std::vector<ClazzInfo> clazzes;
      web::ParseUserClazzes(text, clazzes);
      for (const ClazzInfo& c : clazzes) Ends(c.classId, "class id");
      break;
    }
    case 6: {
      std::vector<StockAccountInfo> accounts;
      web::ParseClazzAccounts(text, accounts);
      // Both account readers run over the same text into the same vector, so the check covers
      // whatever records either leaves there.
      web::ParseStockAccounts(text, accounts);
      for (const StockAccountInfo& a : accounts) Ends(a.displayName, "display name");
      break;
    }
    case 7: {
      Json::Value root;
      // The member helpers run only on a reply that parsed; their results are thrown away.
      if (web::ParseJsonReply(text, root)) {
        web::GbkText(root, "status");
        web::Int64Of(root, "status");
        web::ArrayMember(root, "result");
      }
      break;
    }
    default: {
      const std::string folder = fuzz::ScratchFolder() + "/series";
      // Being static, the folder is made once per process; mkdir -p makes both the series folder
      // and its datafile folder beneath it.
      static const bool made = [&] { return std::system(("mkdir -p '" + folder + "/datafile'").c_str()) == 0; }();
      fuzz::Check(made, "scratch folder");
      fuzz::WriteFile(folder + "/datafile/seriesData.json", text);
      std::vector<SeriesCategory> categories;
      SeriesMap series;
      // When the series file is refused, neither the categories nor the series map may keep
      // anything read before the refusal.
      if (!web::ReadSeriesFile(folder, "http://127.0.0.1/p", categories, series))
        fuzz::Check(categories.empty() && series.empty(), "a refused file leaves nothing");
      break;
    }
  }
  return 0;
}
