#include "comm/web/WebPicture.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace web {
namespace {

constexpr std::streamoff kMaxPictureBytes = 32 * 1024 * 1024;

bool LooksLikePicture(const std::vector<unsigned char>& b) {
  auto starts = [&](const char* magic, size_t n) { return b.size() >= n && std::memcmp(b.data(), magic, n) == 0; };
  return starts("\x89PNG\r\n\x1a\n", 8) || starts("\xFF\xD8\xFF", 3) || starts("BM", 2) || starts("GIF8", 4);
}

}  // namespace

WebPictureRef LoadWebPicture(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return nullptr;
  const std::streamoff size = in.tellg();
  if (size <= 0 || size > kMaxPictureBytes) return nullptr;
  in.seekg(0);
  auto picture = std::make_shared<WebPicture>();
  picture->path = path;
  picture->bytes.resize(static_cast<size_t>(size));
  if (!in.read(reinterpret_cast<char*>(picture->bytes.data()), size)) return nullptr;
  if (!LooksLikePicture(picture->bytes)) return nullptr;
  return picture;
}

}  // namespace web
