// Fonts, face mapping, enumeration and DrawText, checked by measured rectangles and ink bounds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sys/codepage.h"
#include "platform/win/gdi/CDC.h"
#include "platform/win/gdi/detail/gdi_state.h"
#include "tests/platform/win/paint/paint_fixture.h"

namespace {

// Background colour handed to InkBounds; pixels that differ from it are counted as ink.
constexpr COLORREF kWhite = RGB(255, 255, 255);
// CreateFont and the text calls take GBK bytes, so the UTF-8 face names are converted once here.
const std::string kYaHei = sys::Utf8ToGbk("微软雅黑");
const std::string kSimSun = sys::Utf8ToGbk("宋体");

class PaintText : public ::testing::Test {
 protected:
  // Every test starts on a 240 by 120 surface with a 19-pixel face selected and a transparent
  // background; the expected heights below are multiples of that 19-pixel cell (29 = 10 + 19, 38 =
  // 2 × 19, 57 = 3 × 19).
  PaintText() : s(240, 120) {
    font.CreateFont(19, 0, 0, 0, 300, 0, 0, 0, 0, 0, 0, 0, 0x20, kYaHei.c_str());
    s.dc.SelectObject(&font);
    s.dc.SetBkMode(TRANSPARENT);
  }
  // DT_CALCRECT makes DrawText measure instead of draw and write the needed rectangle back into r;
  // r is a copy, so the caller's rectangle stays as it was.
  CRect Calc(const std::string& text, CRect r, UINT format) {
    s.dc.DrawText(text, &r, format | DT_CALCRECT);
    return r;
  }
  CFont font;
  vqtest::MemSurface s;
};

TEST_F(PaintText, PositiveHeightIsTheCellHeight) {
  // The skin's heights: the cell is exactly what was asked for, for either face.
  for (const int h : {13, 14, 17, 18, 19, 23, 25, 28, 30, 35, 40}) {
    for (const auto& face : {kYaHei, kSimSun}) {
      CFont f;
      f.CreateFont(h, 0, 0, 0, 500, 0, 0, 0, 0, 0, 0, 0, 0x20, face.c_str());
      CFont* old = s.dc.SelectObject(&f);
      TEXTMETRIC tm;
      ASSERT_TRUE(s.dc.GetTextMetrics(&tm));
      EXPECT_EQ(tm.tmHeight, h);
      EXPECT_EQ(tm.tmAscent + tm.tmDescent, h);
      EXPECT_GT(tm.tmAscent, tm.tmDescent);
      // "Ky" has both an ascender and a descender, yet its extent is still exactly the cell
      // height.
      EXPECT_EQ(s.dc.GetTextExtent("Ky").cy, h);
      s.dc.SelectObject(old);
    }
  }
  CFont em;
  // A negative height asks for the character height rather than the cell, so the cell is 14 plus
  // the internal leading, and subtracting the leading gives 14 back.
  em.CreateFont(-14, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, kSimSun.c_str());
  s.dc.SelectObject(&em);
  TEXTMETRIC tm;
  s.dc.GetTextMetrics(&tm);
  EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 14);
}

TEST_F(PaintText, WindowsFacesMapToInstalledCjkFamilies) {
  EXPECT_EQ(win::gdi::MapFaceName(QString::fromUtf8("微软雅黑")), QStringLiteral("Noto Sans CJK SC"));
  EXPECT_EQ(win::gdi::MapFaceName(QString::fromUtf8("宋体")), QStringLiteral("Noto Serif CJK SC"));
  EXPECT_EQ(win::gdi::MapFaceName(QStringLiteral("No Such Face")), QStringLiteral("Noto Sans CJK SC"));
  // Chinese text is measured with real glyphs: two ideographs are about two em wide.
  const CSize ext = s.dc.GetTextExtent(sys::Utf8ToGbk("中文"));
  EXPECT_GE(ext.cx, 24);
  EXPECT_LE(ext.cx, 32);
}

// lParam carries the vector of names; the LOGFONT pointer is read as ENUMLOGFONTEX to reach the
// full name, and returning 1 lets the enumeration go on.
int CollectNames(const LOGFONT* lf, const TEXTMETRIC*, DWORD, LPARAM lParam) {
  reinterpret_cast<std::vector<std::string>*>(lParam)->push_back(
      reinterpret_cast<const ENUMLOGFONTEX*>(lf)->elfFullName);
  return 1;
}

TEST_F(PaintText, EnumerationLetsTheSkinChooseYaHei) {
  std::vector<std::string> names;
  LOGFONT filter;
  filter.lfCharSet = DEFAULT_CHARSET;
  HDC screen = GetDC(nullptr);
  EnumFontFamiliesEx(screen, &filter, CollectNames, reinterpret_cast<LPARAM>(&names), 0);
  ReleaseDC(nullptr, screen);
  // The skin's rule: "微软雅黑" found after the first character of some name (the "@" family).
  bool yahei = false;
  // find() > 0 rejects a name that begins with the face, so only a name with something before the
  // face (such as the "@" form) counts.
  for (const auto& n : names) yahei = yahei || (n.find(kYaHei) != std::string::npos && n.find(kYaHei) > 0);
  EXPECT_TRUE(yahei);
  EXPECT_NE(std::find(names.begin(), names.end(), "Noto Sans CJK SC"), names.end());

  int calls = 0;
  // A null DC still reaches the callback: calls must come out as exactly 1.
  EnumFontFamiliesEx(
      nullptr, &filter,
      [](const LOGFONT*, const TEXTMETRIC*, DWORD, LPARAM p) {
        ++*reinterpret_cast<int*>(p);
        return 0;
      },
      reinterpret_cast<LPARAM>(&calls), 0);
  EXPECT_EQ(calls, 1);  // a zero answer stops the enumeration
}

TEST_F(PaintText, CalcRectMeasuresLines) {
  const CSize ext = s.dc.GetTextExtent("Hello");
  // Bottom is 29 = top 10 + the 19-pixel cell; right is the left edge plus the extent of "Hello".
  EXPECT_EQ(Calc("Hello", CRect(10, 10, 200, 50), DT_SINGLELINE), CRect(10, 10, 10 + ext.cx, 29));

  // Chinese text wraps between characters; every line fits, lines step by the cell height.
  const std::string para = sys::Utf8ToGbk("模拟交易的委托成功之后可以在当日委托中查看与撤销");
  // The bottom starts at 0, and DT_CALCRECT moves it down to cover every wrapped line.
  const CRect wrapped = Calc(para, CRect(0, 0, 100, 0), DT_WORDBREAK);
  EXPECT_LE(wrapped.Width(), 100);
  EXPECT_GE(wrapped.Height(), 19 * 3);
  EXPECT_EQ(wrapped.Height() % 19, 0);

  // Words break at spaces; a word wider than the box breaks between its characters.
  EXPECT_EQ(Calc("aaa bbb", CRect(0, 0, s.dc.GetTextExtent("aaa b").cx, 0), DT_WORDBREAK).Height(), 38);
  // Five letters fit, so the ten-letter word breaks into two lines, also 38.
  EXPECT_EQ(Calc("abcdefghij", CRect(0, 0, s.dc.GetTextExtent("abcde").cx, 0), DT_WORDBREAK).Height(), 38);
  // Explicit line breaks count without DT_WORDBREAK; a single line ignores them.
  EXPECT_EQ(Calc("a\r\nb\nc", CRect(0, 0, 100, 0), 0).Height(), 57);
  EXPECT_EQ(Calc("a\r\nb\nc", CRect(0, 0, 100, 0), DT_SINGLELINE).Height(), 19);
}

TEST_F(PaintText, PrefixesAndEllipses) {
  // A single "&" is a prefix mark and is not measured; DT_NOPREFIX measures it; "&&" is measured
  // as one ampersand.
  EXPECT_EQ(Calc("&File", CRect(0, 0, 200, 0), DT_SINGLELINE).Width(), s.dc.GetTextExtent("File").cx);
  EXPECT_EQ(Calc("&File", CRect(0, 0, 200, 0), DT_SINGLELINE | DT_NOPREFIX).Width(), s.dc.GetTextExtent("&File").cx);
  EXPECT_EQ(Calc("a&&b", CRect(0, 0, 200, 0), DT_SINGLELINE).Width(), s.dc.GetTextExtent("a&b").cx);

  const std::string longText(60, 'x');
  // Sixty x's are far wider than 80 pixels; the ellipsis version reports a trimmed width that must
  // stay within the box.
  const CRect cut = Calc(longText, CRect(0, 0, 80, 20), DT_SINGLELINE | DT_END_ELLIPSIS);
  EXPECT_LE(cut.Width(), 80);
  EXPECT_GT(cut.Width(), 60);

  // The notice body: words wrapped, only the lines that fit, the last one ended with "...".
  const std::string body = sys::Utf8ToGbk(std::string(20, ' ') +
                                          "课程提醒：今晚八点的直播课即将开始，请提前进入直播间准备好学习资料和笔记本");
  // The box is 19 × 2 + 7 = 45 high, room for two whole lines but not a third, so the measured
  // height is 38.
  const CRect notice = Calc(body, CRect(0, 0, 120, 19 * 2 + 7), 0xA014);
  EXPECT_EQ(notice.Height(), 38);
  EXPECT_LE(notice.Width(), 120);
}

TEST_F(PaintText, AlignmentPlacesTheInk) {
  const COLORREF ink = RGB(0, 0, 0);
  s.dc.SetTextColor(ink);
  CRect r(0, 0, 240, 40);
  s.dc.DrawText("Centre", &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  const CRect c = s.InkBounds(kWhite, 240, 120);
  // Left margin c.left and right margin 240 - c.right may differ by at most 3 pixels.
  EXPECT_LE(std::abs(c.left - (240 - c.right)), 3);
  // A 19-pixel cell centred in 40 lies from (40 - 19) / 2 = 10 to 29, and the ink must stay inside
  // it.
  EXPECT_GE(c.top, (40 - 19) / 2);
  EXPECT_LE(c.bottom, (40 - 19) / 2 + 19);

  // A surface only 40 high, so bottom alignment is checked against the surface's own lower edge.
  vqtest::MemSurface right(240, 40);
  right.dc.SelectObject(&font);
  CRect rr(0, 0, 240, 40);
  right.dc.DrawText("Right", &rr, DT_RIGHT | DT_BOTTOM | DT_SINGLELINE);
  const CRect rb = right.InkBounds(kWhite, 240, 40);
  EXPECT_LE(rb.right, 240);
  // Right-aligned ink ends within the last four columns; the cell begins at 40 - 19 = 21, and no
  // ink may be above it.
  EXPECT_GE(rb.right, 236);
  EXPECT_GE(rb.top, 40 - 19);
}

TEST_F(PaintText, TextIsClippedToItsRectangleAndOpaqueModeFillsTheCell) {
  CRect r(20, 20, 60, 40);
  // Forty W's overflow the 40-pixel box, and without DT_NOCLIP the ink must stay between x 20 and
  // 60.
  s.dc.DrawText(std::string(40, 'W'), &r, DT_CENTER | DT_SINGLELINE);
  const CRect ink = s.InkBounds(kWhite, 240, 120);
  EXPECT_GE(ink.left, 20);
  EXPECT_LE(ink.right, 60);

  vqtest::MemSurface o(100, 30);
  o.dc.SelectObject(&font);
  // In opaque mode the text cell is filled with the background colour: (0,0) is green, while a
  // pixel just past the extent of "ab" stays white.
  o.dc.SetBkMode(OPAQUE);
  o.dc.SetBkColor(RGB(0, 255, 0));
  o.dc.TextOut(0, 0, "ab");
  EXPECT_EQ(o.At(0, 0), RGB(0, 255, 0));
  EXPECT_EQ(o.At(o.dc.GetTextExtent("ab").cx + 1, 0), kWhite);
}

}  // namespace
