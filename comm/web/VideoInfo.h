// One short video of the lesson schedule panel.
#pragma once

#include <string>

struct VideoInfo {
  std::string playUrl;
  std::string title;  // always "昨日晚间10分钟解盘"
  std::string teacher;
};
