// Painting into windows: the paint target with the pixels beneath, the update rectangle,
// contexts outside a paint and window regions.
#include <gtest/gtest.h>

#include <QWidget>

#include <algorithm>
#include <functional>

#include "platform/win/detail/window_bridge.h"
#include "platform/win/gdi/CDC.h"
#include "tests/support/recorder_window.h"

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);

class PaintWindow : public ::testing::Test {
 protected:
  PaintWindow() {
    widget.resize(80, 60);
    win::detail::BindWidget(window.hwnd(), &widget);
  }
  ~PaintWindow() override { win::detail::UnbindWidget(window.hwnd()); }
  vqtest::RecorderWindow window;
  QWidget widget;
};

TEST_F(PaintWindow, PaintDrawsIntoTheTargetOverThePixelsBeneath) {
  QImage surface(80, 60, QImage::Format_ARGB32_Premultiplied);
  surface.fill(qRgb(10, 20, 30));  // what the parent left there
  win::detail::SetPaintTarget(window.hwnd(), {&surface, QRect(10, 10, 40, 30)});
  {
    CPaintDC dc(window.hwnd());
    EXPECT_EQ(CRect(dc.m_ps.rcPaint), CRect(10, 10, 50, 40));
    EXPECT_EQ(dc.GetPixel(20, 20), RGB(10, 20, 30));
    dc.FillSolidRect(0, 0, 80, 60, kRed);  // limited to the update rectangle
    dc.SetPixel(49, 39, RGB(1, 2, 3));
  }
  win::detail::ClearPaintTarget(window.hwnd());
  EXPECT_EQ(surface.pixel(10, 10), qRgb(255, 0, 0));
  EXPECT_EQ(surface.pixel(48, 38), qRgb(255, 0, 0));
  EXPECT_EQ(surface.pixel(49, 39), qRgb(1, 2, 3));
  EXPECT_EQ(surface.pixel(50, 40), qRgb(10, 20, 30));
  EXPECT_EQ(surface.pixel(9, 9), qRgb(10, 20, 30));
}

TEST_F(PaintWindow, BeginPaintWithoutAPaintDrawsNowhere) {
  PAINTSTRUCT ps;
  HDC hdc = BeginPaint(window.hwnd(), &ps);
  ASSERT_NE(hdc, nullptr);
  EXPECT_TRUE(CRect(ps.rcPaint).IsRectEmpty());
  EXPECT_EQ(SetPixel(hdc, 1, 1, kRed), CLR_INVALID);
  EndPaint(window.hwnd(), &ps);
}

TEST_F(PaintWindow, ClientContextOutsideAPaintKeepsWhatItDrew) {
  {
    CClientDC dc(window.hwnd());
    dc.FillSolidRect(0, 0, 5, 5, kRed);
    CRect box;
    dc.GetClipBox(&box);
    EXPECT_EQ(box, CRect(0, 0, 80, 60));
  }
  CClientDC again(window.hwnd());
  EXPECT_EQ(again.GetPixel(4, 4), kRed);
  EXPECT_EQ(GetDC(reinterpret_cast<HWND>(0x7fffffff)), nullptr);  // no such window
}

TEST_F(PaintWindow, WindowRegionShapesTheWidget) {
  HRGN rgn = CreateRoundRectRgn(0, 0, 80, 60, 10, 10);
  EXPECT_EQ(SetWindowRgn(window.hwnd(), rgn, TRUE), 1);
  EXPECT_EQ(GetObjectType(rgn), 0u);  // the window owns and freed the handle
  EXPECT_FALSE(widget.mask().isEmpty());
  EXPECT_FALSE(widget.mask().contains(QPoint(0, 0)));
  EXPECT_TRUE(widget.mask().contains(QPoint(40, 30)));
  CRgn copy;
  copy.CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetWindowRgn(window.hwnd(), copy), COMPLEXREGION);
  EXPECT_FALSE(copy.PtInRegion(0, 0));
  SetWindowRgn(window.hwnd(), nullptr, TRUE);
  EXPECT_TRUE(widget.mask().isEmpty());
  EXPECT_EQ(GetWindowRgn(window.hwnd(), copy), ERROR);
}

TEST_F(PaintWindow, HooksLendContextsBrushesAndFontsToTheWindowLayer) {
  const auto& hooks = win::detail::GetPaintingHooks();
  ASSERT_NE(hooks.beginPaintDc, nullptr);
  EXPECT_EQ(hooks.beginPaintDc(window.hwnd()), nullptr);  // no paint in progress
  QImage surface(80, 60, QImage::Format_ARGB32_Premultiplied);
  surface.fill(qRgb(0, 0, 0));
  win::detail::SetPaintTarget(window.hwnd(), {&surface, QRect(0, 0, 10, 10)});
  HDC erase = hooks.beginPaintDc(window.hwnd());
  CDC* dc = hooks.dcFromHandle(erase);
  ASSERT_NE(dc, nullptr);
  dc->FillSolidRect(0, 0, 80, 60, kRed);  // the erase covers the update rectangle only
  hooks.endPaintDc(window.hwnd(), erase);
  win::detail::ClearPaintTarget(window.hwnd());
  EXPECT_EQ(surface.pixel(9, 9), qRgb(255, 0, 0));
  EXPECT_EQ(surface.pixel(10, 10), qRgb(0, 0, 0));

  HDC color = hooks.beginColorDc(window.hwnd());
  SetTextColor(color, RGB(1, 2, 3));
  SetBkMode(color, TRANSPARENT);
  COLORREF text = 0, back = 0;
  bool transparent = false;
  hooks.endColorDc(color, &text, &back, &transparent);
  EXPECT_EQ(text, RGB(1, 2, 3));
  EXPECT_TRUE(transparent);

  CBrush brush(RGB(4, 5, 6));
  COLORREF bc = 0;
  EXPECT_TRUE(hooks.brushColor(brush, &bc));
  EXPECT_EQ(bc, RGB(4, 5, 6));
  EXPECT_FALSE(hooks.brushColor(static_cast<HBRUSH>(GetStockObject(NULL_BRUSH)), &bc));

  CFont font;
  font.CreateFont(19, 0, 0, 0, 700, 0, 1, 0, 0, 0, 0, 0, 0x20, "Arial");
  QFont q;
  ASSERT_TRUE(hooks.fontOf(font, &q));
  EXPECT_TRUE(q.underline());
  EXPECT_EQ(q.weight(), QFont::Bold);
}

// What lies beneath a paint is put into its surface only where the paint may see it: not under an
// opaque cover that comes first (a double buffer's clear, a fill, a copy of a whole picture), and
// everywhere an operation reads or blends before covering. The window layer's filler records what
// it was asked for.
TEST_F(PaintWindow, WhatLiesBeneathIsPutInOnlyWhereThePaintMaySeeIt) {
  const QRect update(10, 10, 40, 30);
  const QRgb beneath = qRgb(10, 20, 30);
  CBitmap picture, small;  // a picture the size of the window, and one smaller than the update
  {
    CClientDC screen(nullptr);
    ASSERT_TRUE(picture.CreateCompatibleBitmap(&screen, 80, 60));
    ASSERT_TRUE(small.CreateCompatibleBitmap(&screen, 20, 20));
  }
  for (CBitmap* b : {&picture, &small}) {
    CDC mem;
    ASSERT_TRUE(mem.CreateCompatibleDC(nullptr));
    CBitmap* old = mem.SelectObject(b);
    mem.FillSolidRect(0, 0, 80, 60, RGB(0, 200, 0));
    mem.SelectObject(old);
  }
  struct Case {
    const char* name;
    std::function<void(CDC&)> paint;
    QRegion asked;  // what the paint makes the layer put beneath (the rest at the end)
    QPoint at;      // a pixel of the update, afterwards
    QRgb expected;
  };
  auto blit = [](CBitmap& b, int w, int h) {
    return [&b, w, h](CDC& dc) {
      CDC mem;
      mem.CreateCompatibleDC(&dc);
      CBitmap* old = mem.SelectObject(&b);
      dc.BitBlt(0, 0, w, h, &mem, 0, 0, SRCCOPY);
      mem.SelectObject(old);
    };
  };
  const QRegion all(update), none;
  const Case cases[] = {
      {"a black clear of the update",
       [](CDC& dc) { dc.PatBlt(10, 10, 40, 30, BLACKNESS); },
       none,
       {20, 20},
       qRgb(0, 0, 0)},
      {"a fill of its left half",
       [](CDC& dc) { dc.FillSolidRect(0, 0, 30, 60, kRed); },
       QRegion(30, 10, 20, 30),
       {40, 20},
       beneath},
      {"a copy of a whole picture", blit(picture, 80, 60), none, {20, 20}, qRgb(0, 200, 0)},
      {"a copy from beyond its picture", blit(small, 80, 60), all, {45, 35}, beneath},
      {"an inversion", [](CDC& dc) { dc.PatBlt(0, 0, 80, 60, DSTINVERT); }, all, {20, 20}, qRgb(245, 235, 225)},
      {"a hollow pattern",
       [](CDC& dc) {
         dc.SelectStockObject(NULL_BRUSH);
         dc.PatBlt(0, 0, 80, 60, PATCOPY);
       },
       all,
       {20, 20},
       beneath},
      {"a read first",
       [](CDC& dc) {
         EXPECT_EQ(dc.GetPixel(20, 20), RGB(10, 20, 30));
         dc.FillSolidRect(0, 0, 80, 60, kRed);
       },
       all,
       {20, 20},
       qRgb(255, 0, 0)},
      {"a fill within a smaller clip",
       [](CDC& dc) {
         dc.SetBkMode(TRANSPARENT);  // state alone reads nothing
         dc.IntersectClipRect(10, 10, 30, 40);
         dc.FillSolidRect(0, 0, 80, 60, kRed);
       },
       QRegion(30, 10, 20, 30),
       {40, 20},
       beneath},
      {"nothing drawn", [](CDC&) {}, none, {20, 20}, beneath},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QImage surface(80, 60, QImage::Format_ARGB32_Premultiplied);
    surface.fill(qRgb(90, 90, 90));  // the window's own last paint
    QRegion asked;
    win::detail::SetPaintTarget(window.hwnd(), {&surface, update}, QRegion(update), [&](const QRegion& area) {
      asked += area;
      for (const QRect& r : area)
        for (int y = r.top(); y <= r.bottom(); ++y)
          std::fill_n(reinterpret_cast<QRgb*>(surface.scanLine(y)) + r.left(), r.width(), beneath);
    });
    {
      CPaintDC dc(window.hwnd());
      c.paint(dc);
    }
    EXPECT_EQ(asked, c.asked);
    win::detail::PrepareTarget(window.hwnd());  // the layer's end of the paint
    win::detail::ClearPaintTarget(window.hwnd());
    EXPECT_EQ(QColor(surface.pixel(c.at)), QColor(c.expected));
    EXPECT_EQ(surface.pixel(5, 5), qRgb(90, 90, 90)) << "outside the update the window's own pixels stay";
    EXPECT_TRUE((asked | QRegion(update)) == QRegion(update)) << "never beyond the update";
  }
}

}  // namespace
