// The two small pieces the kit added below itself: PNG resources prepared for alpha drawing, and
// the web-only shell open.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include "comm/util/ImageUtil.h"
#include "platform/win/resource/resource.h"
#include "platform/win/shell_execute.h"

namespace {

// The test builds a 2 x 1 PNG in memory and registers it as PNG resource 9201. The static buffer
// outlives the test, so the registered bytes stay valid.
TEST(PngResource, LoadsByIdAndPremultipliesEveryPixel) {
  static QByteArray bytes;
  QImage image(2, 1, QImage::Format_ARGB32);
  image.setPixelColor(0, 0, QColor(200, 100, 51, 128));
  image.setPixelColor(1, 0, QColor(255, 255, 255, 0));
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  win::resource::Register("PNG", 9201, bytes.constData(), static_cast<size_t>(bytes.size()));

  CImage picture;
  ASSERT_EQ(LoadPngResource(picture, 9201), 1);
  ASSERT_EQ(picture.GetBPP(), 32);
  PremultiplyAlpha(picture);
  const auto* p = static_cast<const BYTE*>(picture.GetPixelAddress(0, 0));
  // With alpha 128: 51 x 128 / 255 = 25, 100 x 128 / 255 = 50 and 200 x 128 / 255 = 100. The fully
  // transparent pixel becomes all zero.
  EXPECT_EQ(p[0], 51 * 128 / 255);  // blue, green, red: value x alpha / 255, rounded down
  EXPECT_EQ(p[1], 100 * 128 / 255);
  EXPECT_EQ(p[2], 200 * 128 / 255);
  EXPECT_EQ(p[3], 128);
  EXPECT_EQ(p[4], 0);
  EXPECT_EQ(p[6], 0);
  EXPECT_EQ(LoadPngResource(picture, 9299), 0);  // missing: 0 and an empty picture
  EXPECT_TRUE(picture.IsNull());
  PremultiplyAlpha(picture);  // nothing to do, nothing breaks
}

// The opener logs each address it gets and answers with the answer field. This lets a test make
// the browser launch fail.
class ShellOpen : public ::testing::Test {
 protected:
  void SetUp() override {
    win::SetBrowserOpener([this](const std::string& url) {
      opened.push_back(url);
      return answer;
    });
  }
  void TearDown() override { win::SetBrowserOpener(nullptr); }
  std::uintptr_t Open(const char* file, const char* params = nullptr, const char* op = "open") {
    // Show mode 5 is passed. A result above 32 means the address was opened; 2 means it was
    // refused and 31 that the opener failed.
    return reinterpret_cast<std::uintptr_t>(ShellExecuteA(nullptr, op, file, params, nullptr, 5));
  }
  std::vector<std::string> opened;
  bool answer = true;
};

TEST_F(ShellOpen, OpensOnlyWebAddresses) {
  EXPECT_GT(Open("https://example.org/a?b=c"), 32u);
  EXPECT_GT(Open("http://127.0.0.1:8080/"), 32u);
  // Refused are non-web schemes, a missing host, and whitespace or a control character in the
  // address. A non-open verb is refused too.
  for (const char* refused : {"file:///etc/passwd", "/bin/sh", "ftp://example.org", "https://", "http://a b",
                              "http://a\nb", "mailto:x@example.org", ""})
    EXPECT_EQ(Open(refused), 2u) << refused;
  EXPECT_EQ(Open("https://example.org/", nullptr, "print"), 2u);
  EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/a?b=c", "http://127.0.0.1:8080/"}));
}

TEST_F(ShellOpen, ABrowserProgramOpensItsAddressInTheDefaultBrowser) {
  // For a browser program, the parameters are treated as the address. A web address opens in the
  // default browser, and anything else is refused.
  EXPECT_GT(Open("iexplore.exe", "https://example.org/usercenter"), 32u);
  EXPECT_EQ(Open("iexplore.exe", "-k file:///etc"), 2u);
  EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/usercenter"});
  answer = false;  // the browser did not start
  EXPECT_EQ(Open("https://example.org/"), 31u);
}

}  // namespace
