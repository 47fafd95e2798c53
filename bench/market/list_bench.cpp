// Run: build/bench/bench/market/list_bench (Release). The record list of the trading pages filled
// from N orders and painted once, beside a bare QPainter drawing the same header and visible cells.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPainter>

#include <memory>
#include <vector>

#include "bench/support/window_bench.h"
#include "market/trading/CStockList.h"
#include "market/trading/TradingRows.h"
#include "platform/sys/codepage.h"
#include "tests/platform/win/windows/window_test_support.h"
#include "ui/SkinResources.h"

namespace {

constexpr int kWidth = 1170, kHeight = 700;

std::vector<OrderRecord> Orders(int n) {
  std::vector<OrderRecord> out(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    OrderRecord& o = out[static_cast<size_t>(i)];
    o.key = (1u << 24) | static_cast<StockKey>(600000 + i % 900);
    o.price = 10.0 + i % 100 * 0.01;
    o.quantity = 100 * (1 + i % 9);
    o.status = static_cast<std::int16_t>(i % 2 ? 2 : 8);
    o.direction = static_cast<std::int16_t>(i % 3 ? 7 : 8);
    o.time = 1765863060 + i;
  }
  return out;
}

std::string Name(int code) { return code % 2 ? "浦发银行" : "平安银行"; }

// The list filled from the records as the orders page fills it (the list takes its own copy and
// makes a row when it is shown): what a reply of the orders costs.
void FillFromOrders(CStockList& list, const std::vector<OrderRecord>& orders, const StockNameLookup& names) {
  list.FillRecords(orders, [names](const OrderRecord& o) { return OrderRow(o, names, true); });
}

struct ListRig {
  ListRig() {
    frame.CreateTop(0, 0, kWidth + 30, kHeight + 30);
    frame.ShowWindow(SW_SHOW);
    list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, RECT{15, 15, 15 + kWidth, 15 + kHeight}, &frame, 1038);
    list.ApplyListStyle();
    list.SetColumns(OrderColumns());
  }
  wintest::Recorder frame;
  CStockList list;
};

// A fill from the records, then the list's first paint.
void BM_StockListFillAndFirstPaint(benchmark::State& state) {
  ListRig& rig = vqbench::TheRig<ListRig>();
  const std::vector<OrderRecord> orders = Orders(static_cast<int>(state.range(0)));
  const StockNameLookup names = Name;
  for (auto _ : state) {
    FillFromOrders(rig.list, orders, names);
    benchmark::DoNotOptimize(wintest::Grab(rig.list));
  }
}
BENCHMARK(BM_StockListFillAndFirstPaint)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

// The two halves apart: the fill alone (rows built and inserted, redraw off), and a repaint alone.
void BM_StockListFillOnly(benchmark::State& state) {
  ListRig& rig = vqbench::TheRig<ListRig>();
  const std::vector<OrderRecord> orders = Orders(static_cast<int>(state.range(0)));
  const StockNameLookup names = Name;
  for (auto _ : state) FillFromOrders(rig.list, orders, names);
}
BENCHMARK(BM_StockListFillOnly)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_StockListPaintOnly(benchmark::State& state) {
  ListRig& rig = vqbench::TheRig<ListRig>();
  for (auto _ : state) benchmark::DoNotOptimize(wintest::Grab(rig.list));
}
BENCHMARK(BM_StockListPaintOnly)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// A repaint after the whole list was invalidated (as a fill leaves it).
void BM_StockListPaintAfterInvalidate(benchmark::State& state) {
  ListRig& rig = vqbench::TheRig<ListRig>();
  for (auto _ : state) {
    rig.list.Invalidate();
    benchmark::DoNotOptimize(wintest::Grab(rig.list));
  }
}
BENCHMARK(BM_StockListPaintAfterInvalidate)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The floor of the same work: the N records taken and held (what any list of them must do), then
// the header and the cells of the rows that fit drawn from the held records with a bare QPainter.
void BM_BareQPainterSameCells(benchmark::State& state) {
  const std::vector<OrderRecord> orders = Orders(static_cast<int>(state.range(0)));
  QFont font(QStringLiteral("Noto Sans CJK SC"));
  font.setPixelSize(14);
  const int widths[] = {100, 100, 100, 100, 100, 200, 100};
  const QString captions[] = {QStringLiteral("股票代码"), QStringLiteral("股票名称"), QStringLiteral("买卖标志"),
                              QStringLiteral("委托价格"), QStringLiteral("委托数量"), QStringLiteral("成交时间"),
                              QStringLiteral("委托状态")};
  QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
  const int visible = (kHeight - 35) / 35 + 1;
  std::vector<OrderRecord> held;
  for (auto _ : state) {
    held.assign(orders.begin(), orders.end());
    QPainter p(&image);
    p.setFont(font);
    p.fillRect(image.rect(), QColor(204, 204, 204));
    p.fillRect(0, 0, kWidth, 35, QColor(96, 96, 96));
    p.setPen(Qt::white);
    int x = 0;
    for (int c = 0; c < 7; ++c) {
      p.drawText(x, 0, widths[c], 35, Qt::AlignCenter, captions[c]);
      x += widths[c];
    }
    p.setPen(Qt::black);
    for (int r = 0; r < visible && r < static_cast<int>(held.size()); ++r) {
      const OrderRecord& o = held[static_cast<size_t>(r)];
      const int y = 35 + 35 * r;
      p.fillRect(0, y, 800, 35, r % 2 ? QColor(181, 181, 181) : QColor(204, 204, 204));
      const QString cells[] = {QString::asprintf("%06d", static_cast<int>(StockCode(o.key))),
                               QString::fromStdString(sys::GbkToUtf8(Name(static_cast<int>(StockCode(o.key))))),
                               QStringLiteral("买入"),
                               QString::asprintf("%.2f", o.price),
                               QString::asprintf("%d", o.quantity),
                               QStringLiteral("2026-12-16 13:31:00"),
                               QStringLiteral("已报")};
      x = 0;
      for (int c = 0; c < 7; ++c) {
        p.drawText(x, y, widths[c], 35, Qt::AlignCenter, cells[c]);
        x += widths[c];
      }
    }
    p.end();
    benchmark::DoNotOptimize(image);
    benchmark::DoNotOptimize(held.data());
  }
}
BENCHMARK(BM_BareQPainterSameCells)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) { return vqbench::RunWindowBenchmarks(argc, argv); }
