/*
 * Parses the community feed and the short-video replies into records. ParseOpinions builds
 * OpinionInfo values whose addresses are under the picture host and whose local paths are under
 * /latestCoursePic/. ParseVideoList files each video under its Shanghai publishing day. Both use
 * the non-throwing readers, so a missing member gives empty text or 0 instead of failing the
 * reply.
 */
#include "comm/web/OpinionReply.h"

#include "comm/web/JsonReply.h"
#include "comm/web/ScheduleDay.h"
#include "comm/web/WebFileName.h"
#include "comm/web/WebRequestUrl.h"

namespace web {
namespace {

constexpr const char* kPictureFolder = "/latestCoursePic/";
constexpr const char* kVideoTitle = "昨日晚间10分钟解盘";

// An address with no file name gives empty paths, while its url is still host + "/" + address
// (only host + "/" when the member is missing).
OpinionImage ImageOf(const Json::Value& e, const std::string& host) {
  OpinionImage image;
  const std::string thumbnail = GbkText(e, "thumbnailImageUrl");
  const std::string big = GbkText(e, "bigImageUrl");
  image.thumbnailPath = PathInFolder(kPictureFolder, thumbnail);
  image.thumbnailUrl = host + "/" + thumbnail;
  image.bigImagePath = PathInFolder(kPictureFolder, big);
  image.bigImageUrl = host + "/" + big;
  return image;
}

}  // namespace

bool ParseOpinions(std::string_view utf8, const std::string& pictureHostAddress, std::vector<OpinionInfo>& opinions) {
  Json::Value root;
  // Results are collected locally and moved into `opinions` only on success, so a failure leaves
  // the caller's list untouched.
  if (!ParseJsonReply(utf8, root) || Int32Of(root, "status") != 1) return false;
  std::vector<OpinionInfo> parsed;
  for (const Json::Value& e : ArrayMember(Member(root, "result"), "createdOpinions")) {
    // The check runs before each entry is read, so at most kMaxOpinions (100) are kept and the
    // rest are ignored.
    if (parsed.size() >= kMaxOpinions) break;
    OpinionInfo o;
    o.publishTime = Int64Of(e, "publishTime");
    const std::string head = GbkText(e, "userHeadPhotoUrl");
    o.headPhotoUrl = pictureHostAddress + "/" + head;
    o.headPhotoPath = PathInFolder(kPictureFolder, head);
    o.content = GbkText(e, "content");
    o.userNickname = GbkText(e, "userNickname");
    for (const Json::Value& image : ArrayMember(e, "latestImages"))
      o.images.push_back(ImageOf(image, pictureHostAddress));
    parsed.push_back(std::move(o));
  }
  opinions = std::move(parsed);
  return true;
}

bool ParseVideoList(std::string_view utf8, const std::string& playerAddress, std::map<std::string, VideoInfo>& videos) {
  Json::Value root;
  if (!ParseJsonReply(utf8, root)) return false;
  // A reply that parses with another status counts as success and leaves `videos` unchanged.
  if (Int32Of(root, "status") != 1) return true;
  for (const Json::Value& e : ArrayMember(Member(root, "result"), "result")) {
    VideoInfo video;
    video.playUrl = PlayerAddressFor(playerAddress, GbkText(e, "videoVu"));
    video.title = kVideoTitle;
    video.teacher = GbkText(e, "teacher");
    // Entries go straight into the caller's map, so earlier days stay. A publishTime whose day
    // cannot be converted files the video under the empty key.
    videos[ScheduleDayText(Int64Of(e, "publishTime") / 1000)] = std::move(video);
  }
  return true;
}

}  // namespace web
