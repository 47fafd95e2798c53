/*
 * Builds the fixed sample content of the study centre. Teachers and the course card are statics
 * built on the first call. Lessons and notices are built anew on each call, numbered from 1, timed
 * in local time and given a replay path carrying their number. CountdownText and
 * LessonReplayRecord turn one lesson into its countdown text and its module 1015 record.
 */
#include "lessons/courses/StudyCentreSamples.h"

#include <cstdio>

#include "PictureIds.h"
#include "platform/inet/http_client.h"

const std::vector<StudyTeacher>& SampleTeachers() {
  static const std::vector<StudyTeacher> teachers = {
      {"赵铭老师",
       pic::study::teacher,
       {{"月课2015年5月班"}, {"月课2015年6月班"}, {"季课2015年夏季班"}, {"年课2015年班"}}},
      {"钱澜老师",
       pic::study::teacher,
       {{"月课2015年7月班"}, {"月课2015年8月班"}, {"季课2015年秋季班"}, {"年课2015年班"}}},
  };
  return teachers;
}

const StudyCourseCard& SampleCourseCard() {
  static const StudyCourseCard card = {
      {"趋势交易高级课", "波段操盘高级课", "短线擒牛高级课", "价值投资高级课"},
      "VQ20150501",
      "2015-05-01",
      "2016-04-30",
      "2015年5月",
      "48",
      "400-000-0000",
      "孙老师",
      "vq_school",
      "赵铭老师",
      pic::study::teacher,
  };
  return card;
}

namespace {

std::tm LocalOf(std::time_t t) {
  std::tm local{};
  localtime_r(&t, &local);
  return local;
}

std::string TimeText(std::time_t t) {
  const std::tm local = LocalOf(t);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
  return text;
}

std::string ReplayPath(const StudyReplaySetting& replay, int number) {
  // With the default setting, lesson 3 gets /sy/pages/replay.html?token=sample&lesson=3.
  return replay.path + "?token=" + replay.token + "&lesson=" + std::to_string(number);
}

}  // namespace

std::vector<StudyLesson> SampleLessons(const StudyReplaySetting& replay) {
  static const char* const kTitles[] = {"均线系统实战", "量价关系精讲"};
  std::vector<StudyLesson> lessons;
  int number = 0;
  for (int month = 7; month <= 12; ++month)
    for (int k = 0; k < 2; ++k) {
      StudyLesson l;
      // Numbers run across months: July gives 1 and 2, December gives 11 and 12.
      l.number = ++number;
      l.month = month;
      l.course = SampleCourseCard().courses[0];
      char title[96];
      std::snprintf(title, sizeof title, "第%d课 %s", number, kTitles[k]);
      l.title = title;
      std::tm t{};
      // Year 2015, since tm_year counts from 1900; lessons fall on the 11th and 18th at 12:15
      // local time, and tm_isdst -1 lets mktime decide on daylight saving.
      t.tm_year = 115;
      t.tm_mon = month - 1;
      t.tm_mday = 11 + 7 * k;
      t.tm_hour = 12;
      t.tm_min = 15;
      t.tm_isdst = -1;
      l.start = std::mktime(&t);
      l.time = TimeText(l.start);
      // Only the first lesson is on air.
      l.live = number == 1;
      l.replayPath = ReplayPath(replay, number);
      lessons.push_back(std::move(l));
    }
  return lessons;
}

std::vector<StudyLesson> SampleNotices(std::time_t now, const StudyReplaySetting& replay) {
  struct Sample {
    const char* course;
    const char* title;
    long offset;  // seconds from now
  };
  static const Sample kSamples[] = {
      {"趋势交易高级课", "第1课 趋势的识别", -10 * 60},
      {"趋势交易高级课", "第2课 趋势线的画法", 1 * 86400 + 2 * 3600 + 30 * 60},
      {"波段操盘高级课", "第1课 波段的起点", 6 * 86400 + 5 * 3600},
  };
  std::vector<StudyLesson> lessons;
  int number = 0;
  for (const Sample& s : kSamples) {
    StudyLesson l;
    l.number = ++number;
    l.start = now + s.offset;
    // The month comes from the start in local time, so a notice can fall in the next month.
    l.month = LocalOf(l.start).tm_mon + 1;
    l.course = s.course;
    l.title = s.title;
    l.time = TimeText(l.start);
    l.live = s.offset <= 0;
    // Notices use numbers 101 to 103 in their replay paths, beyond the monthly lessons' 1 to 12.
    l.replayPath = ReplayPath(replay, 100 + number);
    lessons.push_back(std::move(l));
  }
  return lessons;
}

std::string CountdownText(std::time_t now, std::time_t start) {
  // With 95400 seconds left the text gives 1 day, 2 hours and 30 minutes; leftover seconds are
  // dropped, and a start already passed gives zeros.
  const long long left = start > now ? static_cast<long long>(start - now) : 0;
  char text[64];
  std::snprintf(text, sizeof text, "%lld天%lld小时%lld分", left / 86400, left % 86400 / 3600, left % 3600 / 60);
  return text;
}

VideoPageRecord LessonReplayRecord(const StudyLesson& lesson, const std::string& pictureHost) {
  VideoPageRecord r;
  SetFieldText(r.group, lesson.course);
  SetFieldText(r.id, std::to_string(lesson.number));
  SetFieldText(r.pageUrl, inet::UrlForHost(pictureHost, lesson.replayPath));
  SetFieldText(r.title, lesson.title);
  return r;
}
