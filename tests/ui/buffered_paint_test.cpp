// The kit's double buffer: what a paint draws reaches the window, the bitmap is kept from paint
// to paint while the size stays, and each paint still starts from a black bitmap and a context
// with the defaults, as a new one would.
#include <gtest/gtest.h>

#include "platform/win/detail/window_core.h"
#include "tests/ui/ui_test_support.h"
#include "ui/BufferedPaint.h"

namespace {

class BufferedPaintTest : public uitest::Host {};

struct Start {
  HGDIOBJ bitmap = nullptr;
  CSize size;
  COLORREF pixel = 0, text = 0;
  int bkMode = 0;
};

TEST_F(BufferedPaintTest, KeepsItsBitmapWhileTheSizeStaysAndStartsEachPaintAfresh) {
  wintest::Recorder page;
  ASSERT_TRUE(page.CreateChild(host, 10, 10, 120, 80));
  page.ShowWindow(SW_SHOW);
  wintest::Pump(30);  // exposed
  MemDC memDC;
  std::vector<Start> starts;
  page.answer = [&](UINT m, WPARAM, LPARAM, LRESULT&) {
    if (m == WM_ERASEBKGND) return true;
    if (m != WM_PAINT) return false;
    BufferedPaint paint(page, memDC);
    EXPECT_TRUE(paint);
    if (!paint) return true;
    CDC& dc = paint.dc();
    starts.push_back(Start{memDC.bitmap->GetSafeHandle(), memDC.bitmap->GetBitmapDimension(), dc.GetPixel(5, 5),
                           dc.GetTextColor(), dc.GetBkMode()});
    dc.FillSolidRect(0, 0, 20, 20, RGB(0, 160, 0));
    dc.SetTextColor(RGB(200, 0, 0));
    dc.SetBkMode(TRANSPARENT);
    return true;
  };
  for (int i = 0; i < 2; ++i) {
    page.Invalidate();
    page.UpdateWindow();
  }
  page.SetWindowPos(nullptr, 0, 0, 60, 40, SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
  page.Invalidate();
  page.UpdateWindow();
  std::vector<Start> before, after;
  for (const Start& s : starts) (s.size == CSize(120, 80) ? before : after).push_back(s);
  ASSERT_GE(before.size(), 2u);
  ASSERT_GE(after.size(), 1u);
  const Start& first = before[before.size() - 2];
  const Start& again = before.back();
  const Start& resized = after.front();
  EXPECT_EQ(again.bitmap, first.bitmap) << "the same size paints into the same bitmap";
  EXPECT_NE(resized.bitmap, first.bitmap);
  EXPECT_EQ(first.size, CSize(120, 80));
  EXPECT_EQ(resized.size, CSize(60, 40));
  for (const Start* s : {&first, &again, &resized}) {
    EXPECT_EQ(s->pixel, RGB(0, 0, 0)) << "the last paint's green does not carry over";
    EXPECT_EQ(s->text, RGB(0, 0, 0));
    EXPECT_EQ(s->bkMode, OPAQUE);
  }
  EXPECT_FALSE(memDC) << "the context lives only during a paint";
  EXPECT_EQ(wintest::PixelAt(page, 5, 5), QColor(0, 160, 0));
  EXPECT_EQ(wintest::PixelAt(page, 30, 30), QColor(0, 0, 0));
  page.DestroyWindow();
}

// A small invalidation: the paint's memory context is clipped to the update, which alone starts
// black, is drawn and reaches the window; the rest of the window keeps the last paint.
TEST_F(BufferedPaintTest, ASmallUpdateIsAllThatIsClearedDrawnAndCopied) {
  wintest::Recorder page;
  ASSERT_TRUE(page.CreateChild(host, 10, 10, 400, 300));
  page.ShowWindow(SW_SHOW);
  wintest::Pump(30);
  MemDC memDC;
  COLORREF fill = RGB(0, 160, 0);
  CRect clip, drawn;
  COLORREF start = CLR_INVALID;
  page.answer = [&](UINT m, WPARAM, LPARAM, LRESULT&) {
    if (m == WM_ERASEBKGND) return true;
    if (m != WM_PAINT) return false;
    BufferedPaint paint(page, memDC);
    if (!paint) return true;
    paint.dc().GetClipBox(&clip);
    drawn = paint.drawn();
    start = paint.dc().GetPixel(60, 50);
    paint.dc().FillSolidRect(0, 0, 400, 300, fill);
    return true;
  };
  page.Invalidate();
  page.UpdateWindow();
  EXPECT_EQ(clip, CRect(0, 0, 400, 300));
  fill = RGB(200, 0, 0);
  const RECT cell{50, 40, 250, 80};
  page.InvalidateRect(&cell, FALSE);
  page.UpdateWindow();
  EXPECT_EQ(clip, CRect(cell));
  EXPECT_EQ(drawn, CRect(cell));
  EXPECT_EQ(start, RGB(0, 0, 0)) << "the update starts black";
  // The window's surface: the new red in the cell, the last paint's green around it.
  const QImage& shown = page.Core()->backing;
  EXPECT_EQ(shown.pixelColor(50, 40), QColor(200, 0, 0));
  EXPECT_EQ(shown.pixelColor(249, 79), QColor(200, 0, 0));
  EXPECT_EQ(shown.pixelColor(250, 80), QColor(0, 160, 0));
  EXPECT_EQ(shown.pixelColor(49, 39), QColor(0, 160, 0));
  page.DestroyWindow();
}

}  // namespace
