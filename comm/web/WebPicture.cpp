/*
 * Recognizes picture files by their leading bytes, and reads or downloads them under size limits.
 * LoadWebPicture reads a whole file into a new shared WebPicture and refuses it on a failed size,
 * signature or announced-dimension check. DownloadPicture hands the same signature test to
 * DownloadFile as its accept rule.
 */
#include "comm/web/WebPicture.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

#include "comm/util/HttpUtil.h"
#include "platform/win/image/CImage.h"

namespace web {

bool LooksLikePicture(std::string_view head) {
  // substr clips to the head's own length, so a head shorter than a signature compares unequal
  // instead of reading past its end.
  auto starts = [&](std::string_view magic) { return head.substr(0, magic.size()) == magic; };
  using namespace std::string_view_literals;
  return starts("\x89PNG\r\n\x1a\n"sv) || starts("\xFF\xD8\xFF"sv) || starts("BM"sv) || starts("GIF8"sv);
}

WebPictureRef LoadWebPicture(const std::string& path, const PictureLimits& limits) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return nullptr;
  const std::streamoff size = in.tellg();
  // The cap is the smaller of the caller's maxBytes and kMaxPictureBytes, so limits can only lower
  // it; kCoursePictureLimits stops at 4 MiB. A zero-length file or a failed tellg (-1) is refused
  // here.
  if (size <= 0 || size > static_cast<std::streamoff>(std::min(limits.maxBytes, kMaxPictureBytes))) return nullptr;
  in.seekg(0);
  auto picture = std::make_shared<WebPicture>();
  picture->path = path;
  picture->bytes.resize(static_cast<size_t>(size));
  if (!in.read(reinterpret_cast<char*>(picture->bytes.data()), size)) return nullptr;
  const auto* data = reinterpret_cast<const char*>(picture->bytes.data());
  if (!LooksLikePicture(std::string_view(data, picture->bytes.size()))) return nullptr;
  // Dimensions are checked only when a limit is set; a header ReadPictureSize cannot read refuses
  // the file, even if one side is unlimited.
  if (limits.maxWidth > 0 || limits.maxHeight > 0) {
    SIZE announced{};
    if (!ReadPictureSize(picture->bytes.data(), picture->bytes.size(), announced)) return nullptr;
    if ((limits.maxWidth > 0 && announced.cx > limits.maxWidth) ||
        (limits.maxHeight > 0 && announced.cy > limits.maxHeight))
      return nullptr;
  }
  return picture;
}

int DownloadPicture(const std::string& address, const std::string& folder, std::string& path) {
  DownloadRules rules;
  rules.maxBytes = kMaxPictureBytes;
  rules.deadlineMs = 30000;
  rules.accept = LooksLikePicture;
  return DownloadFile(address, folder, path, rules);
}

}  // namespace web
