/*
 * Shared support for the UI tests: a global gtest environment builds the skin once for the
 * program, and RegisterPng turns a solid colour into a PNG resource. Surface gives a memory
 * context with its own bitmap for pixel reads. Host owns a shown, recording window for each test
 * and counts button notifications in its log.
 */
#include "tests/ui/ui_test_support.h"
#include "tests/support/skin_environment.h"

#include <QBuffer>
#include <QByteArray>

#include <deque>

#include "platform/win/resource/resource.h"
#include "ui/SkinResources.h"
#include "ui/UiMessages.h"

namespace uitest {
namespace {

// The skin exists for the whole program, as in the client.
const auto* const kSkin = ::testing::AddGlobalTestEnvironment(new vqtest::SkinEnvironment);

}  // namespace

void RegisterPng(UINT id, int w, int h, QRgb argb) {
  // A deque never moves its earlier elements when one is appended, so each pointer handed to the
  // resource store stays valid for the rest of the program.
  static std::deque<QByteArray> store;  // the resource store keeps pointers, not copies
  QImage image(w, h, QImage::Format_ARGB32);
  image.fill(QColor::fromRgba(argb));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  store.push_back(bytes);
  win::resource::Register("PNG", id, store.back().constData(), static_cast<size_t>(store.back().size()));
}

QColor Qc(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }
COLORREF Cr(const QColor& c) { return RGB(c.red(), c.green(), c.blue()); }

Surface::Surface(int w, int h, COLORREF background) : w_(w), h_(h) {
  dc_.CreateCompatibleDC(nullptr);
  bitmap_.CreateCompatibleBitmap(&dc_, w, h);
  old_ = dc_.SelectObject(&bitmap_);
  dc_.FillSolidRect(0, 0, w, h, background);
}

Surface::~Surface() {
  // Puts the first bitmap back, so bitmap_, which is destroyed before dc_, is no longer selected
  // when it is deleted.
  if (old_) dc_.SelectObject(old_);
}

void Host::SetUp() {
  ASSERT_TRUE(host.CreateTop(100, 100, 600, 400));
  host.ShowWindow(SW_SHOW);
}

void Host::TearDown() {
  wintest::Pump();
  host.DestroyWindow();
}

int Host::Notifies(UINT id) const {
  int n = 0;
  for (const auto& e : host.log) n += e.msg == WM_BUTTON_NOTIFY && e.w == 0 && static_cast<UINT>(e.l) == id;
  return n;
}

}  // namespace uitest
