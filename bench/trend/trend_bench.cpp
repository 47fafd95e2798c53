// Run: build/bench/bench/trend/trend_bench (Release). Starts the stand-in exchange itself.
#include <benchmark/benchmark.h>

// tbb before Qt: Qt defines "emit", a name tbb uses.
#include "comm/trading/CNetAsk.h"

#include <QApplication>
#include <QPainter>
#include <QWidget>

#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "bench/support/window_bench.h"
#include "comm/web/CThreadRequest.h"
#include "market/trend/CTrendLineDlg.h"
#include "market/trend/TrendLook.h"
#include "market/trend/TrendPainting.h"
#include "platform/win/detail/window_bridge.h"
#include "session/ProcessObjects.h"
#include "tests/platform/win/windows/window_test_support.h"
#include "tests/support/pump.h"
#include "tests/support/standin.h"
#include "ui/SkinResources.h"

using namespace std::chrono_literals;

namespace {

constexpr int kWidth = 1280, kHeight = 720;

struct Rig {
  Rig() {
    trade.emplace("trading_server.py", std::vector<std::string>{"--mode", "trade", "--state", "none"});
    NetAskSettings s;
    s.channel.heartbeat = 60s;
    s.stockNamePath = "/tmp/trend_bench_stockname.data";
    s.httpGet = [](const std::string&, std::string& r) {
      r = "{}";
      return true;
    };
    s.writeLog = [](const std::string&) {};
    ask = std::make_unique<CNetAsk>(s);
    ask->AddTradeServer("127.0.0.1", static_cast<std::uint16_t>(trade->port()));
    InstallProcessObjects(ask.get(), &web);
    vqtest::PumpUntil(
        [&] {
          StockNameRecord r;
          return ask->FindStockName(r, 600000);
        },
        10000);
    frame.CreateTop(0, 0, kWidth, kHeight);
    frame.ShowWindow(SW_SHOW);
    chart.Create(CTrendLineDlg::IDD, &frame);
    chart.MoveWindow(0, 0, kWidth, kHeight);
    vqtest::PumpUntil([&] { return chart.Data().rows.size() == 241; }, 10000);
    wintest::Grab(chart);  // the first paint lays out the list and the geometry
    const TrendGeometry g = chart.Geometry();
    wintest::Mouse(frame, QEvent::MouseMove, wintest::ScreenOf(chart, TrendRowX(g, 120), g.plot.top + 100),
                   Qt::NoButton);
    vqtest::PumpUntilIdle(200);
  }
  ~Rig() {
    chart.DestroyWindow();
    frame.DestroyWindow();
    InstallProcessObjects(nullptr, nullptr);
    ask.reset();
  }
  std::optional<vqtest::StandIn> trade;
  CThreadRequest web;
  std::unique_ptr<CNetAsk> ask;
  wintest::Recorder frame;
  CTrendLineDlg chart;
};
// The whole chart once, as after an invalidation with the data unchanged: the data's picture
// (header, grid, labels, the 240 segments, the markers) copied from its cache, the blinking picture
// and the crosshair drawn over it, into the backing store; the floating list is a child window of
// its own and not repainted. The chart alone is updated, as the loop paints an invalidated chart
// (the frame beneath is not repainted). Read beside BM_BareWidgetCachedChartRepaint.
void BM_PaintTrendChart241Points(benchmark::State& state) {
  Rig& rig = vqbench::TheRig<Rig>();
  for (auto _ : state) {
    rig.chart.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE);
    rig.chart.UpdateWindow();
  }
}
BENCHMARK(BM_PaintTrendChart241Points)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// The same after a reply (as every request timer's answer causes): the data's picture is drawn
// anew before the rest goes over it. The reply is a refused one (status 2): it leaves the points
// as they are but counts as new data, so the drawing, not the parsing, is what is timed, as on
// the bare side. Read beside BM_BareWidgetSameChart.
void BM_PaintTrendChartAfterReply(benchmark::State& state) {
  Rig& rig = vqbench::TheRig<Rig>();
  std::int32_t body = 2;
  _tag_pag_NET_HEAD head{};
  head.command = CMD_QUERY_TREND;
  head.bodyLength = sizeof body;
  for (auto _ : state) {
    rig.chart.OnTrendReply(&head, reinterpret_cast<char*>(&body), sizeof body);
    rig.chart.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE);
    rig.chart.UpdateWindow();
  }
}
BENCHMARK(BM_PaintTrendChartAfterReply)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// The same with a grab of the chart (its children included) into a fresh image, as the tests look.
void BM_PaintAndGrabTrendChart(benchmark::State& state) {
  CTrendLineDlg& chart = vqbench::TheRig<Rig>().chart;
  for (auto _ : state) benchmark::DoNotOptimize(wintest::Grab(chart));
}
BENCHMARK(BM_PaintAndGrabTrendChart)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// The font a handle of ours resolves to, for the bare side to draw the very same glyphs.
QFont ResolvedFont(CFont* font) {
  QFont out(QStringLiteral("Noto Sans CJK SC"));
  if (const auto fontOf = win::detail::GetPaintingHooks().fontOf)
    fontOf(static_cast<HFONT>(font->GetSafeHandle()), &out);
  return out;
}

QColor Qc(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

// The same fills, polyline, grid, pictures and texts as the chart draws, in the same fonts and
// colours, with a bare QPainter: the data's picture, then what moves over it (the header with its
// price, arrow, change and the day's signal counts, and the crosshair with its two boxes).
struct BareChart {
  BareChart()
      : d(vqbench::TheRig<Rig>().chart.Data()),
        g(TrendChartGeometry(CRect(0, 0, kWidth, kHeight), false)),
        cross(vqbench::TheRig<Rig>().chart.CrosshairState()) {
    const double pc = std::strtod(d.previousClose.c_str(), nullptr);
    const double top = std::strtod(d.priceLabels[0].c_str(), nullptr);
    for (std::size_t i = 0; i < d.rows.size(); ++i)
      line << QPoint(TrendRowX(g, static_cast<int>(i)),
                     TrendPriceY(g, std::strtod(d.rows[i].price.c_str(), nullptr), pc, top));
    plot = QRect(g.plot.left, g.plot.top, g.plot.Width(), g.plot.Height());
    for (const std::string& label : d.priceLabels) percents.push_back(TrendPercentLabel(label, pc));
    header = MakeTrendHeader(d.lastPrice, d.previousClose);
    arrow.fill(qPremultiply(qRgba(224, 60, 60, 200)));
    mark.fill(qPremultiply(qRgba(224, 60, 60, 230)));
  }
  static QString Latin(const std::string& s) { return QString::fromLatin1(s.c_str()); }
  void Draw(QPainter& p) const {
    p.fillRect(0, 0, kWidth, kHeight, Qc(TrendLook().back));
    p.fillRect(plot, Qc(TrendLook().band));
    p.fillRect(0, 0, kWidth, 70, Qc(TrendLook().band));
    p.setPen(Qc(palette::frameGrey));
    p.drawRect(0, 0, kWidth - 1, kHeight - 1);
    p.setPen(Qc(TrendLook().grid));
    p.drawLine(0, 70, kWidth - 1, 70);
    p.setFont(font);
    // The chart's pens: solid price lines, 3-on-3-off time lines, and a 3-pixel price line with
    // round caps and joins, as a wide pen draws.
    const QPen solid(Qc(TrendLook().grid)), middle(Qc(TrendLook().middle));
    QPen dots(Qc(TrendLook().grid), 1, Qt::CustomDashLine, Qt::FlatCap);
    dots.setDashPattern({3, 3});
    const QFontMetrics m(font);
    for (int i = 0; i < 9; ++i) {
      const int y = TrendGridY(g, i);
      p.setPen(i == 4 ? middle : solid);
      p.drawLine(plot.left(), y, plot.right(), y);
      p.setPen(Qc(TrendDirectionColour(-TrendLabelDirection(i))));
      const QString label = Latin(d.priceLabels[static_cast<std::size_t>(i)]);
      p.drawText(plot.left() - 10 - m.horizontalAdvance(label), y - m.height() / 2 + m.ascent(), label);
      p.drawText(plot.right() + 10, y - m.height() / 2 + m.ascent(), Latin(percents[static_cast<std::size_t>(i)]));
    }
    p.setPen(Qc(TrendLook().frameText));
    for (int j = 0; j < 9; ++j) {
      const int x = TrendTimeX(g, j);
      p.setPen(dots);
      p.drawLine(x, plot.top(), x, plot.bottom());
      p.setPen(Qc(TrendLook().frameText));
      const QString time = Latin(TrendTimeLabels()[static_cast<std::size_t>(j)]);
      p.drawText(x - m.horizontalAdvance(time) / 2, plot.bottom() + 10 + m.ascent(), time);
    }
    p.setPen(QPen(Qc(TrendLook().rise), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(line);
    for (int i = 0; i < 7; ++i) p.drawImage(line[i * 34].x() - 11, line[i * 34].y() + 3, mark);
    DrawOverlay(p);
  }
  // What moves over the data's picture.
  void DrawOverlay(QPainter& p) const {
    const int mid = 35;
    int x = 20;
    auto text = [&](const QFont& f, const QString& s, COLORREF colour, int gap) {
      const QFontMetrics m(f);
      p.setFont(f);
      p.setPen(Qc(colour));
      p.drawText(x, mid - m.height() / 2 + m.ascent(), s);
      x += m.horizontalAdvance(s) + gap;
    };
    const COLORREF colour = TrendDirectionColour(header.direction);
    text(price, Latin(header.price), colour, 10);
    p.drawImage(x, mid - arrow.height() / 2, arrow);
    x += arrow.width() + 10;
    text(counts, Latin(header.change), colour, 10);
    text(counts, Latin(header.percent), colour, 50);
    text(counts, QStringLiteral("今日已提示节点："), TrendLook().frameText, 10);
    text(counts, QStringLiteral("高点"), TrendLook().rise, 0);
    text(counts, QStringLiteral("3次;"), TrendLook().frameText, 5);
    text(counts, QStringLiteral("低点"), TrendLook().fall, 0);
    text(counts, QStringLiteral("4次"), TrendLook().frameText, 0);
    p.setPen(Qc(TrendLook().crosshair));
    p.drawLine(plot.left(), cross.horizontalY, plot.right() - 1, cross.horizontalY);
    p.drawLine(cross.verticalX, plot.top(), cross.verticalX, plot.bottom() - 1);
    p.setFont(font);
    const QRect time(cross.timeBox.left, cross.timeBox.top, cross.timeBox.Width(), cross.timeBox.Height());
    p.fillRect(time, Qc(TrendLook().timeBox));
    p.setPen(Qc(TrendLook().timeText));
    p.drawText(time, Qt::AlignCenter, Latin(cross.timeText));
    const QRect change(cross.changeBox.left, cross.changeBox.top, cross.changeBox.Width(), cross.changeBox.Height());
    p.fillRect(change, Qc(TrendLook().changeBox));
    p.setPen(Qc(palette::frameGrey));
    p.drawRect(change.adjusted(0, 0, -1, -1));
    p.setPen(Qc(TrendLook().rise));
    p.drawText(change, Qt::AlignCenter, QStringLiteral("+0.03%"));
  }
  TrendChartData d;
  TrendGeometry g;
  Crosshair cross;
  QFont font = ResolvedFont(TrendLook().font), counts = ResolvedFont(TrendLook().countsFont),
        price = ResolvedFont(TrendLook().priceFont);
  QPolygon line;
  QRect plot;
  std::vector<std::string> percents;
  TrendHeader header;
  QImage arrow{18, 24, QImage::Format_ARGB32_Premultiplied}, mark{22, 16, QImage::Format_ARGB32_Premultiplied};
};

// The chart drawn into an image of the same size, with no window (the drawing alone).
void BM_BareQPainterSameChart(benchmark::State& state) {
  const BareChart chart;
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  for (auto _ : state) {
    QPainter p(&image);
    chart.Draw(p);
    p.end();
    benchmark::DoNotOptimize(image);
  }
}
BENCHMARK(BM_BareQPainterSameChart)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// A bare Qt widget program's chart: a child widget of a shown window of the same size, drawn in
// its paintEvent (everything when the data is new, else its picture copied and the overlay over
// it), repainted at once; timed at the same point as the client's chart.
class BareChartWidget : public QWidget {
 public:
  explicit BareChartWidget(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);  // the chart covers itself, as the client's window does
    setGeometry(0, 0, kWidth, kHeight);
    picture_.fill(QColor(240, 240, 240));
  }
  bool cached = false;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    if (!cached) {
      chart_.Draw(p);
      return;
    }
    p.drawImage(0, 0, picture_);
    chart_.DrawOverlay(p);
  }

 private:
  BareChart chart_;
  QImage picture_{kWidth, kHeight, QImage::Format_RGB32};
};

struct BareWindow {
  BareWindow() : chart(&top) {
    top.setGeometry(0, 0, kWidth, kHeight);
    top.show();
    vqtest::PumpUntilIdle(200);
  }
  QWidget top;
  BareChartWidget chart;
};

void BareWidgetRepaints(benchmark::State& state, bool cached) {
  BareWindow& bare = vqbench::TheRig<BareWindow>();
  bare.chart.cached = cached;
  for (auto _ : state) bare.chart.repaint();
}

// Read beside BM_PaintTrendChartAfterReply.
void BM_BareWidgetSameChart(benchmark::State& state) { BareWidgetRepaints(state, false); }
BENCHMARK(BM_BareWidgetSameChart)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// Read beside BM_PaintTrendChart241Points.
void BM_BareWidgetCachedChartRepaint(benchmark::State& state) { BareWidgetRepaints(state, true); }
BENCHMARK(BM_BareWidgetCachedChartRepaint)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// The cached repaint drawn into an image, with no window: the data's picture drawn once is copied
// in and the header and crosshair drawn over it.
void BM_BareQPainterCachedChartRepaint(benchmark::State& state) {
  const BareChart chart;
  QImage picture(kWidth, kHeight, QImage::Format_RGB32), image(kWidth, kHeight, QImage::Format_RGB32);
  picture.fill(QColor(240, 240, 240));
  for (auto _ : state) {
    QPainter p(&image);
    p.drawImage(0, 0, picture);
    chart.DrawOverlay(p);
    p.end();
    benchmark::DoNotOptimize(image);
  }
}
BENCHMARK(BM_BareQPainterCachedChartRepaint)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) { return vqbench::RunWindowBenchmarks(argc, argv); }
