// The skin (face choice, fonts, colour slots, brushes, pens) and the framed panel's painting.
#include <gtest/gtest.h>

#include <memory>

#include "tests/ui/ui_test_support.h"
#include "ui/CFrameDlg.h"
#include "ui/MeasureText.h"
#include "ui/SkinResources.h"

namespace {

using uitest::Qc;

// One case pairs the installed family names with the face ChooseSkinFace must pick from them.
struct FaceCase {
  std::vector<std::string> names;
  const char* face;
};

TEST(Skin, FaceIsYaHeiOnlyWhenANameHoldsItAfterItsFirstCharacter) {
  // The YaHei face is chosen only when a name carries it from the second character on, as with "@"
  // or "x" in front. A bare name, one with trailing text, or an empty list gives the fallback
  // face.
  const FaceCase cases[] = {
      {{"Arial", "@微软雅黑", "微软雅黑"}, "微软雅黑"},
      {{"微软雅黑"}, "宋体"},  // only at the start of a name
      {{"微软雅黑 Light", "微软雅黑"}, "宋体"},
      {{"Noto Sans", "x微软雅黑"}, "微软雅黑"},
      {{"Arial", "宋体", "@宋体"}, "宋体"},
      {{}, "宋体"},
  };
  for (const FaceCase& c : cases) EXPECT_EQ(ChooseSkinFace(c.names), c.face) << c.names.size();
}

TEST(Skin, InstalledCjkFontsGiveYaHeiAndTheFamilyListIsKept) {
  // The environment built the skin from the machine's fonts (Noto Sans CJK stands in for YaHei).
  ASSERT_FALSE(FontFaceNames.empty());
  LOGFONT lf;
  // Font 1 under the YaHei face has height 19, matching kFontRows[1].
  ASSERT_GT(g_skin.fonts[1].GetLogFont(&lf), 0);
  EXPECT_STREQ(lf.lfFaceName, "微软雅黑");
  EXPECT_EQ(lf.lfHeight, 19);
}

struct FontRow {
  int simSun, yaHei, weight;
  BYTE underline;
};
// Each font slot gives its height under each face, its weight, and whether it is underlined. Only
// slot 2 is underlined, and only slot 7 keeps the same height, 19, under both faces.
constexpr FontRow kFontRows[kSkinFontCount] = {{13, 17, 300, 0}, {14, 19, 300, 0}, {17, 19, 300, 1},  {18, 23, 500, 0},
                                               {35, 40, 500, 0}, {28, 30, 500, 0}, {25, 30, 1500, 0}, {19, 19, 700, 0}};

TEST(Skin, FontsTakeTheHeightsOfTheirFace) {
  for (const char* face : {"宋体", "微软雅黑"}) {
    // Each face is built into a local SkinResources, so the shared g_skin stays as the environment
    // built it.
    SkinResources skin;
    BuildSkin(skin, face);
    const bool yaHei = std::string(face) == "微软雅黑";
    for (int i = 0; i < kSkinFontCount; ++i) {
      LOGFONT lf;
      ASSERT_GT(skin.fonts[i].GetLogFont(&lf), 0) << i;
      EXPECT_EQ(lf.lfHeight, yaHei ? kFontRows[i].yaHei : kFontRows[i].simSun) << face << " font " << i;
      EXPECT_EQ(lf.lfWeight, kFontRows[i].weight) << i;
      EXPECT_EQ(lf.lfUnderline, kFontRows[i].underline) << i;
      EXPECT_EQ(lf.lfItalic, 0);
      EXPECT_EQ(lf.lfWidth, 0);
      EXPECT_EQ(lf.lfCharSet, ANSI_CHARSET);
      EXPECT_EQ(lf.lfPitchAndFamily, FF_SWISS);
      EXPECT_STREQ(lf.lfFaceName, face);
    }
  }
}

// What a brush or a pen paints, read back from a small surface.
COLORREF BrushPaint(CBrush& brush) {
  // The surface is prefilled with RGB(1, 2, 3), so a brush that paints nothing reads back as that
  // value rather than a match; pixel (1, 1) lies inside the filled 4×4 square.
  uitest::Surface s(4, 4, RGB(1, 2, 3));
  RECT r{0, 0, 4, 4};
  FillRect(s.hdc(), &r, brush);
  return s.At(1, 1);
}
COLORREF PenPaint(CPen& pen) {
  uitest::Surface s(8, 4, RGB(1, 2, 3));
  s.dc().SelectObject(&pen);
  // Draws a horizontal line along row 1; pixel (3, 1) is well inside it, away from the end point
  // that LineTo leaves out.
  s.dc().MoveTo(0, 1);
  s.dc().LineTo(8, 1);
  // Selecting the stock pen takes the test's pen out of the context before the surface goes away.
  s.dc().SelectStockObject(BLACK_PEN);
  return s.At(3, 1);
}

TEST(Skin, ColourSlotsBrushesPensAndMargin) {
  const std::pair<int, COLORREF> kSlots[] = {
      {0, RGB(84, 149, 171)}, {2, RGB(41, 117, 173)},   {3, RGB(255, 255, 255)},  {5, RGB(152, 36, 36)},
      {6, RGB(0, 0, 0)},      {19, RGB(39, 145, 222)},  {23, RGB(205, 104, 48)},  {30, RGB(102, 102, 102)},
      {32, RGB(255, 242, 0)}, {34, RGB(162, 162, 162)}, {35, RGB(162, 162, 162)}, {36, RGB(96, 96, 96)}};
  for (auto [slot, rgb] : kSlots) EXPECT_EQ(g_skin.colors[slot], rgb) << "slot " << slot;
  // Brushes 0 to 4 paint colour slots 0, 12, 14, 15 and 22, and brushes 5 to 7 paint fixed
  // colours.
  const COLORREF brushes[kSkinBrushCount] = {g_skin.colors[0],   g_skin.colors[12], g_skin.colors[14],
                                             g_skin.colors[15],  g_skin.colors[22], RGB(41, 41, 41),
                                             RGB(255, 255, 255), RGB(218, 218, 218)};
  for (int i = 0; i < kSkinBrushCount; ++i) EXPECT_EQ(BrushPaint(g_skin.brushes[i]), brushes[i]) << "brush " << i;
  const COLORREF pens[kSkinPenCount] = {RGB(152, 36, 36), RGB(58, 58, 58), RGB(193, 193, 193)};
  for (int i = 0; i < kSkinPenCount; ++i) EXPECT_EQ(PenPaint(g_skin.pens[i]), pens[i]) << "pen " << i;
  EXPECT_EQ(g_skin.margin, 15);
}

// A panel that records what the frame hands it and marks its content.
class TestPanel : public CFrameDlg {
 public:
  explicit TestPanel(const FrameStyle& style) : CFrameDlg(style) {}
  // Keeps the rectangle, text colour and background mode the frame has set when it calls
  // DrawContent. It then paints a 20×20 green square 30 pixels in and 10 below the band, which the
  // tests look for.
  void DrawContent(int left, int top, int right, int bottom) override {
    content = CRect(left, top, right, bottom);
    textColor = MemDc()->GetTextColor();
    bkMode = MemDc()->GetBkMode();
    MemDc()->FillSolidRect(left + 30, top + Style().bandHeight + 10, 20, 20, RGB(0, 200, 0));
  }
  CRect content;
  COLORREF textColor = 0;
  int bkMode = 0;
};

class FramedPanel : public uitest::Host {
 protected:
  // Reads style, title and tag when called, so each test sets them first; the panel goes at (10,
  // 10) in the host with the given size.
  void Make(int w = 400, int h = 200) {
    panel = std::make_unique<TestPanel>(style);
    panel->m_strTitle = title;
    panel->m_strTag = tag;
    ASSERT_TRUE(panel->Create(389, &host));
    panel->MoveWindow(10, 10, w, h);
    panel->ShowWindow(SW_SHOW);
  }
  QImage Paint() { return wintest::Grab(*panel); }
  FrameStyle style;
  std::string title, tag;
  std::unique_ptr<TestPanel> panel;
};

TEST_F(FramedPanel, BandTakesTheBitmapsColumnAndTheOutlineTurnsWhite) {
  title = "当前行情";
  style.showTag = false;
  Make();
  const QImage img = Paint();
  CBitmap band;
  ASSERT_TRUE(band.LoadBitmap(529));
  CDC src;
  src.CreateCompatibleDC(nullptr);
  CBitmap* old = src.SelectObject(&band);
  // On rows 1, 7, ..., 37 of the band, columns 250 and 350 both show column 0 of bitmap 529, so
  // that column fills the band to the right of the title.
  for (int y = 1; y < 39; y += 6) {
    // Any column right of the title shows the bitmap's first column.
    EXPECT_EQ(img.pixelColor(350, y), Qc(src.GetPixel(0, y))) << y;
    EXPECT_EQ(img.pixelColor(250, y), Qc(src.GetPixel(0, y))) << y;
  }
  src.SelectObject(old);
  EXPECT_EQ(img.pixelColor(0, 100), QColor(255, 255, 255));  // white outline over everything
  EXPECT_EQ(img.pixelColor(399, 5), QColor(255, 255, 255));
  EXPECT_EQ(img.pixelColor(200, 100), QColor(0, 0, 0));  // background slot 6
  EXPECT_EQ(img.pixelColor(40, 60), QColor(0, 200, 0));  // the panel's own content
  // The content spans the whole 400×200 client with the band included, and the band is the top 40
  // rows.
  EXPECT_EQ(panel->content, CRect(0, 0, 400, 200));
  EXPECT_EQ(panel->m_rcBand, CRect(0, 0, 400, 40));
  EXPECT_EQ(panel->bkMode, TRANSPARENT);
  EXPECT_EQ(panel->textColor, g_skin.colors[3]);
}

TEST_F(FramedPanel, FlatBandKeepsTheDarkOutlineAndTheTitleStartsTwentyPixelsIn) {
  style.bandBitmap = 0;
  style.band = RGB(115, 115, 115);
  style.title = RGB(255, 255, 0);
  title = "训练班排行榜";
  style.showTag = false;
  Make();
  const QImage img = Paint();
  // Without a band bitmap, the left and bottom edges keep the RGB(41, 41, 41) outline, and the
  // band takes style.band.
  EXPECT_EQ(img.pixelColor(0, 100), QColor(41, 41, 41));
  EXPECT_EQ(img.pixelColor(200, 199), QColor(41, 41, 41));
  EXPECT_EQ(img.pixelColor(300, 20), QColor(115, 115, 115));
  int firstInk = -1, top = 99, bottom = -1;
  // Scans columns left to right for the first yellow title pixel (red above 150 and blue below 60,
  // which the grey band fails). The break leaves only the row loop, and firstInk >= 0 then stops
  // the column loop.
  for (int x = 1; x < 200 && firstInk < 0; ++x)
    for (int y = 1; y < 39; ++y)
      if (img.pixelColor(x, y).blue() < 60 && img.pixelColor(x, y).red() > 150) {
        firstInk = x;
        break;
      }
  for (int y = 1; y < 39; ++y)
    for (int x = 20; x < 200; ++x)
      if (img.pixelColor(x, y).blue() < 60 && img.pixelColor(x, y).red() > 150) {
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  // The title rectangle begins 20 pixels in, and up to 4 more allows a few blank pixels before the
  // first glyph's ink.
  EXPECT_GE(firstInk, 20);
  EXPECT_LE(firstInk, 24);
  // Vertically centred in the 40-pixel band.
  EXPECT_NEAR((top + bottom) / 2.0, 19.5, 3.0);
}

TEST_F(FramedPanel, CentredTitleFormatCentresItRightOfTheTwentyPixels) {
  style.bandBitmap = 0;
  style.title = RGB(255, 255, 0);
  title = "操盘统计";
  style.showTag = false;
  style.titleFormat = DT_SINGLELINE | DT_VCENTER | DT_CENTER;
  Make();
  const QImage img = Paint();
  int left = 999, right = -1;
  for (int y = 1; y < 39; ++y)
    for (int x = 1; x < 399; ++x)
      if (img.pixelColor(x, y).red() > 150 && img.pixelColor(x, y).blue() < 60) {
        left = std::min(left, x);
        right = std::max(right, x);
      }
  ASSERT_LT(left, right);
  // With the title rectangle running from 20 to the right edge at 400, DT_CENTER puts the ink's
  // middle near 210.
  EXPECT_NEAR((left + right) / 2.0, (20 + 400) / 2.0, 3.0);
}

TEST_F(FramedPanel, EmptyTagIsSeventyWideAtTheTopAndEightyAtTheBottom) {
  style.bandBitmap = 0;
  style.tag = RGB(255, 0, 0);
  Make(400, 120);
  const QImage img = Paint();
  // The tag's top edge starts at R - 70 and its slant reaches R - 80 at the band's bottom. So at
  // row 37, x = R - 75 is inside and R - 84 is outside, while at row 2, R - 75 is still left of
  // the tag.
  const int R = 400;
  EXPECT_EQ(img.pixelColor(R - 60, 2), QColor(255, 0, 0));
  EXPECT_EQ(img.pixelColor(R - 3, 20), QColor(255, 0, 0));
  EXPECT_EQ(img.pixelColor(R - 75, 2), QColor(0, 0, 0));     // left of the top edge (R - 70)
  EXPECT_EQ(img.pixelColor(R - 75, 37), QColor(255, 0, 0));  // the slant reaches R - 80 at the bottom
  EXPECT_EQ(img.pixelColor(R - 84, 37), QColor(0, 0, 0));
  EXPECT_EQ(img.pixelColor(R - 60, 45), QColor(0, 0, 0));  // nothing below the band
}

TEST_F(FramedPanel, TagTextSitsTenPixelsFromTheRightOfItsWidth) {
  style.bandBitmap = 0;
  style.tag = RGB(200, 0, 0);
  style.tagText = RGB(255, 255, 255);
  tag = "WWWW";
  Make(400, 120);
  const QImage img = Paint();
  // The text must fall within [R - w - 10, R - 10]; the white text is told apart from the red tag
  // by green above 150.
  const int w = MeasureText(g_skin.fonts[1], "WWWW").cx;
  const int R = 400;
  int first = -1, last = -1;
  for (int x = R - w - 40; x < R; ++x)
    for (int y = 1; y < 39; ++y)
      if (img.pixelColor(x, y).green() > 150) {
        if (first < 0) first = x;
        last = x;
      }
  EXPECT_GE(first, R - w - 10);
  EXPECT_LE(last, R - 10);
  // The red fill already shows 15 pixels left of the text's width, so the tag is wider than its
  // text.
  EXPECT_EQ(img.pixelColor(R - w - 15, 2), QColor(200, 0, 0));
}

}  // namespace
