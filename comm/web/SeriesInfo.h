// The course series of datafile/seriesData.json: categories, their courses and each course's
// recommended courses. Value types: a copy owns its own recommend list.
#pragma once

#include <vector>

#include "comm/web/WebPicture.h"

struct SeriesRecommend {
  char className[512] = {};
  char courseName[512] = {};
  char picturePath[512] = {};  // <folder>/videoPicture/recomCoursePicture/<picName>
  char videoId[512] = {};
  char playUrl[512] = {};
  WebPictureRef bitmap;  // none when the picture file is missing
};

struct SeriesInfo {
  char className[512] = {};
  char courseName[512] = {};
  char videoId[512] = {};
  char playUrl[512] = {};
  char teacher[512] = {};
  char picturePath[512] = {};  // <folder>/videoPicture/serisesPicture/<picName>
  char watchCount[512] = {};
  char collect[512] = {};
  std::vector<SeriesRecommend> recommends;
  WebPictureRef bitmap;
};

struct SeriesCategory {
  int id = 0;  // 1050 + position in "boutique"
  char className[512] = {};
};
