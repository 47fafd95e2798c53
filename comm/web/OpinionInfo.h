// One opinion of the community feed with its images.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct OpinionImage {
  std::string thumbnailPath;  // "/latestCoursePic/" + file name of thumbnailImageUrl
  std::string thumbnailUrl;   // picture host + "/" + thumbnailImageUrl
  std::string bigImagePath;
  std::string bigImageUrl;
};

struct OpinionInfo {
  int64_t publishTime = 0;  // milliseconds
  std::string userNickname;
  std::vector<OpinionImage> images;
  std::string content;
  std::string headPhotoPath;  // empty when the address has no file name
  std::string headPhotoUrl;
};
