/*
 * Loads PNG resources into images and premultiplies 32-bit pixels by their alpha. It also makes a
 * copy of an opaque picture stretched in advance.
 */
#include "comm/util/ImageUtil.h"

#include "platform/win/gdi/CDC.h"
#include "platform/win/resource/resource.h"

int LoadPngResource(CImage& picture, UINT id) {
  // Destroyed first, so a missing resource leaves the picture empty rather than still holding the
  // old bitmap.
  picture.Destroy();
  const auto bytes = win::resource::Find("PNG", id);
  if (bytes.empty()) return 0;
  // Load's result is not checked, so 1 is returned as soon as the resource bytes were found.
  picture.Load(bytes.data(), bytes.size());
  return 1;
}

void PremultiplyAlpha(CImage& picture) {
  if (picture.IsNull() || picture.GetBPP() != 32) return;
  const int width = picture.GetWidth(), height = picture.GetHeight();
  for (int y = 0; y < height; ++y) {
    auto* p = static_cast<unsigned char*>(picture.GetPixelAddress(0, y));
    // p advances four bytes per pixel, with bytes 0 to 2 the colours and byte 3 the alpha: a value
    // of 200 with alpha 128 becomes 200*128/255 = 100.
    for (int x = 0; x < width; ++x, p += 4) {
      const unsigned alpha = p[3];
      p[0] = static_cast<unsigned char>(p[0] * alpha / 255);
      p[1] = static_cast<unsigned char>(p[1] * alpha / 255);
      p[2] = static_cast<unsigned char>(p[2] * alpha / 255);
    }
  }
}

std::shared_ptr<CImage> ScaledCopy(const CImage& picture, int width, int height) {
  if (picture.IsNull() || picture.HasAlphaChannel()) return nullptr;
  auto scaled = std::make_shared<CImage>();
  if (!scaled->Create(width, height, 32)) return nullptr;
  CDC* dc = CDC::FromHandle(scaled->GetDC());
  dc->SetStretchBltMode(HALFTONE);
  picture.Draw(dc->GetSafeHdc(), CRect(0, 0, width, height));
  // Pairs with the GetDC above, so the copy is handed back with its device context released.
  scaled->ReleaseDC();
  return scaled;
}
