// Paint dispatch: the surface starts with what lies beneath, erase before paint, invalidation,
// synchronous updates, dialog backgrounds, and a screenshot of a small window to look at.
#include <gtest/gtest.h>

#include <QBackingStore>
#include <QPainter>

#include <algorithm>
#include <functional>
#include <vector>

#include "platform/win/controls/button.h"
#include "platform/win/controls/edit.h"
#include "platform/win/controls/progress.h"
#include "platform/win/controls/static.h"
#include "platform/win/detail/window_bridge.h"
#include "platform/win/dialog.h"
#include "platform/win/gdi/gdi.h"
#include "tests/platform/win/windows/window_test_support.h"

using wintest::Recorder;

namespace {

// A window that fills its paint surface (or a part of it) with one colour in WM_PAINT.
struct Painter : Recorder {
  QColor color = Qt::red;
  QRect area;  // empty = everything
  Painter() {
    answer = [this](UINT m, WPARAM, LPARAM, LRESULT&) {
      if (m != WM_PAINT) return false;
      auto t = win::detail::CurrentPaintTarget(m_hWnd);
      if (t.image && color.isValid()) QPainter(t.image).fillRect(area.isEmpty() ? t.image->rect() : area, color);
      return true;
    };
  }
};

TEST(Paint, AChildStartsWithItsParentsPixelsAndDrawsOverThem) {
  Painter parent, child;
  ASSERT_TRUE(parent.CreateTop(0, 0, 200, 200));
  ASSERT_TRUE(child.CreateChild(parent, 50, 50, 100, 100));
  parent.area = QRect(0, 0, 200, 100);  // red top half, the rest stays as it was
  child.color = Qt::blue;
  child.area = QRect(0, 0, 10, 10);
  parent.ShowWindow(SW_SHOW);
  wintest::Pump(30);  // exposed
  const QImage shot = wintest::Grab(parent);
  EXPECT_EQ(shot.pixelColor(55, 55), QColor(Qt::blue));  // the child's own square
  EXPECT_EQ(shot.pixelColor(80, 80), QColor(Qt::red));   // the parent shows through the child
  EXPECT_EQ(shot.pixelColor(10, 10), QColor(Qt::red));
  // Read back from the child's own surface during its paint: what is on screen there.
  QColor seen;
  child.answer = [&](UINT m, WPARAM, LPARAM, LRESULT&) {
    if (m == WM_PAINT) seen = win::detail::CurrentPaintTarget(child.m_hWnd).image->pixelColor(30, 10);
    return m == WM_PAINT;
  };
  child.Invalidate();
  child.UpdateWindow();
  EXPECT_EQ(seen, QColor(Qt::red));
}

// What a partial repaint starts from: inside the update, what lies beneath the window (the
// parent's pixels for a child, the window colour for a top-level window); outside it, the
// window's own last drawing. The surface is the same memory from paint to paint until the size
// changes, and a new size starts wholly from what lies beneath.
TEST(Paint, APartialRepaintStartsFromBeneathInsideAndFromItsLastDrawingOutside) {
  Painter parent, child;
  ASSERT_TRUE(parent.CreateTop(0, 0, 200, 200));
  ASSERT_TRUE(child.CreateChild(parent, 50, 50, 100, 100));
  child.color = Qt::blue;
  parent.ShowWindow(SW_SHOW);
  wintest::Pump(30);
  const QColor windowColour = parent.Core()->widget->palette().color(QPalette::Window);
  struct Seen {
    QColor inside, outside;
    const uchar* bits = nullptr;
    QSize size;
  };
  // Reads the surface at the start of its paint, then paints it all in `next`.
  auto watch = [](Painter& w, Seen& seen, QPoint in, QPoint out, QColor next) {
    w.answer = [&w, &seen, in, out, next](UINT m, WPARAM, LPARAM, LRESULT&) {
      if (m == WM_ERASEBKGND) return true;
      if (m != WM_PAINT) return false;
      const QImage* image = win::detail::CurrentPaintTarget(w.m_hWnd).image;
      seen = Seen{image->pixelColor(in), image->pixelColor(out), image->constBits(), image->size()};
      QPainter(const_cast<QImage*>(image)).fillRect(image->rect(), next);
      return true;
    };
  };
  const struct {
    bool ofChild;
    RECT update;
    QPoint in, out;
  } cases[] = {
      {true, RECT{10, 10, 30, 30}, QPoint(20, 20), QPoint(70, 70)},
      {false, RECT{0, 0, 20, 20}, QPoint(5, 5), QPoint(100, 150)},
  };
  Seen seen[2][2];  // outlive the loop: the handlers keep writing them at later paints
  for (int i = 0; i < 2; ++i) {
    const auto& k = cases[i];
    SCOPED_TRACE(k.ofChild ? "child" : "top-level");
    Painter& w = k.ofChild ? child : parent;
    const QColor last = k.ofChild ? QColor(Qt::blue) : QColor(Qt::red);
    const QColor beneath = k.ofChild ? QColor(Qt::red) : windowColour;
    Seen& first = seen[i][0];
    Seen& second = seen[i][1];
    watch(w, first, k.in, k.out, Qt::green);
    w.RedrawWindow(&k.update, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_EQ(first.inside, beneath);
    EXPECT_EQ(first.outside, last);
    watch(w, second, k.in, k.out, last);
    w.RedrawWindow(&k.update, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_EQ(second.inside, beneath) << "the last paint's green does not show through";
    EXPECT_EQ(second.outside, QColor(Qt::green));
    EXPECT_EQ(second.bits, first.bits) << "a repaint of the same size draws into the same surface";
  }
  // A new size: a new surface, which starts from the parent's pixels everywhere.
  Seen resized;
  watch(child, resized, QPoint(5, 5), QPoint(110, 10), Qt::blue);
  child.SetWindowPos(nullptr, 0, 0, 120, 60, SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
  const RECT small{0, 0, 10, 10};
  child.RedrawWindow(&small, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  EXPECT_EQ(resized.size, QSize(120, 60));
  EXPECT_EQ(resized.inside, QColor(Qt::red));
  EXPECT_EQ(resized.outside, QColor(Qt::red));
  EXPECT_EQ(wintest::PixelAt(parent, 60, 60), QColor(Qt::blue));
}

// What a paint shows is its surface byte for byte, at the window's place in the top-level
// window's store and only inside the update, also where the surface is not opaque (a 32-bit
// bitmap copied in keeps its alpha byte).
TEST(Paint, TheStoreGetsTheSurfaceByteForByteInsideTheUpdateOnly) {
  Painter parent, child;
  ASSERT_TRUE(parent.CreateTop(0, 0, 200, 160));
  ASSERT_TRUE(child.CreateChild(parent, 30, 20, 120, 100));
  parent.color = QColor(200, 40, 40);
  QRgb below = 0x80402010, above = qRgb(10, 90, 160);  // premultiplied, as the surface holds them
  child.answer = [&](UINT m, WPARAM, LPARAM, LRESULT&) {
    if (m == WM_ERASEBKGND) return true;
    if (m != WM_PAINT) return false;
    QImage* image = win::detail::CurrentPaintTarget(child.m_hWnd).image;
    for (int y = 0; y < image->height(); ++y) {
      auto* line = reinterpret_cast<QRgb*>(image->scanLine(y));
      std::fill(line, line + image->width(), y < 50 ? above : below);
    }
    return true;
  };
  parent.ShowWindow(SW_SHOW);
  wintest::Pump(30);
  QBackingStore* backingStore = parent.Core()->widget->backingStore();
  ASSERT_NE(backingStore, nullptr);
  ASSERT_EQ(backingStore->paintDevice()->devType(), QInternal::Image);
  const QImage& store = *static_cast<const QImage*>(backingStore->paintDevice());
  auto storeAt = [&](int x, int y) { return reinterpret_cast<const QRgb*>(store.constScanLine(20 + y))[30 + x]; };
  auto surfaceAt = [&](int x, int y) {
    return reinterpret_cast<const QRgb*>(child.Core()->backing.constScanLine(y))[x];
  };
  auto mismatches = [&](const QRect& area, bool inside, const QImage& before) {
    int n = 0;
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 120; ++x)
        if (area.contains(x, y) == inside)
          n += storeAt(x, y) != (inside ? surfaceAt(x, y) : reinterpret_cast<const QRgb*>(before.constScanLine(y))[x]);
    return n;
  };
  ASSERT_EQ(child.Core()->backing.size(), QSize(120, 100));
  EXPECT_EQ(mismatches(QRect(0, 0, 120, 100), true, QImage()), 0);
  EXPECT_EQ(storeAt(0, 60), below) << "the alpha byte is the surface's";
  // A part repainted in other colours: the store changes there and nowhere else.
  const QImage before = child.Core()->backing.copy();
  below = 0x40102030;
  above = qRgb(250, 250, 0);
  const RECT update{10, 40, 70, 70};
  child.InvalidateRect(&update, FALSE);
  wintest::Pump(30);
  const QRect inside(10, 40, 60, 30);
  EXPECT_EQ(mismatches(inside, true, before), 0);
  EXPECT_EQ(mismatches(inside, false, before), 0);
  EXPECT_EQ(storeAt(20, 60), 0x40102030u);
  EXPECT_EQ(storeAt(100, 60), 0x80402010u);
}

// A small invalidation of a child of a full-HD window reaches the child's WM_PAINT as that area
// alone (rcPaint), painted on the next loop turn or at once.
TEST(Paint, ASmallInvalidationOfAChildIsPaintedAsThatAreaAlone) {
  Painter parent, child;
  ASSERT_TRUE(parent.CreateTop(0, 0, 1920, 1080));
  ASSERT_TRUE(child.CreateChild(parent, 100, 120, 1600, 900));
  std::vector<CRect> painted;
  child.answer = [&](UINT m, WPARAM, LPARAM, LRESULT&) {
    if (m != WM_PAINT) return false;
    PAINTSTRUCT ps;
    BeginPaint(child.m_hWnd, &ps);
    painted.emplace_back(ps.rcPaint);
    EndPaint(child.m_hWnd, &ps);
    return true;
  };
  parent.ShowWindow(SW_SHOW);
  wintest::Pump(30);
  const RECT cell{300, 160, 500, 200};
  const struct {
    const char* what;
    std::function<void()> invalidate;
  } cases[] = {
      {"on the next loop turn",
       [&] {
         child.InvalidateRect(&cell, FALSE);
         wintest::Pump(30);
       }},
      {"at once",
       [&] {
         child.InvalidateRect(&cell, FALSE);
         child.UpdateWindow();
       }},
      {"redrawn now", [&] { child.RedrawWindow(&cell, nullptr, RDW_INVALIDATE | RDW_UPDATENOW); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    painted.clear();
    c.invalidate();
    EXPECT_EQ(painted, (std::vector<CRect>{CRect(cell)}));
  }
}

TEST(Paint, EraseComesBeforePaintUnlessTheInvalidationSaysNot) {
  Painter w;
  ASSERT_TRUE(w.CreateTop(0, 0, 50, 50));
  w.ShowWindow(SW_SHOW);
  wintest::Pump(30);
  w.Clear();
  w.Invalidate();
  w.UpdateWindow();
  EXPECT_EQ(w.Messages({WM_ERASEBKGND, WM_PAINT}), (std::vector<UINT>{WM_ERASEBKGND, WM_PAINT}));
  w.Clear();
  w.InvalidateRect(nullptr, FALSE);
  w.UpdateWindow();
  EXPECT_EQ(w.Messages({WM_ERASEBKGND, WM_PAINT}), (std::vector<UINT>{WM_PAINT}));
  w.Clear();
  w.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  EXPECT_EQ(w.Messages({WM_ERASEBKGND, WM_PAINT}), (std::vector<UINT>{WM_ERASEBKGND, WM_PAINT}));
}

TEST(Paint, ATopLevelWindowGetsNcPaintFirstAndMayHideThere) {
  Painter w;
  bool allowed = false;
  w.answer = [&](UINT m, WPARAM, LPARAM, LRESULT&) {
    if (m == WM_NCPAINT && !allowed) w.ShowWindow(SW_HIDE);  // as the main frame before a login
    return false;
  };
  ASSERT_TRUE(w.CreateTop(0, 0, 50, 50));
  w.ShowWindow(SW_SHOW);
  wintest::Pump(30);
  EXPECT_GE(w.Count(WM_NCPAINT), 1);
  EXPECT_FALSE(w.IsWindowVisible());
  EXPECT_EQ(w.Count(WM_PAINT), 0);
  allowed = true;
  w.ShowWindow(SW_SHOW);
  wintest::Pump(30);
  EXPECT_TRUE(w.IsWindowVisible());
  EXPECT_GE(w.Count(WM_PAINT), 1);
}

TEST(Paint, InvalidationPaintsOnTheNextLoopTurnOnly) {
  Painter w;
  ASSERT_TRUE(w.CreateTop(0, 0, 50, 50));
  w.ShowWindow(SW_SHOW);
  wintest::Pump(30);
  w.Clear();
  w.Invalidate();
  EXPECT_EQ(w.Count(WM_PAINT), 0);
  wintest::Pump(30);
  EXPECT_EQ(w.Count(WM_PAINT), 1);
}

TEST(Paint, DialogsEraseWithTheirBackgroundColour) {
  win::DialogTemplate t;
  t.rect = RECT{0, 0, 60, 40};
  win::RegisterDialogTemplate(9101, t);
  CDialogEx dlg;
  ASSERT_TRUE(dlg.Create(9101));
  dlg.SetBackgroundColor(RGB(10, 20, 30));
  dlg.ShowWindow(SW_SHOW);
  EXPECT_EQ(wintest::PixelAt(dlg, 5, 5), QColor(10, 20, 30));
}

// A window of a few controls, saved as a picture for a person to look at.
TEST(Paint, ScreenshotOfAFormWindow) {
  Painter form;
  form.color = QColor(52, 52, 52);
  form.area = QRect(0, 0, 320, 35);
  ASSERT_TRUE(form.CreateTop(0, 0, 320, 200));
  form.answer = [&form](UINT m, WPARAM, LPARAM, LRESULT&) {
    if (m != WM_PAINT) return false;
    auto t = win::detail::CurrentPaintTarget(form.m_hWnd);
    QPainter p(t.image);
    p.fillRect(t.image->rect(), Qt::white);
    p.fillRect(QRect(0, 0, 320, 35), QColor(52, 52, 52));
    p.setPen(Qt::white);
    p.drawText(QRect(12, 0, 300, 35), Qt::AlignVCenter, "Login");
    return true;
  };
  CStatic label;
  CEdit edit;
  CButton check, ok;
  CProgressCtrl bar;
  ASSERT_TRUE(label.Create("User name", WS_CHILD | WS_VISIBLE | SS_CENTERIMAGE, RECT{20, 50, 110, 75}, &form));
  ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, RECT{110, 50, 300, 75}, &form, 1012));
  edit.SetWindowText("student01");
  ASSERT_TRUE(check.Create("Remember", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, RECT{20, 90, 160, 110}, &form, 1014));
  check.SetCheck(BST_CHECKED);
  ASSERT_TRUE(ok.Create("OK", WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON, RECT{220, 150, 300, 180}, &form, IDOK));
  ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE, RECT{20, 125, 300, 140}, &form, 1002));
  bar.SetPos(60);
  form.ShowWindow(SW_SHOW);
  const QImage shot = wintest::Grab(form);
  const QString path = QStringLiteral(VQ_BINARY_DIR "/window_form.png");
  ASSERT_TRUE(shot.save(path));
  EXPECT_EQ(shot.pixelColor(5, 5), QColor(52, 52, 52));
  EXPECT_EQ(shot.pixelColor(5, 100), QColor(Qt::white));
  EXPECT_EQ(shot.pixelColor(30, 132), QColor(6, 176, 37));
}

}  // namespace
