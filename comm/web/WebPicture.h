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

// True when `head` (a file's first bytes) begins as a PNG, JPEG, BMP or GIF file does.
bool LooksLikePicture(std::string_view head);

// Loads a picture file; none when the file is missing, empty, too large or not a picture.
WebPictureRef LoadWebPicture(const std::string& path);

// DownloadFile of a picture: at most kMaxPictureBytes in 30 s, and kept only when its content is
// a picture, whatever its name says (else inet::kErrorInvalidServerResponse, the old file stays).
int DownloadPicture(const std::string& address, const std::string& folder, std::string& path);

}  // namespace web
