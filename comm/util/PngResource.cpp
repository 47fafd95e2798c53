/*
 * Loads PNG resources into a CImage and premultiplies their colours by alpha.
 */
#include "comm/util/PngResource.h"

#include "platform/win/resource/resource.h"

int LoadPngResource(CImage& picture, UINT id) {
  // Destroyed first, so a missing or unreadable resource leaves an empty picture rather than the
  // old one.
  picture.Destroy();
  const auto bytes = win::resource::Find("PNG", id);
  if (bytes.empty()) return 0;
  return SUCCEEDED(picture.Load(bytes.data(), bytes.size())) ? 1 : 0;
}

void PremultiplyAlpha(CImage& picture) {
  if (picture.IsNull() || picture.GetBPP() != 32) return;
  for (int y = 0; y < picture.GetHeight(); ++y) {
    auto* p = static_cast<BYTE*>(picture.GetPixelAddress(0, y));
    for (int x = 0; x < picture.GetWidth(); ++x, p += 4) {
      const unsigned a = p[3];
      // p[3] is alpha, 0 to 255. For example, 200 at alpha 128 gives 25600 / 255 = 100, rounded
      // down.
      for (int i = 0; i < 3; ++i) p[i] = static_cast<BYTE>(p[i] * a / 255);
    }
  }
}
