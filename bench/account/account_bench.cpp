// Run: build/bench/bench/account/account_bench (Release). Needs no server: the curve's maps are
// filled directly.
#include <benchmark/benchmark.h>

// tbb before Qt: Qt defines "emit", a name tbb uses.
#include "comm/trading/CNetAsk.h"

#include <QApplication>
#include <QPainter>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>

#include "bench/support/window_bench.h"
#include "comm/util/PaintUtil.h"
#include "market/trading/account/CYkLineDlg.h"
#include "tests/platform/win/windows/window_test_support.h"
#include "tests/support/pump.h"
#include "ui/SkinResources.h"

namespace {

constexpr int kWidth = 600, kHeight = 430;

// A year of days on both lines, as the readers store them.
void YearOfDays(DayMap& index, DayMap& account) {
  for (int d = 0; d < 365; ++d) {
    std::tm t{};
    t.tm_year = 125;
    t.tm_mon = 11;
    t.tm_mday = 16 + d;
    t.tm_isdst = -1;
    std::mktime(&t);
    char key[16];
    std::strftime(key, sizeof key, "%Y-%m-%d", &t);
    char value[32];
    std::snprintf(value, sizeof value, "%f", 3800.0 + 120.0 * std::sin(d / 23.0));
    index[key] = value;
    std::snprintf(value, sizeof value, "%f", 1.0 + 0.05 * std::sin(d / 9.0));
    account[key] = value;
  }
}

struct Rig {
  Rig() {
    frame.CreateTop(0, 0, kWidth, kHeight);
    frame.ShowWindow(SW_SHOW);
    curve.Create(&frame);
    curve.MoveWindow(0, 0, kWidth, kHeight);
    curve.ShowWindow(SW_SHOW);
    DayMap index, account;
    YearOfDays(index, account);
    curve.TakeCurve(0, CMD_QUERY_INDEX_KLINE, index);
    curve.TakeCurve(0, CMD_QUERY_PROFIT_CURVE, account);
    vqtest::PumpUntilIdle(200);
  }
  wintest::Recorder frame;
  CYkLineDlg curve;
};
// The panel's own drawing into a memory context with the data unchanged (as the crosshair causes):
// the cached picture copied in; read beside BM_BareQPainterCachedCurveRepaint.
void BM_CurvePanelDraw(benchmark::State& state) {
  Rig& rig = vqbench::TheRig<Rig>();
  CClientDC window(rig.curve.GetSafeHwnd());
  MemDC surface;
  CreateMemDC(surface, &window, 0, 0, kWidth, kHeight);
  const CRect client(0, 0, kWidth, kHeight);
  for (auto _ : state) rig.curve.DrawChart(*surface.dc, client);
  FreeMemDC(surface);
}
BENCHMARK(BM_CurvePanelDraw)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// The same after a reply of the account line (as the range buttons and the replies cause): the
// plot is built again and everything drawn anew; read beside BM_BareQPainterSameCurveAfterReply.
void BM_CurvePanelDrawAfterReply(benchmark::State& state) {
  Rig& rig = vqbench::TheRig<Rig>();
  DayMap index, account;
  YearOfDays(index, account);
  CClientDC window(rig.curve.GetSafeHwnd());
  MemDC surface;
  CreateMemDC(surface, &window, 0, 0, kWidth, kHeight);
  const CRect client(0, 0, kWidth, kHeight);
  for (auto _ : state) {
    state.PauseTiming();
    DayMap reply = account;  // what the reply's reader hands over
    state.ResumeTiming();
    rig.curve.TakeCurve(0, CMD_QUERY_PROFIT_CURVE, std::move(reply));
    rig.curve.DrawChart(*surface.dc, client);
  }
  FreeMemDC(surface);
}
BENCHMARK(BM_CurvePanelDrawAfterReply)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// One whole paint of the window as after an invalidation: WM_PAINT through the platform layer,
// the memory image and its copy to the window, the radio buttons included.
void BM_CurvePanelPaint(benchmark::State& state) {
  Rig& rig = vqbench::TheRig<Rig>();
  for (auto _ : state) {
    rig.curve.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    rig.frame.UpdateWindow();
  }
}
BENCHMARK(BM_CurvePanelPaint)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// The same without the three radio buttons: what the platform's paint path costs beside them.
void BM_CurvePanelPaintWithoutRadios(benchmark::State& state) {
  Rig& rig = vqbench::TheRig<Rig>();
  for (CButton& b : rig.curve.m_radios) b.ShowWindow(SW_HIDE);
  vqtest::PumpUntilIdle(50);
  for (auto _ : state) {
    rig.curve.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    rig.frame.UpdateWindow();
  }
  for (CButton& b : rig.curve.m_radios) b.ShowWindow(SW_SHOW);
}
BENCHMARK(BM_CurvePanelPaintWithoutRadios)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// The panel's chart as an image, to hold the bare side's drawing against.
QImage PanelPicture() {
  Rig& rig = vqbench::TheRig<Rig>();
  CClientDC window(rig.curve.GetSafeHwnd());
  MemDC surface;
  CreateMemDC(surface, &window, 0, 0, kWidth, kHeight);
  rig.curve.DrawChart(*surface.dc, CRect(0, 0, kWidth, kHeight));
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const COLORREF c = GetPixel(surface.dc->GetSafeHdc(), x, y);
      image.setPixel(x, y, qRgb(GetRValue(c), GetGValue(c), GetBValue(c)));
    }
  }
  FreeMemDC(surface);
  return image;
}

int DifferingPixels(const QImage& a, const QImage& b) {
  int n = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) n += (a.pixel(x, y) & 0xffffff) != (b.pixel(x, y) & 0xffffff);
  }
  return n;
}

// The bare side of the curve, drawing what the panel draws for the same days: the same fills,
// axes, dotted grid (three on, three off) and white frame, the same texts in the same face,
// size and weight, measured and placed as the panel places them, 2-pixel ticks, and both lines
// of 365 points in 2-pixel pens with round joins and caps, aliased, as the panel's pens stroke.
// Its values are parsed from the kept day texts and scaled as the panel scales them.
struct BareCurve {
  BareCurve() {
    font.setKerning(false);
    font.setStyleStrategy(QFont::PreferAntialias);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setWeight(static_cast<QFont::Weight>(300));
    font.setPixelSize(14);
    dots.setDashPattern({3, 3});
    YearOfDays(index, account);
  }
  struct Line {
    QPolygon points;
    std::vector<double> change;
  };
  void Draw(QImage& image, const DayMap& indexDays, const DayMap& accountDays) const {
    const QRect plot(55, 94, kWidth - 110, kHeight - 149);
    const int w = plot.width(), h = plot.height();
    // Both lines by day: the days both hold, in date order (the benchmark's lines share them).
    Line lines[2];
    double largest = 0;
    const double first = std::strtod(indexDays.begin()->second.c_str(), nullptr);
    for (const auto& [day, close] : indexDays) {
      const double c = (std::strtod(close.c_str(), nullptr) - first) / first * 100;
      lines[0].change.push_back(c);
      largest = std::max(largest, std::fabs(c));
    }
    for (const auto& [day, value] : accountDays) {
      const double c = (std::strtod(value.c_str(), nullptr) - 1) * 100;
      lines[1].change.push_back(c);
      largest = std::max(largest, std::fabs(c));
    }
    float g = static_cast<float>(1.5 * largest);
    if (static_cast<int>(g) % 2 != 0) g += 1;
    const int n = static_cast<int>(indexDays.size()), step = n / 3;
    const float perDay = static_cast<float>(w) / (n - 1);
    const double mid = plot.top() + h / 2.0;
    for (Line& line : lines) {
      line.points.resize(static_cast<int>(line.change.size()));
      for (int d = 0; d < line.points.size(); ++d) {
        line.points[d] =
            QPoint(static_cast<int>(plot.left() + d * perDay), static_cast<int>(mid - line.change[d] / g * h / 2.0));
      }
    }
    const int t = static_cast<int>(g);
    const QString yLabels[5] = {QString::asprintf("%d%%", t), QString::asprintf("%d%%", t / 2), QStringLiteral("0%"),
                                QString::asprintf("-%d%%", t / 2), QString::asprintf("-%d%%", t)};
    auto at = indexDays.begin();
    QString xLabels[3];
    std::advance(at, step);
    xLabels[0] = QString::fromLatin1(at->first.c_str());
    std::advance(at, step);
    xLabels[1] = QString::fromLatin1(at->first.c_str());
    xLabels[2] = QString::fromLatin1(indexDays.rbegin()->first.c_str());

    QPainter p(&image);
    p.setFont(font);
    const QFontMetrics m(font);
    // The skin's text font keeps its Windows face's cell: 19 pixels, 15 above the baseline.
    const int ascent = 15, th = 19;
    p.fillRect(0, 0, kWidth, 39, QColor(185, 185, 185));
    p.fillRect(0, 39, kWidth, kHeight - 39, QColor(204, 204, 204));
    p.setPen(Qt::black);
    p.drawText(28, (39 - th) / 2 + ascent, title);
    const QColor grid(162, 162, 162);
    p.fillRect(55, 94, 1, kHeight - 149, grid);
    p.fillRect(55, kHeight - 55, kWidth - 110, 1, grid);
    p.fillRect(kWidth - 55, 95, 1, kHeight - 149, grid);
    QPen dotted = dots;
    dotted.setColor(grid);
    p.setPen(dotted);
    for (int i = 0; i < 4; ++i) {
      const int y = 94 + i * (kHeight - 149) / 4;
      p.drawLine(55, y, kWidth - 56, y);
    }
    p.setPen(QColor(255, 255, 255));
    p.drawRect(0, 0, kWidth - 1, kHeight - 1);
    const QPen tick(grid, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    for (int k = 0; k < 3; ++k) {
      const int x = k < 2 ? static_cast<int>(plot.left() + (k + 1) * step * perDay) : plot.right() + 1;
      if (k < 2) {
        p.setPen(tick);
        p.drawLine(x, plot.bottom() + 1, x, plot.bottom() - 3);
      }
      p.setPen(Qt::black);
      p.drawText(x - m.horizontalAdvance(xLabels[k]) / 2, plot.bottom() + 1 + 5 + ascent, xLabels[k]);
    }
    for (int j = 0; j < 5; ++j) {
      const int y = plot.top() + j * h / 4;
      p.drawText(plot.left() - 5 - m.horizontalAdvance(yLabels[j]), y - th / 2 + ascent, yLabels[j]);
    }
    const QColor colours[2] = {QColor(5, 118, 199), QColor(175, 29, 126)};
    for (int i = 0; i < 2; ++i) {
      p.setPen(QPen(colours[i], 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      p.drawPolyline(lines[i].points);
    }
    const int lh = th;
    p.fillRect(20, kHeight - lh - 8, lh - 4, lh - 4, colours[0]);
    p.setPen(Qt::black);
    int x = 16 + lh + 8;
    p.drawText(x, kHeight - lh - 10 + ascent, legend[0]);
    x += m.horizontalAdvance(legend[0]) + 30;
    p.fillRect(x, kHeight - lh - 8, lh - 4, lh - 4, colours[1]);
    p.drawText(x + lh - 4 + 8, kHeight - lh - 10 + ascent, legend[1]);
  }
  QFont font{QStringLiteral("Noto Sans CJK SC")};
  QPen dots{Qt::black, 1, Qt::CustomDashLine, Qt::FlatCap};
  DayMap index, account;
  const QString title = QStringLiteral("盈亏曲线");
  const QString legend[2] = {QStringLiteral("沪深300指数"), QStringLiteral("用户收益率")};
};

// After new data, beside BM_CurvePanelDrawAfterReply: the reply's days kept, the points taken
// from them and everything drawn anew.
void BM_BareQPainterSameCurveAfterReply(benchmark::State& state) {
  const BareCurve curve;
  QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
  DayMap kept;
  for (auto _ : state) {
    state.PauseTiming();
    DayMap reply = curve.account;
    state.ResumeTiming();
    kept = std::move(reply);
    curve.Draw(image, curve.index, kept);
    benchmark::DoNotOptimize(image);
  }
  state.counters["differing_pixels"] = static_cast<double>(DifferingPixels(image, PanelPicture()));
}
BENCHMARK(BM_BareQPainterSameCurveAfterReply)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// The repaint with the data unchanged, beside BM_CurvePanelDraw: the picture drawn once is
// copied in whole.
void BM_BareQPainterCachedCurveRepaint(benchmark::State& state) {
  const BareCurve curve;
  QImage picture(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied),
      image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
  curve.Draw(picture, curve.index, curve.account);
  for (auto _ : state) {
    QPainter p(&image);
    p.drawImage(0, 0, picture);
    p.end();
    benchmark::DoNotOptimize(image);
  }
}
BENCHMARK(BM_BareQPainterCachedCurveRepaint)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) { return vqbench::RunWindowBenchmarks(argc, argv); }
