// PNG resources into pictures, and the premultiplied form the alpha-blending draw needs.
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "comm/util/ImageUtil.h"
#include "platform/win/resource/resource.h"

namespace {

// One pixel as straight RGBA bytes, in the order PNG stores them.
struct Rgba {
  unsigned char r, g, b, a;
};

void Put32(std::string& out, std::uint32_t v) {
  // Writes v big-endian, most significant byte first, as PNG requires.
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>(v >> shift));
}

void Chunk(std::string& png, const char* type, const std::string& data) {
  // A chunk is a 4-byte data length, a 4-byte type, the data, then a CRC-32 taken over the type
  // and data only, not the length.
  Put32(png, static_cast<std::uint32_t>(data.size()));
  const std::string body = std::string(type, 4) + data;
  png += body;
  Put32(png, static_cast<std::uint32_t>(
                 crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
}

// An RGBA PNG of one row, written here byte by byte.
std::string Png(const std::vector<Rgba>& row) {
  std::string png = "\x89PNG\r\n\x1a\n";
  std::string header;
  Put32(header, static_cast<std::uint32_t>(row.size()));
  // Height is always 1.
  Put32(header, 1);
  header += std::string("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA, deflate, no filter, no interlace
  Chunk(png, "IHDR", header);
  // Every scanline starts with a filter byte, and 0 stores the bytes as they are.
  std::string raw(1, '\0');  // filter type 0
  for (const auto& p : row)
    raw += std::string{static_cast<char>(p.r), static_cast<char>(p.g), static_cast<char>(p.b), static_cast<char>(p.a)};
  // compressBound gives the worst-case size; after compress, size holds the real length, and the
  // buffer is trimmed to it.
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::string packed(size, '\0');
  compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
           static_cast<uLong>(raw.size()));
  packed.resize(size);
  Chunk(png, "IDAT", packed);
  Chunk(png, "IEND", "");
  return png;
}

// Column x of row 0; each 32-bit pixel is 4 bytes in B, G, R, A order.
const unsigned char* Pixel(CImage& picture, int x) {
  return static_cast<const unsigned char*>(picture.GetPixelAddress(x, 0));
}

TEST(ImageUtil, LoadsAPngResourceAndPremultipliesIt) {
  static const std::string png = Png({{10, 20, 30, 128}, {255, 255, 255, 0}, {200, 100, 50, 255}, {255, 254, 1, 1}});
  // Registered under type "PNG" and id 9901, which is the id LoadPngResource is given.
  win::resource::Register("PNG", 9901, png.data(), png.size());

  CImage picture;
  ASSERT_EQ(LoadPngResource(picture, 9901), 1);
  ASSERT_FALSE(picture.IsNull());
  ASSERT_EQ(picture.GetBPP(), 32);
  ASSERT_EQ(picture.GetWidth(), 4);
  // The first PNG pixel 10,20,30,128 reads back as 30,20,10,128 because blue comes first.
  const unsigned char straight[] = {30, 20, 10, 128};  // B, G, R, A as loaded
  EXPECT_EQ(std::vector<unsigned char>(Pixel(picture, 0), Pixel(picture, 0) + 4),
            std::vector<unsigned char>(straight, straight + 4));

  // Each colour channel becomes channel*alpha/255 with the fraction dropped, and alpha stays as it
  // was: alpha 255 keeps the colours and alpha 0 zeroes them.
  PremultiplyAlpha(picture);
  struct Case {
    int x;
    unsigned char b, g, r, a;
  } cases[] = {
      {0, 15, 10, 5, 128},  // 30*128/255 = 15.06, 20*128/255 = 10.04, 10*128/255 = 5.02: rounded down
      {1, 0, 0, 0, 0},
      {2, 50, 100, 200, 255},
      {3, 0, 0, 1, 1},  // 255*1/255 = 1, 254/255 and 1/255 round down to 0
  };
  for (const auto& c : cases) {
    const unsigned char* p = Pixel(picture, c.x);
    EXPECT_EQ(p[0], c.b) << c.x;
    EXPECT_EQ(p[1], c.g) << c.x;
    EXPECT_EQ(p[2], c.r) << c.x;
    EXPECT_EQ(p[3], c.a) << c.x;
  }
}

TEST(ImageUtil, MissingResourceEmptiesThePicture) {
  static const std::string png = Png({{1, 2, 3, 4}});
  win::resource::Register("PNG", 9902, png.data(), png.size());
  CImage picture;
  ASSERT_EQ(LoadPngResource(picture, 9902), 1);
  // A missing id returns 0 and still clears the picture loaded before.
  EXPECT_EQ(LoadPngResource(picture, 9903), 0);
  EXPECT_TRUE(picture.IsNull()) << "the old bitmap is gone even when nothing is found";
  PremultiplyAlpha(picture);  // an empty picture is left alone

  // Starts with the PNG signature but cannot be decoded: the call still returns 1, and the picture
  // stays empty.
  static const std::string broken = "\x89PNG not really";
  win::resource::Register("PNG", 9904, broken.data(), broken.size());
  EXPECT_EQ(LoadPngResource(picture, 9904), 1);
  EXPECT_TRUE(picture.IsNull());
}

}  // namespace
