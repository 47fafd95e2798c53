// Run: build/bench/bench/market/market_bench (Release). Starts the stand-in exchange itself.
#include <benchmark/benchmark.h>

// tbb before Qt: Qt defines "emit", a name tbb uses.
#include "comm/trading/CNetAsk.h"

#include <QApplication>
#include <QPainter>

#include <atomic>
#include <memory>
#include <optional>
#include <string>

#include "bench/support/window_bench.h"
#include "comm/web/CThreadRequest.h"
#include "market/trading/CMnStockView.h"
#include "market/trading/TradingMessages.h"
#include "platform/sys/codepage.h"
#include "session/ProcessObjects.h"
#include "tests/platform/win/windows/window_test_support.h"
#include "tests/support/pump.h"
#include "tests/support/standin.h"
#include "ui/SkinResources.h"

using namespace std::chrono_literals;

namespace {

// One exchange, one session and one view for the whole run.
struct Rig {
  Rig() {
    trade.emplace("trading_server.py", std::vector<std::string>{"--mode", "trade", "--state", "none", "--fault",
                                                                "quote=600000,10.00,10.00"});
    record.emplace("trading_server.py", std::vector<std::string>{"--mode", "record", "--state", "none"});
    NetAskSettings s;
    s.channel.heartbeat = 60s;
    s.stockNamePath = "/tmp/market_bench_stockname.data";
    s.httpGet = [](const std::string&, std::string& r) {
      r = "{}";
      return true;
    };
    s.writeLog = [](const std::string&) {};
    ask = std::make_unique<CNetAsk>(s);
    ask->SetClassAccount(1, 800500);
    ask->AddTradeServer("127.0.0.1", static_cast<std::uint16_t>(trade->port()));
    ask->AddRecordServer("127.0.0.1", static_cast<std::uint16_t>(record->port()));
    InstallProcessObjects(ask.get(), &web);
    trade->Set("cash", "800500,1000000000000");
    vqtest::PumpUntil(
        [&] {
          StockNameRecord r;
          return ask->FindStockName(r, 600000);
        },
        10000);
    frame.CreateTop(0, 0, 1920, 1080);
    frame.ShowWindow(SW_SHOW);
    view.Create(nullptr, "", WS_CHILD | WS_VISIBLE, RECT{0, 0, 1920, 1080}, &frame, AFX_IDW_PANE_FIRST);
    view.OnInitialUpdate();
    vqtest::PumpUntil([&] { return view.m_pInitDlg != nullptr; }, 3000);
    vqtest::PumpUntil([&] { return view.m_pInitDlg == nullptr; }, 12000);
    view.PostMessage(WM_BUTTON_NOTIFY, 1, ID_TAB_BUY);
    vqtest::PumpUntilIdle(300);
    CSubBuyDlg& form = view.m_buyDlg.m_orderForm;
    form.m_showMessage = [this](const std::string& t) {
      last = t;
      ++shown;
    };
    form.CodeEdit().SetWindowText("600000");
    vqtest::PumpUntil([&] { return form.Quote().key != 0 && view.m_buyDlg.m_summary.Funds().totalAssets > 0; }, 6000);
    form.PriceEdit().SetWindowText("10.50");
    form.QuantityEdit().SetWindowText("100");
  }
  ~Rig() {
    view.DestroyWindow();
    frame.DestroyWindow();
    InstallProcessObjects(nullptr, nullptr);
  }
  std::optional<vqtest::StandIn> trade, record;
  CThreadRequest web;
  std::unique_ptr<CNetAsk> ask;
  wintest::Recorder frame;
  CMnStockView view;
  std::string last;
  int shown = 0;
};

// Submit to the server's answer shown by the form, on the GUI thread.
void BM_OrderRoundTripThroughThePage(benchmark::State& state) {
  Rig& rig = vqbench::TheRig<Rig>();
  CSubBuyDlg& form = rig.view.m_buyDlg.m_orderForm;
  for (auto _ : state) {
    const int before = rig.shown;
    form.SubmitOrder();
    while (rig.shown == before) QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  }
  if (rig.last != "委托成功") state.SkipWithError(("reply: " + sys::GbkToUtf8(rig.last)).c_str());
}
BENCHMARK(BM_OrderRoundTripThroughThePage)->Unit(benchmark::kMicrosecond)->MinTime(3.0)->UseRealTime();

// The same order through the session straight to a plain handler, the caller blocked until the
// reply as the page's event loop is (a futex wait, not a spin that competes with the channel's
// threads for the cores). The stand-in's own time is in both figures alike: what the page adds
// is the difference.
void BM_OrderRoundTripBareChannel(benchmark::State& state) {
  Rig& rig = vqbench::TheRig<Rig>();
  std::atomic<int> replies{0};
  const NetReplyHandler handler([&](_tag_pag_NET_HEAD*, char*, int) {
    replies.fetch_add(1);
    replies.notify_one();
  });
  for (auto _ : state) {
    const int before = replies.load();
    rig.ask->PlaceOrder(600000, 100, kOrderBuy, handler, 10.50);
    for (int seen = replies.load(); seen == before; seen = replies.load()) replies.wait(seen);
  }
}
BENCHMARK(BM_OrderRoundTripBareChannel)->Unit(benchmark::kMicrosecond)->MinTime(3.0)->UseRealTime();

// Every window of the buy page painted once, as after an invalidation of the whole view: the
// frame's widget tree repainted into its backing store at once.
void BM_RepaintTheView1920x1080(benchmark::State& state) {
  Rig& rig = vqbench::TheRig<Rig>();
  for (auto _ : state) {
    rig.view.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    rig.frame.UpdateWindow();
  }
}
BENCHMARK(BM_RepaintTheView1920x1080)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// One window alone (its own paint and its children's): where the repaint's time goes.
void BM_RepaintOneWindow(benchmark::State& state) {
  CMnStockView& v = vqbench::TheRig<Rig>().view;
  CWnd* const windows[] = {&v.m_tabDlg, &v.m_buyDlg.m_orderForm, &v.m_buyDlg.m_quotePanel, &v.m_buyDlg.m_summary,
                           &v.m_buyDlg.m_positionPage};
  CWnd* w = windows[state.range(0)];
  for (auto _ : state) benchmark::DoNotOptimize(wintest::Grab(*w));
}
BENCHMARK(BM_RepaintOneWindow)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

// About the same fills and texts with a bare QPainter into one 1920 x 1080 image: the strip's
// band and ten captions, the page, the form's eight labels and fills, the panel's twelve rows of
// three texts and ten bars, the summary's twenty-four texts.
void BM_BareQPainterSameScene(benchmark::State& state) {
  QFont font(QStringLiteral("Noto Sans CJK SC"));
  font.setPixelSize(14);
  const QString texts[] = {QStringLiteral("卖五"),        QStringLiteral("10.05"),      QStringLiteral("5900"),
                           QStringLiteral("初始资金 : "), QStringLiteral("1000000.00"), QStringLiteral("最新： 10.00")};
  QImage image(1920, 1080, QImage::Format_RGB32);
  for (auto _ : state) {
    QPainter p(&image);
    p.setFont(font);
    p.fillRect(0, 0, 180, 1080, QColor(22, 22, 22));
    for (int i = 0; i < 11; ++i) {
      p.fillRect(0, 40 + 50 * i, 180, 50, QColor(30, 30, 30));
      p.drawText(70, 40 + 50 * i, 110, 50, Qt::AlignVCenter, texts[i % 6]);
    }
    p.fillRect(180, 0, 1740, 1080, QColor(162, 162, 162));
    const int panels[3][2] = {{195, 420}, {630, 420}, {1065, 840}};
    for (const auto& panel : panels) {
      p.fillRect(panel[0], 15, panel[1], 665, QColor(204, 204, 204));
      p.fillRect(panel[0], 15, panel[1], 40, QColor(115, 115, 115));
      p.drawText(panel[0], 15, panel[1], 40, Qt::AlignCenter, texts[0]);
    }
    for (int i = 0; i < 8; ++i) p.drawText(215, 60 + 45 * i, 120, 23, Qt::AlignVCenter, texts[i % 6]);
    for (int i = 0; i < 8; ++i) p.fillRect(295, 60 + 45 * i, 127, 23, Qt::white);
    for (int i = 0; i < 12; ++i) {
      if (i != 5 && i != 11) p.fillRect(740, 65 + 50 * i + 10, 100 + 5 * i, 30, QColor(41, 117, 173));
      for (int k = 0; k < 3; ++k) p.drawText(655 + 85 * k, 65 + 50 * i, 80, 50, Qt::AlignVCenter, texts[(i + k) % 6]);
    }
    for (int i = 0; i < 24; ++i) p.drawText(1300 + (i % 2) * 200, 80 + 25 * i, 190, 25, Qt::AlignVCenter, texts[i % 6]);
    p.drawText(180, 680, 1740, 400, Qt::AlignCenter, texts[3]);
    p.end();
    benchmark::DoNotOptimize(image);
  }
}
BENCHMARK(BM_BareQPainterSameScene)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) { return vqbench::RunWindowBenchmarks(argc, argv); }
