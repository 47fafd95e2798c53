// The teacher list (REQ_TEACHERS) and the hot courses (REQ_HOT_COURSES) of the course API.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "comm/web/CourseInfo.h"
#include "comm/web/TeacherInfo.h"

namespace web {

// The category text ("1-".."8-" + id) of a classifyTypeId; empty for an id outside the table.
std::string CourseCategory(std::string_view classifyTypeId);

// {"result": [{"userId", "name", "headPhotoUrl"}]}; no status is tested. False when not JSON.
bool ParseTeachers(std::string_view utf8, std::vector<TeacherInfo>& teachers);

// One course of the hot-course reply and where its photo comes from.
struct HotCourse {
  int position = 0;       // index of the element in "result"
  CourseInfo course;      // picture none
  std::string photoUrl;   // picture host address + "/" + photoUrl
  std::string photoPath;  // "/latestCoursePic/" + file name of photoUrl; empty without a name
};

// {"result": [...]}: the courses of known categories, in reply order. `folder` is the current
// folder the picture paths are made absolute in; `nickname` (GBK) ends each play address; the
// teacher name comes from the last teacher whose userId equals the course's teacherId.
bool ParseHotCourses(std::string_view utf8, const std::string& folder, const std::string& pictureHostAddress,
                     std::string_view nickname, const std::vector<TeacherInfo>& teachers,
                     std::vector<HotCourse>& courses);

}  // namespace web
