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
    rig.curve.TakeCurve(0, CMD_QUERY_PROFIT_CURVE, account);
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

// The bare side of the curve: the two lines' points from the stored days (as a reply leaves
// them: text values by day), then the fills, grid, polylines of 365 points and eleven labels.
struct BareCurve {
  BareCurve() {
    font.setPixelSize(14);
    YearOfDays(index, account);
  }
  static QPolygon Line(const DayMap& days, double base, double scale) {
    QPolygon line;
    line.reserve(static_cast<int>(days.size()));
    const double perDay = (kWidth - 110) / 364.0;
    int d = 0;
    for (const auto& [day, value] : days) {
      const double v = std::strtod(value.c_str(), nullptr);
      line << QPoint(55 + static_cast<int>(d++ * perDay), 250 - static_cast<int>((v - base) * scale));
    }
    return line;
  }
  void Draw(QImage& image, const DayMap& accountDays) const {
    const QPolygon indexLine = Line(index, 3800.0, 80.0 / 120.0), accountLine = Line(accountDays, 1.0, 60.0 / 0.05);
    QPainter p(&image);
    p.setFont(font);
    p.fillRect(0, 0, kWidth, 39, QColor(185, 185, 185));
    p.fillRect(0, 39, kWidth, kHeight - 39, QColor(204, 204, 204));
    p.setPen(QPen(QColor(162, 162, 162), 1));
    p.drawLine(55, 94, 55, kHeight - 55);
    p.drawLine(55, kHeight - 55, kWidth - 55, kHeight - 55);
    p.drawLine(kWidth - 55, kHeight - 55, kWidth - 55, 94);
    p.setPen(QPen(QColor(162, 162, 162), 1, Qt::DotLine));
    for (int i = 0; i < 4; ++i) p.drawLine(55, 94 + i * (kHeight - 149) / 4, kWidth - 55, 94 + i * (kHeight - 149) / 4);
    p.setPen(Qt::black);
    for (int i = 0; i < 5; ++i) p.drawText(10, 94 + i * (kHeight - 149) / 4 - 8, 40, 16, Qt::AlignRight, labels[i]);
    for (int i = 0; i < 3; ++i) p.drawText(100 + 180 * i, kHeight - 50, 100, 16, Qt::AlignCenter, labels[5 + i]);
    p.drawText(28, 0, 200, 39, Qt::AlignVCenter, labels[8]);
    p.setPen(QPen(QColor(5, 118, 199), 2));
    p.drawPolyline(indexLine);
    p.setPen(QPen(QColor(175, 29, 126), 2));
    p.drawPolyline(accountLine);
    p.fillRect(20, kHeight - 24, 14, 14, QColor(5, 118, 199));
    p.setPen(Qt::black);
    p.drawText(42, kHeight - 26, labels[9]);
    p.fillRect(160, kHeight - 24, 14, 14, QColor(175, 29, 126));
    p.drawText(182, kHeight - 26, labels[10]);
  }
  QFont font{QStringLiteral("Noto Sans CJK SC")};
  DayMap index, account;
  const QString labels[11] = {QStringLiteral("4%"),          QStringLiteral("2%"),         QStringLiteral("0%"),
                              QStringLiteral("-2%"),         QStringLiteral("-4%"),        QStringLiteral("2026-05-01"),
                              QStringLiteral("2026-09-01"),  QStringLiteral("2026-12-31"), QStringLiteral("盈亏曲线"),
                              QStringLiteral("沪深300指数"), QStringLiteral("用户收益率")};
};

// After new data, beside BM_CurvePanelDrawAfterReply: the points taken from the days and
// everything drawn anew.
void BM_BareQPainterSameCurveAfterReply(benchmark::State& state) {
  const BareCurve curve;
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  DayMap taken;
  for (auto _ : state) {
    taken = curve.account;  // the reply's days kept, as the panel keeps them
    curve.Draw(image, taken);
    benchmark::DoNotOptimize(image);
  }
}
BENCHMARK(BM_BareQPainterSameCurveAfterReply)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// The repaint with the data unchanged, beside BM_CurvePanelDraw: the picture drawn once is
// copied in whole.
void BM_BareQPainterCachedCurveRepaint(benchmark::State& state) {
  const BareCurve curve;
  QImage picture(kWidth, kHeight, QImage::Format_RGB32), image(kWidth, kHeight, QImage::Format_RGB32);
  curve.Draw(picture, curve.account);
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
