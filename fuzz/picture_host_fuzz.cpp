// libFuzzer target for the pictures the picture host sends (the community feed's and the courses'
// pictures): the bytes loaded as the feed's picture cache loads them, through Qt's image readers
// by their signature (PNG, BMP, GIF, JPEG), then prepared for drawing as the pages prepare them.
// A picture that loads has a size, and its pixels can be read and stretched.
#include <cstddef>
#include <cstdint>

#include "comm/util/ImageUtil.h"
#include "fuzz/FuzzSupport.h"
#include "platform/win/image/CImage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > (1u << 20)) return 0;
  CImage image;
  const bool ok = SUCCEEDED(image.Load(data, size)) && !image.IsNull();
  if (!ok) return 0;
  const int width = image.GetWidth(), height = image.GetHeight();
  fuzz::Check(width > 0 && height > 0, "a size");
  image.GetPixel(0, 0);
  image.GetPixel(width - 1, height - 1);
  PremultiplyAlpha(image);
  if (static_cast<long long>(width) * height <= 4096 * 4096) ScaledCopy(image, 24, 24);
  return 0;
}
