// The course series shipped with the client in datafile/seriesData.json (UTF-8):
// {"boutique": [{"className", "classList": [{"courseName", "videoId", "teacher", "picName",
//   "watchCount", "collect", "recommend": [{"className", "courseName", "videoId", "picName"}]}]}]}.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "comm/web/SeriesInfo.h"

// className -> its courses in file order.
using SeriesMap = std::map<std::string, std::vector<SeriesInfo>>;

namespace web {

constexpr int kFirstSeriesId = 1050;

// Reads `folder`/datafile/seriesData.json. Picture paths are made absolute under `folder` and the
// pictures loaded when their files exist. False (both outputs empty) when the file is missing or
// does not parse.
bool ReadSeriesFile(const std::string& folder, const std::string& playerAddress,
                    std::vector<SeriesCategory>& categories, SeriesMap& series);

}  // namespace web
