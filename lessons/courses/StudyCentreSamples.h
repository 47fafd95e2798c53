// The fixed sample content of the study-centre panels: teachers and their classes, the course
// card, the lessons of each month and the month's live lessons. Texts are GBK.
#pragma once

#include <ctime>
#include <string>
#include <vector>

#include "platform/win/wnd.h"
#include "session/VideoPageRecord.h"

struct StudyClass {
  std::string caption;  // "月课2015年5月班"
};

struct StudyTeacher {
  std::string name;
  UINT picture = 0;  // PNG
  std::vector<StudyClass> classes;
};

struct StudyCourseCard {
  std::string courses[4];  // the card's course title for class 1-4
  std::string card, termFrom, termTo, openMonth, hours, phone, headTeacher, wechat;
  std::string teacher;
  UINT teacherPicture = 0;
};

struct StudyLesson {
  int number = 0;      // running number from 1
  int month = 0;       // 1-12
  std::string course;  // course title
  std::string title;   // lesson title
  std::string time;    // "2015-07-11 12:15"
  std::time_t start = 0;
  bool live = false;       // "正在直播", else "等待开课"
  std::string replayPath;  // the lesson's replay page on the picture host
};

// Where the sample lessons' replays are: a page on the picture host and its token.
struct StudyReplaySetting {
  std::string path = "/sy/pages/replay.html";
  std::string token = "sample";
};

const std::vector<StudyTeacher>& SampleTeachers();
const StudyCourseCard& SampleCourseCard();
// The lessons of months 7 to 12 of 2015, two a month.
std::vector<StudyLesson> SampleLessons(const StudyReplaySetting& replay = {});
// The live lessons around `now`: the first one on air, the others in the coming days.
std::vector<StudyLesson> SampleNotices(std::time_t now, const StudyReplaySetting& replay = {});

// "%d天%d小时%d分" until `start`; a start already passed counts as 0.
std::string CountdownText(std::time_t now, std::time_t start);

// The module 1015 record of a lesson: its replay page on the picture host, titled by the lesson.
VideoPageRecord LessonReplayRecord(const StudyLesson& lesson, const std::string& pictureHost);
