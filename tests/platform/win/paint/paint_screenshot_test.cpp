// A test window painted the way the client's windows paint (title bar, framed panel, message box,
// time-sharing chart), saved as a PNG for a person to look at, with pixel checks of its parts.
#include <gtest/gtest.h>

#include <QDir>
#include <QWidget>

#include <cmath>

#include "platform/sys/codepage.h"
#include "platform/win/detail/window_bridge.h"
#include "platform/win/gdi/CDC.h"
#include "platform/win/gdiplus/gdiplus.h"
#include "platform/win/image/CImage.h"
#include "platform/win/resource/resource.h"
#include "tests/support/recorder_window.h"

namespace {

// Converts the UTF-8 source text to GBK, the encoding every string handed to the text calls in
// this file uses.
std::string G(const char* utf8) { return sys::Utf8ToGbk(utf8); }

// Four fonts of one face, differing in height and weight. The drawing functions below select them
// into the context, so the object must outlive every call that uses that context.
struct Fonts {
  Fonts() {
    const std::string face = G("微软雅黑");
    body.CreateFont(19, 0, 0, 0, 300, 0, 0, 0, 0, 0, 0, 0, 0x20, face.c_str());
    big.CreateFont(23, 0, 0, 0, 500, 0, 0, 0, 0, 0, 0, 0, 0x20, face.c_str());
    heavy.CreateFont(30, 0, 0, 0, 1500, 0, 0, 0, 0, 0, 0, 0, 0x20, face.c_str());
    title.CreateFont(30, 0, 0, 0, 500, 0, 0, 0, 0, 0, 0, 0, 0x20, face.c_str());
  }
  CFont body, big, heavy, title;
};

// Loads a PNG from the resource store and premultiplies it in place, since Draw reads bytes as
// premultiplied. It then draws the picture at its native size with its top left at (x, y). A
// failed load returns early through ASSERT.
void DrawPicture(CDC& dc, UINT id, int x, int y) {
  CImage image;
  const auto bytes = win::resource::Find("PNG", id);
  ASSERT_EQ(image.Load(bytes.data(), bytes.size()), S_OK) << id;
  for (int yy = 0; yy < image.GetHeight(); ++yy)
    for (int xx = 0; xx < image.GetWidth(); ++xx) {
      auto* p = static_cast<BYTE*>(image.GetPixelAddress(xx, yy));
      for (int i = 0; i < 3; ++i) p[i] = static_cast<BYTE>(p[i] * p[3] / 255);
    }
  image.Draw(dc, x, y);
}

// The band bitmap's first column, stretched into every column of the band.
void DrawBand(CDC& dc, UINT bitmapId, const CRect& band) {
  CBitmap bitmap;
  ASSERT_TRUE(bitmap.LoadBitmap(bitmapId));
  CDC mem;
  mem.CreateCompatibleDC(&dc);
  CBitmap* old = mem.SelectObject(&bitmap);
  const CSize size = bitmap.GetBitmapDimension();
  for (int x = band.left; x < band.right; ++x)
    dc.StretchBlt(x, band.top, 1, band.Height(), &mem, 0, 0, 1, size.cy, SRCCOPY);
  // Puts back the memory context's original bitmap before the bitmap and the context are
  // destroyed.
  mem.SelectObject(old);
}

void TitleBar(CDC& dc, Fonts& f, int width) {
  DrawBand(dc, 477, CRect(0, 0, width, 102));
  DrawPicture(dc, 368, 20, 31);
  const UINT modules[][2] = {{385, 421}, {482, 483}, {383, 419}, {386, 422}, {384, 420}};
  // Five module pictures sit 90 pixels apart from x = 230. The first module draws the second
  // picture of its pair, the one the final pixel check reads as the checked button's face.
  for (int i = 0; i < 5; ++i) DrawPicture(dc, i == 0 ? modules[i][1] : modules[i][0], 230 + i * 90, 14);
  const UINT system[] = {425, 427, 429, 569};
  // System pictures run right to left, 30 pixels apart: i = 0 starts at width - 30, and i = 3 at
  // width - 120.
  for (int i = 0; i < 4; ++i) DrawPicture(dc, system[i], width - 30 * (i + 1), 0);
  dc.SelectObject(&f.body);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(RGB(255, 255, 255));
  const std::string name = G("霁岚学员");
  // The extent is measured with the body font selected, so it matches the text drawn next.
  const CSize ext = dc.GetTextExtent(name);
  // The name is right-aligned 20 pixels from the window's right edge.
  dc.TextOut(width - 20 - ext.cx, 51, name);
  // The picture's left edge sits 15 + 24 pixels left of the name. Its top is 12 pixels above the
  // text's middle row.
  DrawPicture(dc, 430, width - 20 - ext.cx - 15 - 24, 51 + ext.cy / 2 - 12);
}

// Draws, in order: a black fill, a grey outline, the 40-row band, the title, a slanted tag and
// three rows. A white outline is drawn last, over everything at the edge.
void FramedPanel(CDC& dc, Fonts& f, const CRect& panel) {
  CBrush outline(RGB(41, 41, 41)), white(RGB(255, 255, 255));
  dc.FillSolidRect(&panel, RGB(0, 0, 0));
  dc.FrameRect(&panel, &outline);
  const CRect band(panel.left, panel.top, panel.right, panel.top + 40);
  dc.SetBkMode(TRANSPARENT);
  dc.SelectObject(&f.body);
  DrawBand(dc, 529, band);
  dc.SetTextColor(RGB(255, 255, 255));
  CRect title(band.left + 20, band.top, band.right, band.bottom);
  dc.DrawText(G("持仓查询"), &title, 0x24);
  // The slanted tag at the band's right end, anti-aliased.
  const std::string tag = G("实时");
  // The tag is measured with the body font, so the quad's width follows the text.
  const CSize t = dc.GetTextExtent(tag);
  {
    // The Graphics lives only in this block and is gone before the plain GDI calls continue on the
    // same context.
    Gdiplus::Graphics g(dc.GetSafeHdc());
    g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    Gdiplus::SolidBrush brush(Gdiplus::Color(255, 39, 145, 222));
    const int R = panel.right, T = band.top, B = band.bottom;
    // The top edge starts t.cx + 20 left of the panel's right edge and the bottom edge t.cx + 30,
    // which slants the left side 10 pixels.
    const Gdiplus::Point quad[] = {{R - t.cx - 20, T}, {R, T}, {R, B}, {R - t.cx - 30, B}};
    g.FillPolygon(&brush, quad, 4);
  }
  // The tag starts 10 pixels in from the right edge, inside the quad, and is centred in the 40-row
  // band.
  dc.TextOut(panel.right - t.cx - 10, band.top + (40 - t.cy) / 2, tag);
  // Rows: code, name, change in the rise and fall colours, and the list's check boxes.
  struct Row {
    const char* code;
    const char* name;
    double change;
  };
  const Row rows[] = {{"600519", "贵州茅台", 1.52}, {"000001", "平安银行", -0.87}, {"601318", "中国平安", 0.0}};
  // Rows are 35 pixels apart, starting 12 below the band. Each check box is a 15 x 15 box 10
  // pixels down its row, and only the first row's box is checked.
  int y = band.bottom + 12;
  for (size_t i = 0; i < 3; ++i, y += 35) {
    CRect box(panel.left + 14, y + 10, panel.left + 29, y + 25);
    dc.DrawFrameControl(&box, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_ADJUSTRECT | DFCS_MONO | (i == 0 ? DFCS_CHECKED : 0));
    dc.SetTextColor(RGB(255, 255, 255));
    CRect cell(panel.left + 40, y, panel.left + 120, y + 35);
    dc.DrawText(rows[i].code, &cell, DT_SINGLELINE | DT_VCENTER);
    cell = CRect(panel.left + 120, y, panel.left + 220, y + 35);
    dc.DrawText(G(rows[i].name), &cell, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
    char text[32];
    // Gives "+1.52%", "-0.87%" and "+0.00%" for the three rows.
    std::snprintf(text, sizeof text, "%+.2f%%", rows[i].change);
    // The ±0.001 margins make 0.0 count as flat, drawn white. Positive changes take the first
    // colour and negative ones the second.
    dc.SetTextColor(rows[i].change > 0.001    ? RGB(152, 36, 36)
                    : rows[i].change < -0.001 ? RGB(41, 117, 173)
                                              : RGB(255, 255, 255));
    cell = CRect(panel.left + 220, y, panel.right - 20, y + 35);
    dc.DrawText(text, &cell, DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
  }
  // Drawn last, this outline covers the grey one and the band's edge column. The check at (20,
  // 200) reads it.
  dc.FrameRect(&panel, &white);
}

void MessageBox(CDC& dc, Fonts& f, const CRect& box) {
  dc.FillSolidRect(&box, RGB(255, 255, 255));
  dc.FillSolidRect(box.left, box.top, box.Width(), 35, RGB(52, 52, 52));
  dc.SelectObject(&f.body);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(RGB(255, 255, 255));
  CRect caption(box.left + 12, box.top, box.right, box.top + 35);
  dc.DrawText(G("操作提示"), &caption, 0x24);
  DrawPicture(dc, 425, box.right - 30, box.top + 2);
  dc.SetTextColor(RGB(0, 0, 0));
  // The message line is 20 rows tall and starts 40 rows below the 35-row caption band.
  CRect line(box.left, box.top + 35 + 40, box.right, box.top + 35 + 60);
  dc.DrawText(G("委托成功，请在当日委托中查看"), &line, 0x25);
  // The OK button: a filled rounded face and its caption.
  CPen face(PS_SOLID, 1, RGB(51, 88, 136));
  CBrush faceBrush(RGB(51, 88, 136));
  dc.SelectObject(&face);
  dc.SelectObject(&faceBrush);
  // Centres an 80-pixel button. For the box 420 to 720 this gives a = 420 + 110 = 530, so the
  // button spans 530 to 610 and rows 275 to 305.
  const int a = box.left + (box.Width() - 80) / 2;
  CRect ok(a, box.bottom - 50, a + 80, box.bottom - 20);
  // Filled shapes leave out their right and bottom edges, so +1 brings ok.right and ok.bottom
  // inside the face.
  dc.RoundRect(ok.left, ok.top, ok.right + 1, ok.bottom + 1, 15, 15);
  dc.SetTextColor(RGB(255, 255, 255));
  dc.DrawText(G("确定"), &ok, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  CBrush border(RGB(52, 52, 52));
  // The frame goes last, so it lies over both the band and the body's edge.
  dc.FrameRect(&box, &border);
}

// The notice pop-up's web layout: a title line and a body wrapped onto at most two lines.
void Notice(CDC& dc, Fonts& f, const CRect& box) {
  dc.FillSolidRect(&box, RGB(255, 255, 255));
  dc.FillSolidRect(box.left, box.top, box.Width(), 35, RGB(52, 52, 52));
  dc.SelectObject(&f.body);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(RGB(255, 255, 255));
  CRect caption(box.left + 12, box.top, box.right, box.top + 35);
  dc.DrawText(G("直播提醒"), &caption, 0x24);
  dc.SelectObject(&f.title);
  dc.SetTextColor(RGB(152, 36, 36));
  const std::string title = G("今晚八点：主力资金与趋势密码实战解析");
  const CSize t = dc.GetTextExtent(title);
  // The title rectangle is exactly one line of the title font high.
  CRect titleRect(box.left + 20, box.top + 35 + 20, box.right - 20, box.top + 35 + 20 + t.cy);
  dc.DrawText(title, &titleRect, 0x8031);
  dc.SelectObject(&f.body);
  dc.SetTextColor(RGB(0, 0, 0));
  const std::string body =
      G("本次直播将由资深讲师带领大家复盘本周行情，讲解如何识别主力资金的进出信号，并现场演示模拟交易的操作要点，欢迎提"
        "前进入直播间。");
  // Only the height b.cy is used: the rectangle is two lines high, so at most two wrapped lines
  // show.
  const CSize b = dc.GetTextExtent(body);
  // The body starts 6 + 20 pixels below the title line.
  const int y = box.top + 35 + t.cy + 6;
  CRect bodyRect(box.left + 20, y + 20, box.right - 20, y + 20 + 2 * b.cy);
  dc.DrawText(body, &bodyRect, 0xA014);
  CBrush border(RGB(52, 52, 52));
  dc.FrameRect(&box, &border);
}

// For the area (20, 345, 1100, 510) the plot is (80, 355, 1040, 480). That is 960 wide, so there
// is a dotted line every 120 pixels, and 125 high, so the solid lines fall at y = 355, 386, 417,
// 448 and 480.
void Chart(CDC& dc, Fonts& f, const CRect& area) {
  dc.FillSolidRect(&area, RGB(255, 255, 255));
  const CRect plot(area.left + 60, area.top + 10, area.right - 60, area.bottom - 30);
  dc.FillSolidRect(&plot, RGB(240, 240, 240));
  CPen grid(PS_SOLID, 1, RGB(162, 162, 162)), dotted(PS_DOT, 1, RGB(162, 162, 162));
  // With a transparent background the dotted pen's gaps leave the plot colour showing.
  dc.SetBkMode(TRANSPARENT);
  dc.SelectObject(&grid);
  for (int i = 0; i <= 4; ++i) {
    const int y = plot.top + plot.Height() * i / 4;
    dc.MoveTo(plot.left, y);
    dc.LineTo(plot.right, y);
  }
  dc.SelectObject(&dotted);
  for (int j = 0; j <= 8; ++j) {
    const int x = plot.left + plot.Width() * j / 8;
    dc.MoveTo(x, plot.top);
    dc.LineTo(x, plot.bottom);
  }
  // A day of prices: the filled area in alpha, the line over it.
  std::vector<POINT> pts;
  for (int i = 0; i <= 120; ++i) {
    // Two sine waves plus a slow rise. y is the plot's middle row minus v times half the plot's
    // height.
    const double v = std::sin(i / 11.0) * 0.35 + std::sin(i / 3.7) * 0.12 + i / 240.0;
    // 121 points across 960 pixels put x at every 8 pixels.
    pts.push_back(
        {plot.left + plot.Width() * i / 120, plot.top + plot.Height() / 2 - static_cast<int>(v * plot.Height() / 2)});
  }
  {
    Gdiplus::Graphics g(dc.GetSafeHdc());
    g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    Gdiplus::SolidBrush area(Gdiplus::Color(150, 33, 132, 223));
    // Each pair of neighbouring points becomes a quad reaching down to the plot's bottom, filled
    // in the alpha-150 colour.
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
      const Gdiplus::Point quad[] = {
          {pts[i].x, pts[i].y}, {pts[i + 1].x, pts[i + 1].y}, {pts[i + 1].x, plot.bottom}, {pts[i].x, plot.bottom}};
      g.FillPolygon(&area, quad, 4);
    }
  }
  // The 3-pixel red line is drawn after the fill, so it lies over it.
  CPen line(PS_SOLID, 3, RGB(255, 0, 0));
  dc.SelectObject(&line);
  dc.Polyline(pts.data(), static_cast<int>(pts.size()));
  dc.SelectObject(&f.body);
  dc.SetTextColor(RGB(0, 0, 0));
  const char* times[] = {"9:30", "10:00", "10:30", "11:00", "13:00", "13:30", "14:00", "14:30", "15:00"};
  for (int j = 0; j <= 8; ++j) {
    const int x = plot.left + plot.Width() * j / 8;
    // Each time label is 60 pixels wide, centred under its dotted line.
    CRect label(x - 30, plot.bottom + 5, x + 30, plot.bottom + 25);
    dc.DrawText(times[j], &label, DT_CENTER | DT_SINGLELINE);
  }
  dc.SelectObject(&f.heavy);
  dc.SetTextColor(RGB(255, 0, 0));
  dc.TextOut(area.left + 6, area.top + 4, "3288.16");
}

// Paints the whole window through CPaintDC into a dark-grey QImage and unbinds it. It then saves
// the image as a PNG and checks a few pixels.
TEST(PaintScreenshot, TestWindow) {
  constexpr int W = 1120, H = 520;
  vqtest::RecorderWindow window;
  QWidget widget;
  widget.resize(W, H);
  win::detail::BindWidget(window.hwnd(), &widget);
  QImage surface(W, H, QImage::Format_ARGB32_Premultiplied);
  surface.fill(qRgb(30, 30, 30));
  win::detail::SetPaintTarget(window.hwnd(), {&surface, QRect(0, 0, W, H)});
  {
    // Declared before the context, so the fonts are destroyed after it.
    Fonts fonts;
    CPaintDC dc(window.hwnd());
    TitleBar(dc, fonts, W);
    FramedPanel(dc, fonts, CRect(20, 120, 390, 330));
    MessageBox(dc, fonts, CRect(420, 125, 720, 325));
    Notice(dc, fonts, CRect(760, 125, 1060, 325));
    Chart(dc, fonts, CRect(20, 345, 1100, 510));
    // Selects stock objects so that none of the Fonts is still selected in the context when the
    // block ends.
    dc.SelectStockObject(SYSTEM_FONT);
    dc.SelectStockObject(BLACK_PEN);
    dc.SelectStockObject(WHITE_BRUSH);
  }
  win::detail::ClearPaintTarget(window.hwnd());
  win::detail::UnbindWidget(window.hwnd());
  // Creates the screenshots directory if it is missing.
  QDir().mkpath(QStringLiteral(VQ_BINARY_DIR "/screenshots"));
  EXPECT_TRUE(surface.save(QStringLiteral(VQ_BINARY_DIR "/screenshots/paint_window.png")));

  // QImage pixels are 0xAARRGGBB, so masking leaves 0xRRGGBB, with red in the high byte, unlike
  // COLORREF.
  auto px = [&](int x, int y) { return surface.pixel(x, y) & 0xFFFFFF; };
  EXPECT_EQ(px(232, 20), 0x2791DEu);              // the checked module button's face
  // (570, 145) lies in the 35-row caption band, filled with RGB(52, 52, 52).
  EXPECT_EQ(px(420 + 150, 125 + 20), 0x343434u);  // the message box band
  EXPECT_EQ(px(421, 250), 0xFFFFFFu);             // its white body
  // x = 20 is the panel's left column, where the white outline drawn last lands.
  EXPECT_EQ(px(20, 200), 0xFFFFFFu);              // the panel's white outline over the band bitmap
  // x = 25 is left of the check boxes, which start at 34, and y = 200 is below the band, so only
  // the black fill shows.
  EXPECT_EQ(px(25, 200), 0x000000u);              // the panel's black background
}

}  // namespace
