// One recommended course video of the hot-course list.
#pragma once

#include "comm/web/WebPicture.h"

struct CourseInfo {
  char courseId[512] = {};
  char category[512] = {};  // "1-".."8-" followed by the classifyTypeId
  char classifyTypeName[512] = {};
  char playUrl[512] = {};  // vodId + "?token=" + key + "&nickName=" + nickname
  char name[512] = {};
  char picturePath[512] = {};  // <folder>/latestCoursePic/<file name of photoUrl>
  char teacherName[512] = {};
  char watchCount[512] = {};
  char favourites[512] = {};
  char appVodVideoId[512] = {};
  WebPictureRef picture;  // none until the photo is downloaded and loaded
};
