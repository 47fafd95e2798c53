// One frame of a full-screen window as the client paints it: a double buffer of 1920 x 1080, a
// title band stretched from its bitmap's first column in one blit, 40 picture buttons with alpha and 200 text
// runs, copied to the window's surface; beside it a bare QPainter drawing the same.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QPainter>

#include <deque>
#include <string>
#include <vector>

#include "platform/sys/codepage.h"
#include "platform/win/gdi/CDC.h"
#include "platform/win/gdi/detail/gdi_state.h"
#include "platform/win/image/CImage.h"
#include "platform/win/resource/resource.h"

namespace {

// The scene's layout follows from these counts: buttons sit 20 to a row, 95 px apart, on two rows
// at y 14 and 514, and text runs sit 8 to a row, 230 px apart, on 25 rows of 35 px from y 130.
constexpr int W = 1920, H = 1080, kButtons = 40, kRuns = 200;

// The GDI and the Qt copies of the same font, band, pictures and texts are built once, so that
// each side of the comparison draws equal content.
struct Scene {
  Scene() {
    font.CreateFont(19, 0, 0, 0, 300, 0, 0, 0, 0, 0, 0, 0, 0x20, sys::Utf8ToGbk("微软雅黑").c_str());
    for (int i = 0; i < kRuns; ++i)
      texts.push_back(sys::Utf8ToGbk(i % 3 == 0 ? "委托成功" : i % 3 == 1 ? "贵州茅台 600519" : "+1.52%"));
    band.LoadBitmap(477);
    for (UINT id : {385u, 421u, 482u, 483u}) {
      auto& img = pictures.emplace_back();
      const auto bytes = win::resource::Find("PNG", id);
      img.Load(bytes.data(), bytes.size());
      for (int y = 0; y < img.GetHeight(); ++y)
        for (int x = 0; x < img.GetWidth(); ++x) {
          auto* p = static_cast<BYTE*>(img.GetPixelAddress(x, y));
          // Each pixel's colour bytes are scaled by its alpha byte in place. For example, 200 with
          // alpha 128 becomes 200 * 128 / 255 = 100, which matches the premultiplied format the Qt
          // copies are converted to.
          for (int c = 0; c < 3; ++c) p[c] = static_cast<BYTE>(p[c] * p[3] / 255);
        }
      // Qt decodes the resource bytes on its own, so its copy does not depend on the CImage that
      // was just premultiplied.
      const auto b = win::resource::Find("PNG", id);
      qpictures.push_back(
          QImage::fromData(b.data(), static_cast<int>(b.size())).convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }
    qband = QImage::fromData(win::resource::Find("BITMAP", 477).data(),
                             static_cast<int>(win::resource::Find("BITMAP", 477).size()))
                .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    qfont = QFont(QStringLiteral("Noto Sans CJK SC"));
    qfont.setPixelSize(14);
    for (const auto& t : texts) qtexts.push_back(QString::fromStdString(sys::GbkToUtf8(t)));
  }
  CFont font;
  CBitmap band;
  // This is a deque, so emplace_back never relocates the pictures that were already loaded.
  std::deque<CImage> pictures;
  std::vector<std::string> texts;
  std::vector<QImage> qpictures;
  QImage qband;
  QFont qfont;
  std::vector<QString> qtexts;
};

// The scene is built at the first call, before any timed loop, so loading and premultiplying are
// never measured.
Scene& TheScene() {
  static Scene scene;
  return scene;
}

// The buffer and the memory DC are created on every call, so their cost is part of each frame.
// Every selected object is put back before the locals that own it go out of scope.
void PaintFrame(CDC& window, Scene& s) {
  // The double buffer, made for this paint as CreateMemDC does.
  CDC mem;
  mem.CreateCompatibleDC(&window);
  CBitmap buffer;
  buffer.CreateCompatibleBitmap(&window, W, H);
  CBitmap* old = mem.SelectObject(&buffer);
  mem.FillSolidRect(0, 0, W, H, RGB(0, 0, 0));
  CDC bandDc;
  bandDc.CreateCompatibleDC(&mem);
  CBitmap* oldBand = bandDc.SelectObject(&s.band);
  // One source column, 1 x 102, is stretched over the full width in a single call.
  mem.StretchBlt(0, 0, W, 102, &bandDc, 0, 0, 1, 102, SRCCOPY);  // as the frame's title band draws
  bandDc.SelectObject(oldBand);
  for (int i = 0; i < kButtons; ++i) s.pictures[i % 4].Draw(mem, 20 + (i % 20) * 95, 14 + (i / 20) * 500);
  CFont* oldFont = mem.SelectObject(&s.font);
  mem.SetBkMode(TRANSPARENT);
  for (int i = 0; i < kRuns; ++i) {
    mem.SetTextColor(i % 2 ? RGB(152, 36, 36) : RGB(255, 255, 255));
    // The column is i % 8 and the row is i / 8. For example, i = 9 gives the rectangle from
    // 270,165 to 490,200.
    CRect r(40 + (i % 8) * 230, 130 + (i / 8) * 35, 40 + (i % 8) * 230 + 220, 165 + (i / 8) * 35);
    mem.DrawText(s.texts[i], &r, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
  }
  mem.SelectObject(oldFont);
  window.BitBlt(0, 0, W, H, &mem, 0, 0, SRCCOPY);
  mem.SelectObject(old);
}

void BM_GdiFrame(benchmark::State& state) {
  Scene& s = TheScene();
  QImage surface(W, H, QImage::Format_ARGB32_Premultiplied);
  surface.fill(Qt::gray);
  // The window DC draws into a QImage surface; FromHandle wraps the handle for the CDC calls, and
  // DeleteDC releases it after the loop.
  HDC target = win::gdi::CreateSurfaceDc(&surface);
  CDC* window = CDC::FromHandle(target);
  for (auto _ : state) PaintFrame(*window, s);
  DeleteDC(target);
}

// The parts of a frame on their own: the band (its 1920 one-column stretches, as the frame drew it
// before, and the one stretched blit it is now), the pictures, the texts.
void BM_GdiBandColumns(benchmark::State& state) {
  Scene& s = TheScene();
  CDC mem;
  mem.CreateCompatibleDC(nullptr);
  CBitmap buffer;
  buffer.CreateCompatibleBitmap(&mem, W, H);
  CBitmap* old = mem.SelectObject(&buffer);
  CDC bandDc;
  bandDc.CreateCompatibleDC(&mem);
  CBitmap* oldBand = bandDc.SelectObject(&s.band);
  // Arg 0 times 1920 blits of one column each; any other argument times the single stretched blit.
  const bool columns = state.range(0) == 0;
  for (auto _ : state) {
    if (columns)
      for (int x = 0; x < W; ++x) mem.StretchBlt(x, 0, 1, 102, &bandDc, 0, 0, 1, 102, SRCCOPY);
    else mem.StretchBlt(0, 0, W, 102, &bandDc, 0, 0, 1, 102, SRCCOPY);
  }
  bandDc.SelectObject(oldBand);
  mem.SelectObject(old);
}

// Only the pictures and texts are drawn here, repeatedly on the same buffer, with no band, no
// per-run colour and no final copy.
void BM_GdiPicturesAndTexts(benchmark::State& state) {
  Scene& s = TheScene();
  CDC mem;
  mem.CreateCompatibleDC(nullptr);
  CBitmap buffer;
  buffer.CreateCompatibleBitmap(&mem, W, H);
  CBitmap* old = mem.SelectObject(&buffer);
  CFont* oldFont = mem.SelectObject(&s.font);
  mem.SetBkMode(TRANSPARENT);
  for (auto _ : state) {
    for (int i = 0; i < kButtons; ++i) s.pictures[i % 4].Draw(mem, 20 + (i % 20) * 95, 14 + (i / 20) * 500);
    for (int i = 0; i < kRuns; ++i) {
      CRect r(40 + (i % 8) * 230, 130 + (i / 8) * 35, 40 + (i % 8) * 230 + 220, 165 + (i / 8) * 35);
      mem.DrawText(s.texts[i], &r, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
    }
  }
  mem.SelectObject(oldFont);
  mem.SelectObject(old);
}

// This is the Qt counterpart of PaintFrame. elidedText stands in for DT_END_ELLIPSIS, and the 220
// x 35 rectangle equals the GDI CRect.
void BM_BareQPainterFrame(benchmark::State& state) {
  Scene& s = TheScene();
  QImage surface(W, H, QImage::Format_ARGB32_Premultiplied);
  surface.fill(Qt::gray);
  for (auto _ : state) {
    QImage buffer(W, H, QImage::Format_ARGB32_Premultiplied);
    buffer.fill(Qt::black);
    QPainter p(&buffer);
    p.drawImage(QRect(0, 0, W, 102), s.qband, QRect(0, 0, 1, 102));
    for (int i = 0; i < kButtons; ++i) p.drawImage(QPoint(20 + (i % 20) * 95, 14 + (i / 20) * 500), s.qpictures[i % 4]);
    p.setFont(s.qfont);
    for (int i = 0; i < kRuns; ++i) {
      p.setPen(i % 2 ? QColor(152, 36, 36) : QColor(Qt::white));
      const QRect r(40 + (i % 8) * 230, 130 + (i / 8) * 35, 220, 35);
      p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, p.fontMetrics().elidedText(s.qtexts[i], Qt::ElideRight, 220));
    }
    p.end();
    QPainter out(&surface);
    // The Source composition mode overwrites the surface as SRCCOPY does, instead of blending the
    // buffer over it.
    out.setCompositionMode(QPainter::CompositionMode_Source);
    out.drawImage(0, 0, buffer);
  }
}

}  // namespace

BENCHMARK(BM_GdiFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareQPainterFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GdiBandColumns)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GdiPicturesAndTexts)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  // The overwrite flag of 0 keeps any platform that is already set. The variable must be set
  // before QGuiApplication is constructed, because the application reads it at start-up.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
