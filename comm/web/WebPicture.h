// A picture file loaded for a record (a course photo, a series picture). It holds the file's bytes;
// the window layer decodes them when it draws. Records share one immutable picture, so copying a
// record never frees or changes another's picture.
#pragma once

#include <memory>
#include <string>
#include <vector>

struct WebPicture {
  std::string path;                 // the file it was loaded from
  std::vector<unsigned char> bytes; // PNG, JPEG, BMP or GIF data
};

using WebPictureRef = std::shared_ptr<const WebPicture>;

namespace web {

// Loads a picture file; none when the file is missing, empty, too large or not a picture.
WebPictureRef LoadWebPicture(const std::string& path);

}  // namespace web
