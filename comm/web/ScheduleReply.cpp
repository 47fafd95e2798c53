/*
 * Turns the weekly schedule reply into lessons grouped by Shanghai day plus a list of teachers
 * without duplicates. ParseLiveSchedule walks each group's "value" array. LessonOf fills a
 * LiveInfo from one lesson and builds its play url, and AddTeacherOnce takes teacher fields from
 * the first lesson of each teacher id. Lessons go into a fresh map that replaces the caller's only
 * when the root is an array, while teachers are appended as they are met.
 */
#include "comm/web/ScheduleReply.h"

#include <string>

#include "comm/web/FixedText.h"
#include "comm/web/JsonReply.h"
#include "comm/web/ScheduleDay.h"
#include "comm/web/WebFileName.h"
#include "platform/sys/codepage.h"

namespace web {
namespace {

// The server escapes line breaks of the short description as the four characters \r\n.
std::string ReplaceEscapedBreaks(const std::string& text) {
  // Each occurrence of the four characters becomes one blank, so a\r\nb written with literal
  // backslashes gives "a b"; text without it comes back whole.
  static constexpr std::string_view kBreak = "\\r\\n";
  std::string out;
  size_t from = 0;
  for (size_t at = text.find(kBreak); at != std::string::npos; at = text.find(kBreak, from)) {
    // The piece before the match is copied, and the blank then stands in for the four escaped
    // characters.
    out.append(text, from, at - from).push_back(' ');
    from = at + kBreak.size();
  }
  return out.append(text, from, std::string::npos);
}

// This is a linear search by id text. The first lesson of an id wins, so later lessons of the same
// teacher do not update the name, title or description.
void AddTeacherOnce(const Json::Value& lesson, const LiveInfo& info, std::vector<LiveTeacherInfo>& teachers) {
  for (const auto& known : teachers)
    if (TextOf(known.teacherId) == TextOf(info.teacherId)) return;
  LiveTeacherInfo teacher{};
  CopyText(teacher.teacherId, info.teacherId);
  CopyText(teacher.teacherName, GbkText(lesson, "teacherName"));
  CopyText(teacher.title, GbkText(lesson, "title"));
  // The escapes are replaced in UTF-8, before GBK conversion. Every byte of a UTF-8 multibyte
  // character is 0x80 or more, so a backslash matches only a real backslash.
  CopyText(teacher.descShort, sys::Utf8ToGbk(ReplaceEscapedBreaks(Utf8Text(lesson, "descShort"))));
  const std::string picture = PathInFolder("./videoPicture/teacherinfo/", TextOf(info.teacherId));
  // An id with no file name gives an empty path, not a bare ".bmp".
  CopyText(teacher.picturePath, picture.empty() ? std::string() : picture + ".bmp");
  teachers.push_back(teacher);
}

LiveInfo LessonOf(const Json::Value& lesson, std::string_view nickname) {
  // Value-initialised, so every char field is all NUL before the copies.
  LiveInfo info{};
  CopyText(info.teacherId, GbkText(lesson, "teacherId"));
  CopyText(info.liveId, GbkText(lesson, "liveId"));
  CopyText(info.appJoinVideoId, GbkText(lesson, "appJoinVideoId"));
  CopyText(info.appVodVideoId, GbkText(lesson, "appVodVideoId"));
  CopyText(info.liveTitle, GbkText(lesson, "liveTitle"));
  CopyText(info.liveCode, GbkText(lesson, "liveCode"));
  info.beginTime = Int64Of(lesson, "beginTime");
  info.endTime = Int64Of(lesson, "endTime");
  info.liveStatus = Int32Of(lesson, "liveStatus");

  std::string url, key;
  // Status 5 takes the replay address and key, and 1 to 3 the live ones. Any other status leaves
  // both empty, so the url is just "?token=&nickName=" plus the nickname.
  if (info.liveStatus == 5) {
    url = GbkText(lesson, "vodUrl");
    key = GbkText(lesson, "vodsecretkey");
  } else if (info.liveStatus >= 1 && info.liveStatus <= 3) {
    url = GbkText(lesson, "liveUrl");
    key = GbkText(lesson, "livesecretkey");
  }
  // The nickname is appended as given, and the whole url is cut to the 511 bytes the field holds.
  url += "?token=" + key + "&nickName=";
  url += nickname;
  CopyText(info.url, url);
  return info;
}

}  // namespace

bool ParseLiveSchedule(std::string_view utf8, std::string_view nickname, LessonMap& lessons,
                       std::vector<LiveTeacherInfo>& teachers) {
  Json::Value root;
  // Any other root kind fails, and the caller's map stays as it was.
  if (!ParseJsonReply(utf8, root) || !root.isArray()) return false;
  LessonMap parsed;
  for (const Json::Value& group : root) {
    const Json::Value& value = Member(group, "value");
    if (!value.isArray()) continue;
    std::vector<LiveInfo> list;
    for (const Json::Value& lesson : value) {
      if (!lesson.isObject()) continue;
      LiveInfo info = LessonOf(lesson, nickname);
      AddTeacherOnce(lesson, info, teachers);
      list.push_back(info);
    }
    if (list.empty()) continue;
    // A group's day is the Shanghai day of its last lesson. A later group of the same day replaces
    // an earlier one, and a time that cannot be converted files the group under day 0.
    const int day = ScheduleDay(list.back().beginTime / 1000);
    parsed[day] = std::move(list);
  }
  lessons = std::move(parsed);
  return true;
}

}  // namespace web
