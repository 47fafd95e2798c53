// CImage: decoding, pixel layout, premultiplied drawing, stretching and drawing into pictures.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include <fstream>

#include "platform/win/image/CImage.h"
#include "tests/platform/win/paint/paint_fixture.h"
#include "tests/support/encoded_image.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);

using vqtest::Encode;

// 4 x 2: left half opaque red, right half blue at alpha 128.
QByteArray HalfTransparentPng() {
  // The straight-alpha format keeps the encoded blue at 255 next to alpha 128, so
  // premultiplication is left to the test.
  QImage img(4, 2, QImage::Format_ARGB32);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) img.setPixel(x, y, x < 2 ? qRgba(255, 0, 0, 255) : qRgba(0, 0, 255, 128));
  return Encode(img, "PNG");
}

// Scales the first three bytes of each pixel by byte 3 in place, so it expects 4-byte pixels. Blue
// 255 at alpha 128 becomes 255 * 128 / 255 = 128. Opaque pixels keep their bytes.
void Premultiply(CImage& image) {
  for (int y = 0; y < image.GetHeight(); ++y)
    for (int x = 0; x < image.GetWidth(); ++x) {
      auto* p = static_cast<BYTE*>(image.GetPixelAddress(x, y));
      for (int i = 0; i < 3; ++i) p[i] = static_cast<BYTE>(p[i] * p[3] / 255);
    }
}

TEST(PaintImage, PngWithAlphaIsA32BitPictureInWindowsByteOrder) {
  const QByteArray png = HalfTransparentPng();
  CImage image;
  ASSERT_EQ(image.Load(png.constData(), static_cast<size_t>(png.size())), S_OK);
  EXPECT_EQ(image.GetWidth(), 4);
  EXPECT_EQ(image.GetHeight(), 2);
  EXPECT_EQ(image.GetBPP(), 32);
  // Four pixels of 4 bytes each give 16 bytes per row, with no padding.
  EXPECT_EQ(image.GetPitch(), 16);
  EXPECT_TRUE(image.HasAlphaChannel());
  // (3, 1) lies in the blue, half transparent half. Bytes run blue, green, red, alpha.
  const auto* p = static_cast<const BYTE*>(image.GetPixelAddress(3, 1));
  EXPECT_EQ(p[0], 255);  // blue first
  EXPECT_EQ(p[2], 0);
  EXPECT_EQ(p[3], 128);
  EXPECT_EQ(image.GetPixel(0, 0), RGB(255, 0, 0));
  // x = 4 is one past the last column, so no address is returned.
  EXPECT_EQ(image.GetPixelAddress(4, 0), nullptr);
}

TEST(PaintImage, DrawReadsBytesAsPremultiplied) {
  const QByteArray png = HalfTransparentPng();
  CImage image;
  image.Load(png.constData(), static_cast<size_t>(png.size()));
  Premultiply(image);
  vqtest::MemSurface s(20, 10);
  // After premultiplying, the blue pixel holds bytes (128, 0, 0, 128). Over white, red becomes 255
  // * (255 - 128) / 255 = 127 and blue becomes 127 + 128 = 255.
  EXPECT_TRUE(image.Draw(s.dc, 1, 1));
  EXPECT_EQ(s.At(1, 1), RGB(255, 0, 0));
  const COLORREF blended = s.At(3, 1);
  EXPECT_NEAR(GetRValue(blended), 127, 2);
  EXPECT_EQ(GetBValue(blended), 255);
  // Drawn at x = 1, the 4-pixel-wide picture covers columns 1 to 4, so column 5 stays white.
  EXPECT_EQ(s.At(5, 1), kWhite);
  // Stretched to twice the size, still with alpha.
  EXPECT_TRUE(image.Draw(s.dc, 10, 0, 8, 4));
  EXPECT_EQ(s.At(10, 0), RGB(255, 0, 0));
  EXPECT_NEAR(GetRValue(s.At(17, 3)), 127, 3);
}

TEST(PaintImage, OpaqueFormatsLoadAs24Bit) {
  QImage img(3, 3, QImage::Format_RGB32);
  img.fill(qRgb(0, 128, 0));
  // The RGB32 source has no alpha, so every format must load at 24 bits. The tolerance of 4 allows
  // for JPEG's lossy coding.
  for (const char* format : {"BMP", "JPEG", "PNG"}) {
    const QByteArray bytes = Encode(img, format);
    CImage image;
    ASSERT_EQ(image.Load(bytes.constData(), static_cast<size_t>(bytes.size())), S_OK) << format;
    EXPECT_EQ(image.GetBPP(), 24) << format;
    EXPECT_NEAR(GetGValue(image.GetPixel(1, 1)), 128, 4) << format;
    vqtest::MemSurface s(5, 5);
    image.Draw(s.dc, 0, 0);
    EXPECT_NEAR(GetGValue(s.At(2, 2)), 128, 4) << format;
  }
}

TEST(PaintImage, BadInputFailsCleanly) {
  CImage image;
  const char junk[] = "not a picture";
  // Bytes that decode as no picture give E_FAIL and leave the image empty.
  EXPECT_EQ(image.Load(junk, sizeof junk), E_FAIL);
  EXPECT_TRUE(image.IsNull());
  EXPECT_EQ(image.Load(nullptr, 10), E_INVALIDARG);
  EXPECT_FALSE(image.Draw(nullptr, 0, 0));
  // A missing path fails the same way as undecodable bytes.
  EXPECT_EQ(image.Load("/no/such/file.png"), E_FAIL);
  // A zero width is refused, so Create reports failure.
  EXPECT_FALSE(image.Create(0, 10, 32));
}

TEST(PaintImage, LoadsFilesAndDrawsIntoItself) {
  vqtest::TempDir dir;
  const std::string path = dir.path() + "/pic.png";
  const QByteArray png = HalfTransparentPng();
  std::ofstream(path, std::ios::binary).write(png.constData(), png.size());
  CImage image;
  ASSERT_EQ(image.Load(path.c_str()), S_OK);
  // The context draws straight into the image's own pixels. The test releases it before reading
  // the pixel back through GetPixel.
  HDC dc = image.GetDC();
  CDC::FromHandle(dc)->FillSolidRect(0, 0, 1, 1, RGB(0, 255, 0));
  image.ReleaseDC();
  EXPECT_EQ(image.GetPixel(0, 0), RGB(0, 255, 0));

  CImage made;
  // With createAlphaChannel the new picture is 32 bits. Byte 3 of its first pixel is its alpha,
  // which starts at zero.
  ASSERT_TRUE(made.Create(6, 3, 32, CImage::createAlphaChannel));
  EXPECT_EQ(made.GetBPP(), 32);
  EXPECT_EQ(static_cast<const BYTE*>(made.GetBits())[3], 0);  // a new picture is all zero
}

}  // namespace
