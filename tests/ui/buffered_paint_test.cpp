// The kit's double buffer: what a paint draws reaches the window, each paint starts from black
// and a context with the defaults, and the window's picture is held once (its surface), with no
// bitmap of its own beside it.
#include <gtest/gtest.h>

#include "platform/win/detail/window_core.h"
#include "tests/ui/ui_test_support.h"
#include "ui/BufferedPaint.h"

namespace {

class BufferedPaintTest : public uitest::Host {};

struct Start {
  COLORREF pixel = 0, text = 0;
  int bkMode = 0;
};

TEST_F(BufferedPaintTest, EachPaintStartsAfreshAndNoBitmapIsHeldBesideTheWindowsSurface) {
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
    starts.push_back(Start{dc.GetPixel(5, 5), dc.GetTextColor(), dc.GetBkMode()});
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
  ASSERT_GE(starts.size(), 3u);
  for (const Start& s : starts) {
    EXPECT_EQ(s.pixel, RGB(0, 0, 0)) << "the last paint's green does not carry over";
    EXPECT_EQ(s.text, RGB(0, 0, 0));
    EXPECT_EQ(s.bkMode, OPAQUE);
  }
  EXPECT_FALSE(memDC) << "the context lives only during a paint";
  EXPECT_EQ(memDC.bitmap, nullptr) << "the window's surface is the only copy of its picture";
  EXPECT_EQ(wintest::PixelAt(page, 5, 5), QColor(0, 160, 0));
  EXPECT_EQ(wintest::PixelAt(page, 30, 30), QColor(0, 0, 0));
  page.DestroyWindow();
}

// What the paint leaves alone outside its area is what lies beneath (the parent), and a child
// drawn by its own buffered paint stands over it, opaque, wherever it is.
TEST_F(BufferedPaintTest, APageOverItsParentCoversItsAreaAndShowsTheParentBeyondIt) {
  MemDC parentDC, childDC;
  wintest::Recorder parent, child;
  ASSERT_TRUE(parent.CreateChild(host, 0, 0, 200, 150));
  ASSERT_TRUE(child.CreateChild(parent, 40, 30, 100, 80));
  parent.answer = [&](UINT m, WPARAM, LPARAM, LRESULT&) {
    if (m == WM_ERASEBKGND) return true;
    if (m != WM_PAINT) return false;
    // Covers only its upper 60 rows (the area), in red.
    BufferedPaint paint(parent, parentDC, CRect(0, 0, 200, 60));
    if (paint) paint.dc().FillSolidRect(0, 0, 200, 60, RGB(200, 0, 0));
    return true;
  };
  child.answer = [&](UINT m, WPARAM, LPARAM, LRESULT&) {
    if (m == WM_ERASEBKGND) return true;
    if (m != WM_PAINT) return false;
    BufferedPaint paint(child, childDC);
    if (paint) paint.dc().FillSolidRect(10, 10, 20, 20, RGB(0, 0, 220));  // the rest stays black
    return true;
  };
  host.ShowWindow(SW_SHOW);
  parent.ShowWindow(SW_SHOW);
  child.ShowWindow(SW_SHOW);
  wintest::Pump(30);
  ASSERT_FALSE(host.Core()->backing.isNull());
  const QColor hostBelow = host.Core()->backing.pixelColor(10, 100);
  const QImage shot = wintest::Grab(parent);
  EXPECT_EQ(shot.pixelColor(10, 10), QColor(200, 0, 0));
  EXPECT_EQ(shot.pixelColor(10, 100), hostBelow) << "beyond its area the parent shows what lies beneath it";
  EXPECT_EQ(shot.pixelColor(55, 45), QColor(0, 0, 220)) << "the child's own square";
  EXPECT_EQ(shot.pixelColor(45, 35), QColor(0, 0, 0)) << "the child starts black over the red";
  EXPECT_EQ(shot.pixelColor(130, 100), QColor(0, 0, 0)) << "and over what lies beneath the parent";
  // The child repainted alone keeps standing over the parent's own pixels.
  child.Invalidate();
  child.UpdateWindow();
  EXPECT_EQ(wintest::PixelAt(parent, 45, 35), QColor(0, 0, 0));
  EXPECT_EQ(wintest::PixelAt(parent, 30, 20), QColor(200, 0, 0));
  child.DestroyWindow();
  parent.DestroyWindow();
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
