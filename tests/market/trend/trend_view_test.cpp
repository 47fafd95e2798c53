// Module 1014 against the stand-in exchange over loopback: the chart fills and updates, polls only
// in trading hours and never piles requests up, a failed reply changes nothing, the signal list,
// typing on the chart opens the search, a chosen stock's small chart, replies after closing, and
// the pixels of the line, the markers and the crosshair.
#include <gtest/gtest.h>

// tbb before Qt: Qt defines "emit", a name tbb uses.
#include "comm/trading/CNetAsk.h"

#include <QColor>
#include <QDir>
#include <QImage>

#include <cstring>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "comm/trading/TradeCommands.h"
#include "market/trend/CResearchStockDlg.h"
#include "market/trend/CStockLineDlg.h"
#include "market/trend/CTrendPasswordView.h"
#include "market/trend/TrendMessages.h"
#include "tests/comm/trading/trading_support.h"
#include "tests/platform/win/windows/window_test_support.h"
#include "tests/support/exchange_session.h"
#include "tests/support/machine_zone.h"
#include "tests/support/pump.h"
#include "tests/support/skin_environment.h"
#include "ui/UiMessages.h"

using trading_test::Packets;

namespace {

const auto* const kSkin = ::testing::AddGlobalTestEnvironment(new vqtest::SkinEnvironment);

constexpr int kWidth = 1180, kHeight = 700;

// The machine runs in New York: the charts keep Shanghai time all the same.
class NewYorkMachine : public ::testing::Environment {
 public:
  void SetUp() override { m_zone.emplace("America/New_York"); }
  void TearDown() override { m_zone.reset(); }

 private:
  std::optional<vqtest::MachineZone> m_zone;
};
const auto* const kZone = ::testing::AddGlobalTestEnvironment(new NewYorkMachine);

// 10:00 in Shanghai on Wednesday 16 December 2026 (Tuesday evening in New York), or on Sunday 20.
std::time_t At(bool tradingDay) {
  return static_cast<std::time_t>(vqtest::ShanghaiSeconds(2026, 12, tradingDay ? 16 : 20, 10, 0));
}

void SaveShot(const QImage& image, const char* name) {
  QDir().mkpath(QStringLiteral(VQ_BINARY_DIR "/screenshots"));
  image.save(QStringLiteral(VQ_BINARY_DIR "/screenshots/") + QString::fromLatin1(name));
}

int CountColour(const QImage& image, const CRect& r, QColor colour, int tolerance = 0) {
  int n = 0;
  for (int y = std::max(0, r.top); y < std::min(image.height(), r.bottom); ++y) {
    for (int x = std::max(0, r.left); x < std::min(image.width(), r.right); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (std::abs(c.red() - colour.red()) <= tolerance && std::abs(c.green() - colour.green()) <= tolerance &&
          std::abs(c.blue() - colour.blue()) <= tolerance) {
        ++n;
      }
    }
  }
  return n;
}

class TrendView : public vqtest::ExchangeTest {
 protected:
  void Start(std::vector<std::string> args = {}) {
    args.insert(args.begin(), {"--state", "none"});
    ASSERT_TRUE(StartServers(args));
    ASSERT_TRUE(Connect());
  }

  // The view in a frame; `tradingDay` sets the charts' clock to a Wednesday at 10:00 in Shanghai,
  // else a Sunday.
  void Open(bool tradingDay = true, UINT requestMs = 60000, UINT signalMs = 60000) {
    ASSERT_TRUE(frame.CreateTop(0, 0, kWidth, kHeight));
    frame.ShowWindow(SW_SHOW);
    view = std::make_unique<CTrendPasswordView>();
    const std::time_t now = At(tradingDay);
    view->m_lineDlg.m_clock.source = [now] { return now; };
    view->m_lineDlg.m_nRequestMs = requestMs;
    view->m_lineDlg.m_remide.m_clock.source = [now] { return now; };
    view->m_lineDlg.m_remide.m_nRequestMs = signalMs;
    ASSERT_TRUE(
        view->Create(nullptr, "", WS_CHILD | WS_VISIBLE, RECT{0, 0, kWidth, kHeight}, &frame, AFX_IDW_PANE_FIRST));
    view->OnInitialUpdate();
    vqtest::PumpUntilIdle(100);
  }

  CTrendLineDlg& Chart() { return view->m_lineDlg; }
  std::size_t Requests(int command) const { return Packets(*trade, command).size(); }
  bool WaitRows(std::size_t n) {
    return vqtest::PumpUntil([&] { return Chart().Data().rows.size() == n; });
  }

  void TearDown() override {
    if (view && view->GetSafeHwnd()) view->DestroyWindow();
    view.reset();
    if (frame.GetSafeHwnd()) frame.DestroyWindow();
    ExchangeTest::TearDown();
  }

  wintest::Recorder frame;
  std::unique_ptr<CTrendPasswordView> view;
};

// -- the chart's data ------------------------------------------------------------------------------

TEST_F(TrendView, AsksForTheIndexAtOnceAndFillsTheDayWithoutTheElevenThirtyPoint) {
  Start();
  Open(false);
  ASSERT_TRUE(WaitRows(241));
  const Json::Value request = Packets(*trade, CMD_QUERY_TREND)[0];
  EXPECT_EQ(request["length"].asInt(), 4);
  EXPECT_EQ(request["body"].asString(), "01000001");
  const TrendChartData d = Chart().Data();
  ASSERT_EQ(d.priceLabels.size(), 9u);
  EXPECT_EQ(d.rows.front().time, "09:30");
  EXPECT_EQ(d.rows[120].time, "13:00");
  EXPECT_EQ(d.rows.back().time, "15:00");
  // The side panel is 280 wide at the right; the chart takes the rest.
  CRect chart, side;
  Chart().GetWindowRect(&chart);
  view->m_rightDlg.GetWindowRect(&side);
  EXPECT_EQ(chart.Width(), kWidth - 280);
  EXPECT_EQ(side.Width(), 280);
  EXPECT_EQ(side.left, chart.right);
}

TEST_F(TrendView, PollsInTradingHoursAndTheNextReplyReplacesTheRows) {
  Start();
  Open(true, 100);
  ASSERT_TRUE(WaitRows(241));
  ASSERT_TRUE(trade->Set("trend_points", "57"));
  EXPECT_TRUE(WaitRows(57));
  ASSERT_TRUE(trade->Set("trend_points", "300"));  // a day running past 15:00
  EXPECT_TRUE(WaitRows(299));
}

// The chart keeps a picture of its data between paints: a reply with fewer points must take the
// rest of the old line away.
TEST_F(TrendView, AShorterDayLeavesNoneOfTheOldLineBehind) {
  Start();
  Open(true, 100);
  ASSERT_TRUE(WaitRows(241));
  const TrendGeometry g = Chart().Geometry();
  const auto lineRight = [&] {
    Chart().Invalidate(FALSE);
    const QImage image = wintest::Grab(Chart());
    CRect list;
    Chart().m_remide.GetWindowRect(&list);
    Chart().ScreenToClient(&list);
    int n = 0;
    for (int y = g.plot.top; y < g.plot.bottom; ++y)
      for (int x = TrendRowX(g, 120); x < g.plot.right; ++x) {
        if (list.PtInRect(CPoint(x, y))) continue;
        const QColor c = image.pixelColor(x, y);
        n += c == QColor(255, 0, 0) || c == QColor(0, 255, 0);
      }
    return n;
  };
  EXPECT_GT(lineRight(), 100);
  ASSERT_TRUE(trade->Set("trend_points", "57"));
  ASSERT_TRUE(WaitRows(57));
  vqtest::PumpUntilIdle(100);
  EXPECT_EQ(lineRight(), 0);
}

TEST_F(TrendView, OutsideTradingHoursOnlyTheFirstRequestGoes) {
  Start();
  Open(false, 50, 50);
  ASSERT_TRUE(WaitRows(241));
  vqtest::PumpFor(600);
  EXPECT_EQ(Requests(CMD_QUERY_TREND), 1u);
  EXPECT_EQ(Requests(CMD_QUERY_TREND_SIGNALS), 1u);
}

TEST_F(TrendView, WhileARequestWaitsTheTimersAddNoOther) {
  Start({"--fault", "withhold_cmd=200014"});
  Open(true, 50, 50);
  vqtest::PumpFor(800);
  EXPECT_EQ(Requests(CMD_QUERY_TREND), 1u);
  // The signal list: its first reply is held back the same way.
  ASSERT_TRUE(trade->Set("withhold_cmd", "200022"));
  const std::size_t before = Requests(CMD_QUERY_TREND_SIGNALS);
  ASSERT_TRUE(vqtest::PumpUntil([&] { return Requests(CMD_QUERY_TREND_SIGNALS) > before; }));
  vqtest::PumpFor(800);
  EXPECT_EQ(Requests(CMD_QUERY_TREND_SIGNALS), before + 1);
}

TEST_F(TrendView, StatusTwoKeepsTheLastPictureAndStatusZeroIsData) {
  Start();
  Open(true, 100);
  ASSERT_TRUE(WaitRows(241));
  ASSERT_TRUE(trade->Set("trend_status", "2"));
  ASSERT_TRUE(trade->Set("trend_points", "10"));
  const std::size_t sent = Requests(CMD_QUERY_TREND);
  ASSERT_TRUE(vqtest::PumpUntil([&] { return Requests(CMD_QUERY_TREND) >= sent + 3; }));
  EXPECT_EQ(Chart().Data().rows.size(), 241u);
  ASSERT_TRUE(trade->Set("trend_status", "0"));
  EXPECT_TRUE(WaitRows(10));
}

TEST_F(TrendView, PreviousCloseOfZeroOrTinyDrawsWithoutFaults) {
  for (const char* prev : {"0", "0.001"}) {
    SCOPED_TRACE(prev);
    Start({"--fault", std::string("trend_prev=") + prev});
    Open(false);
    ASSERT_TRUE(WaitRows(241));
    const TrendChartData d = Chart().Data();
    if (std::string(prev) == "0") {
      EXPECT_EQ(d.priceLabels, std::vector<std::string>(9, "0.00"));
    }
    Chart().Invalidate(FALSE);
    const QImage image = wintest::Grab(Chart());
    EXPECT_EQ(image.width(), kWidth - 280);
    // The crosshair over the plot with such a close.
    const TrendGeometry g = Chart().Geometry();
    wintest::Mouse(frame, QEvent::MouseMove, wintest::ScreenOf(Chart(), g.plot.left + 20, g.plot.top + 50),
                   Qt::NoButton);
    vqtest::PumpUntilIdle(100);
    EXPECT_TRUE(Chart().CrosshairState().shown);
    TearDown();
    trade.reset();
  }
}

TEST_F(TrendView, NarrowWindowHasAnEmptyPlotAndNoCrosshair) {
  Start();
  Open(false);
  ASSERT_TRUE(WaitRows(241));
  view->MoveWindow(0, 0, 500, 120);  // chart 220 x 120: narrower than its margins
  vqtest::PumpUntilIdle(100);
  Chart().Invalidate(FALSE);
  wintest::Grab(Chart());
  EXPECT_EQ(Chart().Geometry().plot.Width(), 0);
  wintest::Mouse(frame, QEvent::MouseMove, wintest::ScreenOf(Chart(), 150, 110), Qt::NoButton);
  vqtest::PumpUntilIdle(100);
  EXPECT_FALSE(Chart().CrosshairState().shown);
}

// -- the signal list -------------------------------------------------------------------------------

TEST_F(TrendView, SignalListShowsCodeAndNameByFullKeyAndKeepsItOnStatusTwo) {
  Start();
  Open(true, 60000, 100);
  ASSERT_TRUE(vqtest::PumpUntil([&] { return !Chart().m_remide.Rows().empty(); }));
  std::vector<std::string> texts;
  for (const SignalRow& r : Chart().m_remide.Rows()) texts.push_back(r.text);
  ASSERT_GE(texts.size(), 3u);
  EXPECT_EQ(texts[0], "000001   平安银行");
  EXPECT_EQ(texts[1], "600000   浦发银行");
  EXPECT_EQ(texts.back(), "");  // a stock the table does not know
  // Shanghai 000001 shares its code with the Shenzhen bank: not its name.
  ASSERT_TRUE(trade->Set("signal_keys", "0x01000001,0x010927c0"));
  ASSERT_TRUE(vqtest::PumpUntil([&] { return Chart().m_remide.Rows().size() == 2; }));
  EXPECT_EQ(Chart().m_remide.Rows()[0].text, "");
  ASSERT_TRUE(trade->Set("signal_status", "2"));
  ASSERT_TRUE(trade->Set("signal_keys", "none"));
  const std::size_t sent = Requests(CMD_QUERY_TREND_SIGNALS);
  ASSERT_TRUE(vqtest::PumpUntil([&] { return Requests(CMD_QUERY_TREND_SIGNALS) >= sent + 3; }));
  EXPECT_EQ(Chart().m_remide.Rows().size(), 2u);
  // Its close button hides it and stops its polling.
  Chart().m_remide.SendMessage(WM_BUTTON_NOTIFY, 0, kTrendCloseButtonId);
  EXPECT_FALSE(Chart().m_remide.IsWindowVisible());
  vqtest::PumpFor(300);
  const std::size_t closed = Requests(CMD_QUERY_TREND_SIGNALS);
  vqtest::PumpFor(500);
  EXPECT_EQ(Requests(CMD_QUERY_TREND_SIGNALS), closed);
}

// -- search and small chart ------------------------------------------------------------------------

TEST_F(TrendView, TypingOnTheChartOpensTheSearchWithThatCharacter) {
  Start();
  Open(false);
  ASSERT_TRUE(WaitRows(241));
  std::vector<std::string> lines;
  std::string edit;
  int selected = -2;
  bool shown = false;
  CRect box;
  Chart().m_onSearch = [&](CResearchStockDlg& search) {
    shown = true;
    edit = search.m_edit.GetWindowTextString();
    search.GetWindowRect(&box);
    for (std::size_t i = 0; i < search.m_listDlg.RowCount(); ++i) lines.push_back(search.m_listDlg.Row(i).line);
    vqtest::PumpUntilIdle(50);
    SaveShot(wintest::Grab(search), "trend_search.png");
    // Down twice, Up three times: back on the first line.
    for (int k : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Up, Qt::Key_Up, Qt::Key_Up}) wintest::Key(search.m_edit, k);
    selected = search.m_listDlg.m_list.GetCurSel();
    // Deleting the only character closes the box.
    search.m_edit.SetWindowText("");
  };
  Chart().SetFocus();
  wintest::Key(Chart(), Qt::Key_P, Qt::NoModifier, "p");
  ASSERT_TRUE(vqtest::PumpUntil([&] { return shown; }));
  vqtest::PumpUntilIdle(100);
  EXPECT_EQ(edit, "P");
  EXPECT_EQ(box.Width(), 300);
  EXPECT_EQ(box.Height(), 400);
  CRect chart;
  Chart().GetWindowRect(&chart);
  EXPECT_EQ(box.right, chart.right);
  EXPECT_EQ(box.bottom, chart.bottom);
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "SH600000 浦发银行"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "SZ000001 平安银行"), lines.end());
  EXPECT_EQ(selected, 0);
}

// A fast typist's next keys come while the search box opens, before the window manager gives it
// the keyboard: the display still sends them to the chart's window. Every one lands in the box's
// edit, in order.
TEST_F(TrendView, KeysThatComeToTheChartWhileTheSearchOpensLandInItsEdit) {
  Start();
  Open(false);
  ASSERT_TRUE(WaitRows(241));
  std::string edit;
  Chart().m_onSearch = [&](CResearchStockDlg& search) {
    for (const char* k : {"f", "y", "h"}) wintest::Key(Chart(), Qt::Key_A + (k[0] - 'a'), Qt::NoModifier, k);
    vqtest::PumpUntilIdle(100);
    edit = search.m_edit.GetWindowTextString();
    search.PostMessage(WM_CLOSE, 0, 0);
  };
  Chart().SetFocus();
  wintest::Key(Chart(), Qt::Key_P, Qt::NoModifier, "p");
  ASSERT_TRUE(vqtest::PumpUntil([&] { return !edit.empty(); }));
  EXPECT_EQ(edit, "Pfyh");
}

// Every opening of the box reads the table it indexed last, until another table arrives: the next
// opening then shows that table's rows, and the box's rows, list lines and selection agree.
TEST_F(TrendView, TheSearchShowsANewNameTableAtTheNextOpening) {
  Start();
  Open(false);
  ASSERT_TRUE(WaitRows(241));
  struct Seen {
    std::vector<std::string> rows, listed;
    int selected = -2;
  };
  const auto openWithP = [&] {
    Seen seen;
    bool shown = false;
    Chart().m_onSearch = [&](CResearchStockDlg& search) {
      shown = true;
      for (std::size_t i = 0; i < search.m_listDlg.RowCount(); ++i) seen.rows.push_back(search.m_listDlg.Row(i).line);
      for (int i = 0; i < search.m_listDlg.m_list.GetCount(); ++i) {
        std::string line;
        search.m_listDlg.m_list.GetText(i, line);
        seen.listed.push_back(line);
      }
      seen.selected = search.m_listDlg.m_list.GetCurSel();
      search.m_edit.SetWindowText("");
    };
    Chart().SetFocus();
    wintest::Key(Chart(), Qt::Key_P, Qt::NoModifier, "p");
    EXPECT_TRUE(vqtest::PumpUntil([&] { return shown; }));
    vqtest::PumpUntilIdle(50);
    return seen;
  };
  const Seen first = openWithP(), again = openWithP();
  ASSERT_FALSE(first.rows.empty());
  EXPECT_EQ(first.rows, first.listed);
  EXPECT_EQ(again.rows, first.rows);
  EXPECT_EQ(first.selected, 0);
  // A names reply of two stocks replaces the table.
  struct {
    std::int32_t count = 2;
    StockNameRecord r[2];
  } body;
  body.r[0].key = MakeStockKey(kMarketShanghai, 600000);
  std::strcpy(body.r[0].name, "浦发新名");
  body.r[1].key = MakeStockKey(kMarketShenzhen, 2);
  std::strcpy(body.r[1].name, "万科Ａ");
  _tag_pag_NET_HEAD head{};
  head.command = CMD_QUERY_STOCK_NAMES;
  head.bodyLength = sizeof body;
  ask->OnReply(&head, reinterpret_cast<char*>(&body), sizeof body);
  const Seen fresh = openWithP();
  EXPECT_EQ(fresh.rows, std::vector<std::string>{"SH600000 浦发新名"});
  EXPECT_EQ(fresh.listed, fresh.rows);
  EXPECT_EQ(fresh.selected, 0);
}

TEST_F(TrendView, TheSmallChartOfAStockFillsDrawsAndCloses) {
  Start();
  Open(false);
  ASSERT_TRUE(WaitRows(241));
  StockKey shown = 0;
  std::size_t rows = 0;
  CRect rect;
  QImage image;
  Chart().m_onStockLine = [&](CStockLineDlg& line) {
    shown = line.Key();
    line.GetWindowRect(&rect);
    vqtest::PumpUntil([&] { return line.Data().rows.size() == 241; });
    rows = line.Data().rows.size();
    line.Invalidate(FALSE);
    image = wintest::Grab(line);
    SaveShot(image, "trend_small_chart.png");
    line.SendMessage(WM_BUTTON_NOTIFY, 0, kTrendCloseButtonId);
  };
  view->PostMessage(WM_SHOW_STOCK_LINE, 0x010927C0, 0);
  ASSERT_TRUE(vqtest::PumpUntil([&] { return shown != 0; }));
  vqtest::PumpUntilIdle(100);
  EXPECT_EQ(shown, 0x010927C0u);
  EXPECT_EQ(rows, 241u);
  CRect chart;
  Chart().GetWindowRect(&chart);
  EXPECT_EQ(rect, CRect(chart.left + 10, chart.top + 10, chart.right - 10, chart.bottom - 10));
  const Json::Value last = Packets(*trade, CMD_QUERY_TREND).back();
  EXPECT_EQ(last["body"].asString(), "c0270901");
  // Black line over the blue area: the fill is blended, so count its tint under the line.
  const TrendGeometry g = TrendChartGeometry(CRect(0, 0, rect.Width(), rect.Height()), true);
  EXPECT_GT(CountColour(image, g.plot, QColor(0, 0, 0)), 200);
  EXPECT_GT(CountColour(image, g.plot, QColor(109, 172, 229), 30), 1000);
}

TEST_F(TrendView, ASmallChartClosedWithItsReplyInFlightGetsNoReply) {
  Start({"--fault", "late_cmd=200014", "--fault", "late_ms=400"});
  Open(false);
  ASSERT_TRUE(WaitRows(241));
  {
    auto line = std::make_unique<CStockLineDlg>(&Chart());
    line->SetKeyAndSend(0x010927C0);
    ASSERT_TRUE(trading_test::WaitPackets(*trade, CMD_QUERY_TREND, 2));
  }  // gone before its reply: AddressSanitizer reports any write into it
  vqtest::PumpFor(900);
  SUCCEED();
}

// The replies come on the trading channel's thread while the GUI thread makes and destroys the
// small chart's window, which polls fast in trading hours: each reply reaches the window only
// while it lives, and its handler never reads the window object's handle, which the GUI thread
// writes meanwhile (the race detector reports such a read).
TEST_F(TrendView, SmallChartsMadeAndDestroyedWhileTheirRepliesArriveHearOnlyWhileTheyLive) {
  Start();
  Open(false);
  ASSERT_TRUE(WaitRows(241));
  struct CountingLine : CStockLineDlg {
    using CStockLineDlg::CStockLineDlg;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
      if (message == WM_TREND_DATA_CHANGED) ++changes;
      return CStockLineDlg::WindowProc(message, wParam, lParam);
    }
    int changes = 0;
  };
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE(round);
    CountingLine line(&Chart());
    line.m_clock.source = [] { return At(true); };
    line.m_nRequestMs = 15;
    line.SetKeyAndSend(0x010927C0);  // its reply may come before, while or after the window is made
    ASSERT_TRUE(line.Create(CStockLineDlg::IDD, &Chart()));
    ASSERT_TRUE(vqtest::PumpUntil([&] { return line.changes >= 2; }));
    line.DestroyWindow();  // with the next reply on its way
    const int heard = line.changes;
    vqtest::PumpFor(60);
    EXPECT_EQ(line.changes, heard);
  }
}

// -- pixels ------------------------------------------------------------------------------------------

TEST_F(TrendView, LineMarkersAndCrosshairInAScreenshot) {
  Start();
  Open(false);
  ASSERT_TRUE(WaitRows(241));
  const TrendGeometry g = Chart().Geometry();
  const TrendChartData d = Chart().Data();
  // The mouse over minute 100.
  const int x = TrendRowX(g, 100);
  wintest::Mouse(frame, QEvent::MouseMove, wintest::ScreenOf(Chart(), x, g.plot.top + 40), Qt::NoButton);
  vqtest::PumpUntilIdle(100);
  const Crosshair c = Chart().CrosshairState();
  ASSERT_TRUE(c.shown);
  EXPECT_EQ(c.timeText, d.rows[100].time);
  Chart().Invalidate(FALSE);
  const QImage image = wintest::Grab(Chart());
  SaveShot(image, "trend_chart.png");
  const auto counts = Chart().SignalCounts();
  EXPECT_GT(counts[0], 0);
  EXPECT_GT(counts[1], 0);
  EXPECT_GT(CountColour(image, g.plot, QColor(255, 0, 0)), 100);  // after low points
  EXPECT_GT(CountColour(image, g.plot, QColor(0, 255, 0)), 100);  // after high points
  // The crosshair: a black vertical line through the plot and the grey time box under it.
  int black = 0;
  for (int y = g.plot.top; y < g.plot.bottom; ++y) black += image.pixelColor(c.verticalX, y) == QColor(0, 0, 0);
  EXPECT_GT(black, g.height() / 2);
  EXPECT_GT(CountColour(image, c.timeBox, QColor(128, 128, 128)), 200);
  // Grid: the middle line in its own blue, the price labels left of the plot in red and green.
  EXPECT_GT(CountColour(image, CRect(g.plot.left, TrendGridY(g, 4), g.plot.right, TrendGridY(g, 4) + 1),
                        QColor(141, 186, 252)),
            50);
  EXPECT_GT(CountColour(image, CRect(0, TrendGridY(g, 0) - 10, g.plot.left, TrendGridY(g, 0) + 10), QColor(255, 0, 0)),
            5);
  EXPECT_GT(
      CountColour(image, CRect(0, TrendGridY(g, 8) - 10, g.plot.left, TrendGridY(g, 8) + 10), QColor(26, 136, 49)), 5);
  // The floating list stands inside the plot.
  CRect list;
  Chart().m_remide.GetWindowRect(&list);
  Chart().ScreenToClient(&list);
  EXPECT_EQ(list.Width(), 150);
  EXPECT_EQ(list.Height(), 330);
  EXPECT_GE(list.top, g.plot.top);
  EXPECT_LE(list.bottom, g.plot.bottom);
}

}  // namespace
