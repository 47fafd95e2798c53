/*
 * Loads the shipped series file into category records and per-category course lists.
 * ReadSeriesFile reads and parses the file, and SeriesOf builds each course with its
 * recommendations through RecommendOf. SetPicture gives both record kinds an absolute picture path
 * and a loaded picture. Both outputs are cleared first, so a failure leaves them empty, and
 * categories get ids in "boutique" order.
 */
#include "comm/web/SeriesFile.h"

#include "comm/web/FixedText.h"
#include "comm/web/JsonReply.h"
#include "comm/web/WebFileName.h"
#include "comm/web/WebRequestUrl.h"
#include "platform/sys/own_file.h"

namespace web {
namespace {

// Passed to ReadOwnFile as its size limit (16 MiB).
constexpr std::size_t kMaxFileBytes = 16 * 1024 * 1024;

bool ReadFile(const std::string& path, std::string& text) { return sys::ReadOwnFile(path, text, kMaxFileBytes); }

// Absolute picture path of a "picName" under a picture folder, and the picture when it loads.
template <class Record>
void SetPicture(Record& record, const std::string& folder, const char* pictureFolder, const Json::Value& e) {
  // The picture name is read as UTF-8, while the other texts are GBK. An empty or unsafe name
  // gives an empty path, and then no load is tried.
  const std::string path = PathInFolder(folder + pictureFolder, Utf8Text(e, "picName"));
  CopyText(record.picturePath, path);
  if (!path.empty()) record.bitmap = LoadWebPicture(path, kCoursePictureLimits);
}

SeriesRecommend RecommendOf(const Json::Value& e, const std::string& folder, const std::string& playerAddress) {
  SeriesRecommend r;
  CopyText(r.className, GbkText(e, "className"));
  CopyText(r.courseName, GbkText(e, "courseName"));
  CopyText(r.videoId, GbkText(e, "videoId"));
  // The play address is built from the field's text, so a videoId cut to 511 bytes is cut in the
  // address too.
  CopyText(r.playUrl, PlayerAddressFor(playerAddress, TextOf(r.videoId)));
  SetPicture(r, folder, "/videoPicture/recomCoursePicture/", e);
  return r;
}

SeriesInfo SeriesOf(const Json::Value& e, const std::string& className, const std::string& folder,
                    const std::string& playerAddress) {
  SeriesInfo s;
  // The course records its category's name, not a className member of its own entry.
  CopyText(s.className, className);
  CopyText(s.courseName, GbkText(e, "courseName"));
  CopyText(s.videoId, GbkText(e, "videoId"));
  CopyText(s.teacher, GbkText(e, "teacher"));
  CopyText(s.watchCount, GbkText(e, "watchCount"));
  CopyText(s.collect, GbkText(e, "collect"));
  CopyText(s.playUrl, PlayerAddressFor(playerAddress, TextOf(s.videoId)));
  SetPicture(s, folder, "/videoPicture/serisesPicture/", e);
  for (const Json::Value& r : ArrayMember(e, "recommend"))
    s.recommends.push_back(RecommendOf(r, folder, playerAddress));
  return s;
}

}  // namespace

bool ReadSeriesFile(const std::string& folder, const std::string& playerAddress,
                    std::vector<SeriesCategory>& categories, SeriesMap& series) {
  // Cleared before reading, so both outputs are empty whenever false is returned.
  categories.clear();
  series.clear();
  std::string text;
  Json::Value root;
  if (!ReadFile(folder + "/datafile/seriesData.json", text) || !ParseJsonReply(text, root)) return false;
  int position = 0;
  for (const Json::Value& boutique : ArrayMember(root, "boutique")) {
    const std::string className = GbkText(boutique, "className");
    // operator[] creates the list, so a category with no courses still has an entry. Two
    // categories of the same name share one list, but each gets its own record and id.
    auto& list = series[className];
    for (const Json::Value& e : ArrayMember(boutique, "classList"))
      list.push_back(SeriesOf(e, className, folder, playerAddress));
    SeriesCategory category;
    // The first category gets 1050, the next 1051, and so on.
    category.id = kFirstSeriesId + position++;
    CopyText(category.className, className);
    categories.push_back(category);
  }
  return true;
}

}  // namespace web
