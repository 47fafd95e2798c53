// Pictures are decoded by the format their bytes announce: the client's own PNG and BMP pictures
// load no image plugin (the login dialog's pictures would otherwise bring in the GIF, ICO and JPEG
// plugins and their libraries before it shows); the other formats still decode.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include <algorithm>
#include <string>
#include <utility>

#include "platform/win/image/CImage.h"
#include "platform/win/image/image_format.h"
#include "platform/win/resource/resource.h"
#include "tests/support/encoded_image.h"
#include "tests/support/mapped.h"

namespace {

using vqtest::Encode;

// 3 x 2, green (0, 128, 0): written by hand, since Qt's own writer loads the plugins.
const unsigned char kPng[] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44,
                              0x52, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x02, 0x08, 0x02, 0x00, 0x00, 0x00, 0x12,
                              0x16, 0xF1, 0x4D, 0x00, 0x00, 0x00, 0x0F, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0x60,
                              0x68, 0x60, 0x80, 0x22, 0x38, 0x0B, 0x00, 0x1E, 0x14, 0x03, 0x01, 0x43, 0x1A, 0xFE, 0x72,
                              0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
const unsigned char kBmp[] = {0x42, 0x4D, 0x4E, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x36, 0x00, 0x00,
                              0x00, 0x28, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00,
                              0x01, 0x00, 0x18, 0x00, 0x00, 0x00, 0x00, 0x00, 0x18, 0x00, 0x00, 0x00, 0x13,
                              0x0B, 0x00, 0x00, 0x13, 0x0B, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                              0x00, 0x00, 0x00, 0x80, 0x00, 0x00, 0x80, 0x00, 0x00, 0x80, 0x00, 0x00, 0x00,
                              0x00, 0x00, 0x80, 0x00, 0x00, 0x80, 0x00, 0x00, 0x80, 0x00, 0x00, 0x00, 0x00};
// 1 x 1, white.
const unsigned char kGif[] = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0xFF, 0xFF, 0xFF, 0,  0,
                              0,   ',', 0,   0,   0,   0,   1, 0, 1, 0, 0,    2, 2, 'D',  1,    0,    ';'};

TEST(ImageFormat, PngAndBmpDecodeWithoutAnImagePluginAndOtherFormatsStillDecode) {
  ASSERT_FALSE(vqtest::Mapped("/imageformats/"));
  for (const auto& [bytes, size] : {std::pair{kPng, sizeof kPng}, std::pair{kBmp, sizeof kBmp}}) {
    CImage image;
    ASSERT_EQ(image.Load(bytes, size), S_OK);
    EXPECT_EQ(image.GetWidth(), 3);
    EXPECT_EQ(image.GetPixel(1, 1), RGB(0, 128, 0));
  }
  win::resource::Register("BITMAP", 9301, kBmp, sizeof kBmp);
  HBITMAP bitmap = LoadBitmap(nullptr, MAKEINTRESOURCE(9301));
  ASSERT_NE(bitmap, nullptr);
  DeleteObject(bitmap);
  EXPECT_FALSE(vqtest::Mapped("/imageformats/"));

  CImage gif;
  ASSERT_EQ(gif.Load(kGif, sizeof kGif), S_OK);
  EXPECT_EQ(gif.GetWidth(), 1);
  EXPECT_EQ(gif.GetPixel(0, 0), RGB(255, 255, 255));
  QImage img(3, 2, QImage::Format_RGB32);
  img.fill(qRgb(0, 128, 0));
  const QByteArray jpeg = Encode(img, "JPEG");
  CImage jpg;
  ASSERT_EQ(jpg.Load(jpeg.constData(), static_cast<size_t>(jpeg.size())), S_OK);
  EXPECT_NEAR(GetGValue(jpg.GetPixel(1, 1)), 128, 4);
}

TEST(ImageFormat, SignaturesAndWhatIsLeftToTheReader) {
  struct Case {
    std::string bytes;
    const char* format;
  } cases[] = {
      {"\x89PNG\r\n\x1a\n....", "PNG"},
      {"BM" + std::string(12, '\0'), "BMP"},
      {"BM", nullptr},  // too short for a bitmap's header
      {"GIF87a", "GIF"},
      {"GIF89a", "GIF"},
      {"\xFF\xD8\xFF\xE0", "JPG"},
      {"\x89PNG", nullptr},
      {std::string("\0\0\1\0", 4), nullptr},  // an icon: the reader looks
      {"", nullptr},
  };
  for (const Case& c : cases) {
    const char* got =
        win::detail::ImageFormatOf(reinterpret_cast<const unsigned char*>(c.bytes.data()), c.bytes.size());
    EXPECT_STREQ(got, c.format) << c.bytes;
  }
  EXPECT_EQ(win::detail::ImageFormatOf(nullptr, 10), nullptr);
}

// A picture for one place costs what the place shows: refused from its header, before a pixel is
// decoded, when it is larger than the place allows; else decoded stretched to the place, or cut to
// what the place shows of it at its own size.
TEST(PictureFit, APictureIsRefusedFromItsHeaderOrDecodedToWhatItsPlaceShows) {
  auto picture = [](int w, int h, const char* format) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(qRgb(200, 30, 30));
    for (int y = 0; y < std::min(h, 173); ++y)
      for (int x = 0; x < std::min(w, 231); ++x) img.setPixel(x, y, qRgb(20, 40, 220));  // the top left blue
    return Encode(img, format);
  };
  const SIZE area{231, 173};
  PictureFit stretched, cut;
  stretched.largest = cut.largest = SIZE{231 * 8, 173 * 8};
  stretched.stretchTo = area;
  cut.keep = area;
  struct Case {
    QByteArray bytes;
    const PictureFit* fit;
    bool loads;
    int width, height;
  };
  const Case cases[] = {
      {picture(4000, 4000, "PNG"), &stretched, false, 0, 0},  // tens of kilobytes, 61 MiB decoded
      {picture(4000, 4000, "JPEG"), &stretched, false, 0, 0},
      {picture(231 * 8 + 1, 100, "PNG"), &cut, false, 0, 0},
      {picture(231 * 8, 173 * 8, "PNG"), &stretched, true, 231, 173},
      {picture(600, 400, "JPEG"), &stretched, true, 231, 173},
      {picture(400, 300, "PNG"), &cut, true, 231, 173},
      {picture(160, 90, "BMP"), &cut, true, 160, 90},
  };
  for (const Case& c : cases) {
    SIZE announced{};
    ASSERT_TRUE(ReadPictureSize(c.bytes.constData(), static_cast<size_t>(c.bytes.size()), announced));
    CImage image;
    const HRESULT hr = image.Load(c.bytes.constData(), static_cast<size_t>(c.bytes.size()), *c.fit);
    EXPECT_EQ(SUCCEEDED(hr), c.loads) << announced.cx << " x " << announced.cy;
    if (!c.loads) {
      EXPECT_TRUE(image.IsNull());
      continue;
    }
    ASSERT_FALSE(image.IsNull());
    EXPECT_EQ(image.GetWidth(), c.width) << announced.cx << " x " << announced.cy;
    EXPECT_EQ(image.GetHeight(), c.height);
    EXPECT_NEAR(GetBValue(image.GetPixel(3, 3)), 220, 8) << "its top left is the picture's";
    // Stretched, the bottom right is the picture's (red); cut, it is the corner the place shows.
    EXPECT_NEAR(GetRValue(image.GetPixel(c.width - 3, c.height - 3)), c.fit == &stretched ? 200 : 20, 8);
  }
  SIZE none{};
  const std::string junk = "\x89PNG\r\n\x1a\n and nothing after it";
  EXPECT_FALSE(ReadPictureSize(junk.data(), junk.size(), none));
  EXPECT_FALSE(ReadPictureSize("hello", 5, none));
}

}  // namespace
