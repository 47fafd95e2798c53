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

// What moves over the data's picture: the header's text and the crosshair.
void DrawBareOverlay(QPainter& p, const QRect& plot) {
  p.setPen(Qt::black);
  p.drawText(20, 20, 300, 30, Qt::AlignVCenter,
             QStringLiteral("3000.00  +1.00 (+0.03%)  今日已提示节点：高点3次;低点4次"));
  p.drawLine(plot.left(), 300, plot.right(), 300);
  p.drawLine(600, plot.top(), 600, plot.bottom());
}

// The same fills, polyline, grid and texts as the chart draws, with a bare QPainter.
struct BareChart {
  BareChart() : d(vqbench::TheRig<Rig>().chart.Data()), g(TrendChartGeometry(CRect(0, 0, kWidth, kHeight), false)) {
    font.setPixelSize(12);
    const double pc = std::strtod(d.previousClose.c_str(), nullptr);
    const double top = std::strtod(d.priceLabels[0].c_str(), nullptr);
    for (std::size_t i = 0; i < d.rows.size(); ++i)
      line << QPoint(TrendRowX(g, static_cast<int>(i)),
                     TrendPriceY(g, std::strtod(d.rows[i].price.c_str(), nullptr), pc, top));
    plot = QRect(g.plot.left, g.plot.top, g.plot.Width(), g.plot.Height());
  }
  void Draw(QPainter& p) const {
    p.setFont(font);
    p.fillRect(0, 0, kWidth, kHeight, Qt::white);
    p.fillRect(plot, QColor(240, 240, 240));
    p.fillRect(0, 0, kWidth, 70, QColor(240, 240, 240));
    p.setPen(QColor(162, 162, 162));
    for (int i = 0; i < 9; ++i) {
      const int y = TrendGridY(g, i);
      p.drawLine(plot.left(), y, plot.right(), y);
      p.drawText(plot.left() - 60, y - 8, 50, 16, Qt::AlignRight | Qt::AlignVCenter,
                 QString::fromLatin1(d.priceLabels[i].c_str()));
      p.drawText(plot.right() + 10, y - 8, 60, 16, Qt::AlignVCenter, QStringLiteral("1.00%"));
      const int x = TrendTimeX(g, i);
      p.drawLine(x, plot.top(), x, plot.bottom());
      p.drawText(x - 20, plot.bottom() + 10, 40, 16, Qt::AlignCenter, QStringLiteral("10:30"));
    }
    p.setPen(QPen(QColor(255, 0, 0), 3));
    p.drawPolyline(line);
    for (int i = 0; i < 7; ++i) p.fillRect(line[i * 34].x() - 11, line[i * 34].y() + 3, 22, 16, QColor(224, 60, 60));
    DrawBareOverlay(p, plot);
  }
  TrendChartData d;
  TrendGeometry g;
  QFont font{QStringLiteral("Noto Sans CJK SC")};
  QPolygon line;
  QRect plot;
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
    p.setFont(chart_.font);
    p.drawImage(0, 0, picture_);
    DrawBareOverlay(p, chart_.plot);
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
  const TrendGeometry g = TrendChartGeometry(CRect(0, 0, kWidth, kHeight), false);
  const QRect plot(g.plot.left, g.plot.top, g.plot.Width(), g.plot.Height());
  QImage picture(kWidth, kHeight, QImage::Format_RGB32), image(kWidth, kHeight, QImage::Format_RGB32);
  picture.fill(QColor(240, 240, 240));
  QFont font(QStringLiteral("Noto Sans CJK SC"));
  font.setPixelSize(12);
  for (auto _ : state) {
    QPainter p(&image);
    p.setFont(font);
    p.drawImage(0, 0, picture);
    DrawBareOverlay(p, plot);
    p.end();
    benchmark::DoNotOptimize(image);
  }
}
BENCHMARK(BM_BareQPainterCachedChartRepaint)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) { return vqbench::RunWindowBenchmarks(argc, argv); }
