// A picture file loaded for a record (a course photo, a series picture). It holds the file's bytes;
// the window layer decodes them when it draws. Records share one immutable picture, so copying a
// record never frees or changes another's picture.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct WebPicture {
  std::string path;                  // the file it was loaded from
  std::vector<unsigned char> bytes;  // PNG, JPEG, BMP or GIF data
};

using WebPictureRef = std::shared_ptr<const WebPicture>;

namespace web {

// The largest picture file read or downloaded.
constexpr std::size_t kMaxPictureBytes = 32u << 20;

// The place of course photos and series pictures: a course cell's picture area.
constexpr int kCoursePictureWidth = 231;
constexpr int kCoursePictureHeight = 173;
// A picture may be up to this many times its place on either side (a photo made for a finer
// screen); one larger shows its place nothing more and is refused before it is decoded.
constexpr int kPictureOversize = 8;
// The most bytes one course photo or series picture may have to be held, and the most all the
// course photos of one course list hold together; past the budget a photo is not held (its
// course shows the default picture, as one that did not load).
constexpr std::size_t kMaxCoursePictureBytes = 4u << 20;
constexpr std::size_t kCoursePictureBudget = 64u << 20;

// What a picture file may be to be held; zero sizes: any.
struct PictureLimits {
  std::size_t maxBytes = kMaxPictureBytes;
  int maxWidth = 0, maxHeight = 0;  // as its header announces them
};
inline constexpr PictureLimits kCoursePictureLimits{kMaxCoursePictureBytes, kCoursePictureWidth* kPictureOversize,
                                                    kCoursePictureHeight* kPictureOversize};

// True when `head` (a file's first bytes) begins as a PNG, JPEG, BMP or GIF file does.
bool LooksLikePicture(std::string_view head);

// Loads a picture file; none when the file is missing, empty, not a picture, or past `limits`
// (its header without a size counts as past any size limit).
WebPictureRef LoadWebPicture(const std::string& path, const PictureLimits& limits = {});

// DownloadFile of a picture: at most kMaxPictureBytes in 30 s, and kept only when its content is
// a picture, whatever its name says (else inet::kErrorInvalidServerResponse, the old file stays).
int DownloadPicture(const std::string& address, const std::string& folder, std::string& path);

}  // namespace web
