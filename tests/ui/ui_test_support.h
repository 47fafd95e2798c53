// Helpers of the UI kit tests: the skin built once, pictures registered by the test, a shown
// host window that records messages, and pixel reads of a memory context.
#pragma once

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include "platform/win/gdi/CDC.h"
#include "tests/platform/win/windows/window_test_support.h"

namespace uitest {

// A w x h PNG resource of one colour (0xAARRGGBB), registered under `id` for this program.
void RegisterPng(UINT id, int w, int h, QRgb argb);

// COLORREF as a QColor and back, for comparisons with grabbed pixels.
QColor Qc(COLORREF c);
COLORREF Cr(const QColor& c);

// A memory context holding a w x h bitmap filled with `background`.
class Surface {
 public:
  Surface(int w, int h, COLORREF background);
  ~Surface();
  HDC hdc() const { return dc_.GetSafeHdc(); }
  CDC& dc() { return dc_; }
  COLORREF At(int x, int y) const { return GetPixel(dc_.GetSafeHdc(), x, y); }
  int width() const { return w_; }
  int height() const { return h_; }

 private:
  int w_, h_;
  CDC dc_;
  CBitmap bitmap_;
  CBitmap* old_ = nullptr;
};

// A shown top-level window at (100, 100) that records messages (wintest::Recorder).
class Host : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  QPoint At(const CWnd& w, int x, int y) const { return wintest::ScreenOf(w, x, y); }
  int Notifies(UINT id) const;
  wintest::Recorder host;
};

}  // namespace uitest
