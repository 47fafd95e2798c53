// One scheduled live lesson and a teacher met in the weekly schedule. Plain records, copied by value.
#pragma once

#include <cstdint>

struct LiveInfo {
  char liveId[64];
  char appJoinVideoId[64];  // live room of the video SDK
  char appVodVideoId[64];   // replay id
  char teacherId[64];
  char liveTitle[512];
  char liveCode[512];  // names the lesson's question history file
  int64_t beginTime;   // milliseconds since 1970 (UTC)
  int64_t endTime;
  char url[512];       // play address with token and nickname
  int32_t reserved;    // zero here; the lesson list keeps a value of its own in its copies
  int32_t liveStatus;  // 1, 2, 3 live address; 5 replay address
};
static_assert(sizeof(LiveInfo) == 1816, "LiveInfo keeps the layout the pages copy");

struct LiveTeacherInfo {
  char teacherId[64];
  char teacherName[32];
  char title[1024];
  char descShort[2048];   // each backslash-r-backslash-n of the reply shows as one blank
  char picturePath[260];  // "./videoPicture/teacherinfo/<teacherId>.bmp"
};
