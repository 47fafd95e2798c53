/*
 * Turns the course API's teacher and hot-course replies into fixed-size records. A hot course is
 * kept only when its classifyTypeId matches an entry of the eight-entry table, which also gives
 * its numbered category text. Teacher names come from a teacher list parsed earlier, and watch and
 * favourite counts are summed with their base values.
 */
#include "comm/web/CourseReply.h"

#include <cstdint>

#include "comm/web/FixedText.h"
#include "comm/web/JsonReply.h"
#include "comm/web/WebFileName.h"

namespace web {
namespace {

// A category's number is its entry's index plus one, so the third entry gives "3-" followed by
// that entry.
constexpr const char* kCategoryIds[8] = {
    "AEF483BE58938D4C30EC15121795DA3C", "4792C13D8CAE062E64D754AB81DCB514", "FB54C0A90401CB3E3C272931C8A39B2C",
    "C88520C80C2F2360574E36C802AB4052", "1E2CAD30E88A10E19B52C18C139E69F4", "45D577AF6D57C0A1EFA4EB9F3CB711E7",
    "A37F8C12E70947527BFC3A2947ED4E9B", "CD7A613BB12A21899D23F878008B0794",
};

std::string TeacherName(const std::vector<TeacherInfo>& teachers, const std::string& teacherId) {
  std::string name;
  // There is no early exit, so a later match overwrites an earlier one and the last teacher with
  // the id wins. No match leaves the name empty.
  for (const auto& t : teachers)
    if (TextOf(t.userId) == teacherId) name = TextOf(t.name);
  return name;
}

// Decimal text of a count plus its base, saturating instead of overflowing.
std::string CountText(const Json::Value& e, const char* count, const char* base) {
  int64_t sum = 0;
  // Overflow saturates toward the count's sign. Count INT64_MAX with base 1 gives INT64_MAX.
  // Overflow with a negative count needs both values negative, so it gives INT64_MIN.
  if (__builtin_add_overflow(Int64Of(e, count), Int64Of(e, base), &sum))
    sum = Int64Of(e, count) < 0 ? INT64_MIN : INT64_MAX;
  return std::to_string(sum);
}

}  // namespace

std::string CourseCategory(std::string_view classifyTypeId) {
  for (int i = 0; i < 8; ++i)
    if (classifyTypeId == kCategoryIds[i]) return std::to_string(i + 1) + "-" + kCategoryIds[i];
  return {};
}

bool ParseTeachers(std::string_view utf8, std::vector<TeacherInfo>& teachers) {
  Json::Value root;
  if (!ParseJsonReply(utf8, root)) return false;
  for (const Json::Value& e : ArrayMember(root, "result")) {
    TeacherInfo t{};
    CopyText(t.userId, GbkText(e, "userId"));
    CopyText(t.name, GbkText(e, "name"));
    CopyText(t.headPhotoUrl, GbkText(e, "headPhotoUrl"));
    teachers.push_back(t);
  }
  return true;
}

bool ParseHotCourses(std::string_view utf8, const std::string& folder, const std::string& pictureHostAddress,
                     std::string_view nickname, const std::vector<TeacherInfo>& teachers,
                     std::vector<HotCourse>& courses) {
  Json::Value root;
  if (!ParseJsonReply(utf8, root)) return false;
  // Skipped elements are counted too, so position is the element's index in the reply's result
  // array, not in `courses`.
  int position = -1;
  for (const Json::Value& e : ArrayMember(root, "result")) {
    ++position;
    const std::string category = CourseCategory(GbkText(e, "classifyTypeId"));
    if (category.empty()) continue;
    HotCourse hot;
    hot.position = position;
    CourseInfo& c = hot.course;
    CopyText(c.courseId, GbkText(e, "courseId"));
    CopyText(c.category, category);
    CopyText(c.classifyTypeName, GbkText(Member(e, "classifyType"), "classifyTypeName"));
    std::string play = GbkText(e, "vodId") + "?token=" + GbkText(e, "vodsecretkey") + "&nickName=";
    play += nickname;
    CopyText(c.playUrl, play);
    CopyText(c.name, GbkText(e, "name"));
    const std::string photo = GbkText(e, "photoUrl");
    hot.photoPath = PathInFolder("/latestCoursePic/", photo);
    // An empty photoPath leaves picturePath empty instead of naming the bare folder.
    CopyText(c.picturePath, hot.photoPath.empty() ? std::string() : folder + hot.photoPath);
    CopyText(c.teacherName, TeacherName(teachers, GbkText(e, "teacherId")));
    CopyText(c.watchCount, CountText(e, "watchNum", "watchNumBase"));
    CopyText(c.favourites, CountText(e, "favoritesNum", "favoritesNumBase"));
    CopyText(c.appVodVideoId, GbkText(e, "appVodVideoId"));
    // Built even when photo is empty, which gives just the host address and a slash.
    hot.photoUrl = pictureHostAddress + "/" + photo;
    courses.push_back(std::move(hot));
  }
  return true;
}

}  // namespace web
