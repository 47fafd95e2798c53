// Painting into windows: the paint target with the pixels beneath, the update rectangle,
// contexts outside a paint and window regions.
#include <gtest/gtest.h>

#include <QWidget>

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

}  // namespace
