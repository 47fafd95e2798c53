// The community feed (REQ_OPINIONS) and the short videos (REQ_VIDEO_LIST).
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "comm/web/OpinionInfo.h"
#include "comm/web/VideoInfo.h"

namespace web {

constexpr size_t kMaxOpinions = 100;

// {"status", "result": {"createdOpinions": [...]}}: at most the first 100 opinions. False (and
// `opinions` untouched) unless it parses and "status" is 1.
bool ParseOpinions(std::string_view utf8, const std::string& pictureHostAddress, std::vector<OpinionInfo>& opinions);

// {"status", "result": {"result": [{"publishTime", "teacher", "videoVu"}]}}: when "status" is 1,
// each video replaces the entry of its local publishing day ("%Y%m%d"); a later one of the same day
// wins. False when the text does not parse.
bool ParseVideoList(std::string_view utf8, const std::string& playerAddress, std::map<std::string, VideoInfo>& videos);

}  // namespace web
