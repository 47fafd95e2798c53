// The resource store: lookups by (type, id), strings and bitmaps, and the pictures compiled in.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include "platform/sys/codepage.h"
#include "platform/win/gdi/CDC.h"
#include "platform/win/image/CImage.h"
#include "platform/win/resource/resource.h"

namespace {

TEST(PaintResource, FindsByTypeAndId) {
  static const char payload[] = "PK\x03\x04 payload";
  // Registers the payload under a type and a numeric id. The loop shows the type matches without
  // regard to case.
  win::resource::Register("ZIP", 9146, payload, sizeof payload);
  for (LPCSTR type : {"ZIP", "zip"}) {
    HRSRC res = FindResource(nullptr, MAKEINTRESOURCE(9146), type);
    ASSERT_NE(res, nullptr);
    EXPECT_EQ(SizeofResource(nullptr, res), sizeof payload);
    // The store hands back the registered pointer itself, so the payload must outlive every
    // lookup. That is why it is static.
    EXPECT_EQ(LockResource(LoadResource(nullptr, res)), payload);
  }
  // The "#9146" string form finds the same numeric id.
  EXPECT_NE(FindResource(nullptr, "#9146", "ZIP"), nullptr);
  // A different id, a different type, or a plain name without '#' each miss.
  EXPECT_EQ(FindResource(nullptr, MAKEINTRESOURCE(9147), "ZIP"), nullptr);
  EXPECT_EQ(FindResource(nullptr, MAKEINTRESOURCE(9146), "PNG"), nullptr);
  EXPECT_EQ(FindResource(nullptr, "name", "ZIP"), nullptr);
  // A null handle has size 0.
  EXPECT_EQ(SizeofResource(nullptr, nullptr), 0u);
}

TEST(PaintResource, StringsAreGbkAndNeverCutInsideACharacter) {
  // Four two-byte GBK characters make 8 bytes.
  static const std::string text = sys::Utf8ToGbk("操作提示");  // 8 bytes
  win::resource::Register("STRING", 9101, text.data(), text.size());
  char buffer[16];
  // The count excludes the terminator: 8 bytes plus the null fit in 16.
  EXPECT_EQ(LoadString(nullptr, 9101, buffer, sizeof buffer), 8);
  EXPECT_EQ(std::string(buffer), text);
  // A buffer of 6 leaves room for 5 bytes plus the null. Byte 5 would be the first half of the
  // third character, so only 4 are copied.
  EXPECT_EQ(LoadString(nullptr, 9101, buffer, 6), 4);  // two characters fit, the third would be cut
  EXPECT_EQ(std::string(buffer), text.substr(0, 4));
  // An id with no string returns 0 and still writes an empty, terminated string.
  EXPECT_EQ(LoadString(nullptr, 9102, buffer, sizeof buffer), 0);
  EXPECT_EQ(buffer[0], '\0');
}

TEST(PaintResource, BitmapResourcesLoadAsBitmaps) {
  // Static for the same reason as the payload above: the store keeps pointing at these bytes after
  // registration.
  static QByteArray bmp;
  QImage img(3, 5, QImage::Format_RGB32);
  img.fill(qRgb(1, 2, 3));
  QBuffer buffer(&bmp);
  buffer.open(QIODevice::WriteOnly);
  img.save(&buffer, "BMP");
  win::resource::Register("BITMAP", 9529, bmp.constData(), static_cast<size_t>(bmp.size()));
  CBitmap bitmap;
  // The registered BMP bytes decode into a bitmap whose dimension is the image's 3 x 5.
  ASSERT_TRUE(bitmap.LoadBitmap(9529));
  EXPECT_EQ(bitmap.GetBitmapDimension(), CSize(3, 5));
  // An unregistered id fails, and so do registered bytes that are not a bitmap.
  EXPECT_FALSE(CBitmap().LoadBitmap(9530));
  static const char junk[] = "junk";
  win::resource::Register("BITMAP", 9531, junk, sizeof junk);
  EXPECT_EQ(LoadBitmap(nullptr, MAKEINTRESOURCE(9531)), nullptr);
}

// The pictures the skin, the message box, the buttons and the title bar name are compiled in.
TEST(PaintResource, CompiledInPictures) {
  struct Case {
    const char* type;
    UINT id;
    int width, height;
  };
  const Case cases[] = {{"BITMAP", 529, 1, 40}, {"PNG", 425, 30, 30}, {"PNG", 424, 30, 30},  {"BITMAP", 477, 1, 102},
                        {"PNG", 385, 80, 74},   {"PNG", 421, 80, 74}, {"PNG", 368, 168, 40}, {"PNG", 498, 18, 18}};
  // Each listed picture must be found by type and id and must decode to exactly the listed size.
  for (const auto& c : cases) {
    HRSRC res = FindResource(nullptr, MAKEINTRESOURCE(c.id), c.type);
    ASSERT_NE(res, nullptr) << c.type << " " << c.id;
    CImage image;
    ASSERT_EQ(image.Load(LockResource(LoadResource(nullptr, res)), SizeofResource(nullptr, res)), S_OK) << c.id;
    EXPECT_EQ(image.GetWidth(), c.width) << c.id;
    EXPECT_EQ(image.GetHeight(), c.height) << c.id;
  }
  // The program's icon, as the tray loads it.
  HICON icon = LoadIcon(nullptr, MAKEINTRESOURCE(128));
  ASSERT_NE(icon, nullptr);
  // IconBytes yields an encoded image that Qt can decode, here 64 x 64. The handle is destroyed
  // once the check is done.
  const auto iconBytes = win::resource::IconBytes(icon);
  EXPECT_EQ(QImage::fromData(iconBytes.data(), static_cast<int>(iconBytes.size())).size(), QSize(64, 64));
  EXPECT_TRUE(DestroyIcon(icon));
  EXPECT_EQ(LoadIcon(nullptr, MAKEINTRESOURCE(129)), nullptr);
  // The close button is transparent around its white cross.
  CImage close;
  const auto bytes = win::resource::Find("PNG", 425);
  close.Load(bytes.data(), bytes.size());
  EXPECT_EQ(close.GetBPP(), 32);
  // Pixel (1, 1) near the corner has alpha 0, while the centre (15, 15) is nearly opaque.
  EXPECT_EQ(static_cast<const BYTE*>(close.GetPixelAddress(1, 1))[3], 0);
  EXPECT_GT(static_cast<const BYTE*>(close.GetPixelAddress(15, 15))[3], 200);
}

}  // namespace
