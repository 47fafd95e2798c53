// The index strip in a test frame against the stand-in exchange over loopback: the request, the
// refresh only while visible, the reply filling cells by code, a failed reply, and the colours.
#include <gtest/gtest.h>

// tbb before Qt: Qt defines "emit", a name tbb uses.
#include "comm/trading/CNetAsk.h"

#include <QColor>
#include <QImage>

#include <memory>
#include <string>
#include <vector>

#include "market/quotes/CZshqDlg.h"
#include "market/quotes/IndexStrip.h"
#include "market/quotes/QuotesMessages.h"
#include "platform/win/timers.h"
#include "tests/comm/trading/trading_support.h"
#include "tests/platform/win/windows/window_test_support.h"
#include "tests/support/exchange_session.h"
#include "tests/support/pump.h"
#include "tests/support/skin_environment.h"

using trading_test::Packets;

namespace {

const auto* const kSkin = ::testing::AddGlobalTestEnvironment(new vqtest::SkinEnvironment);

constexpr int kWidth = 1200, kHeight = 30;
// Rising Shanghai, falling Shenzhen, flat SME board, ChiNext with a previous close of 0.
const char* const kFourQuotes =
    "quote=0x01000001,3030,3000;0x02061699,9850.5,10000;0x0206169D,6000,6000;0x0206169E,2000,0";

QColor Colour(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

// Pixels of exactly that colour inside the rectangle.
int CountColour(const QImage& image, const CRect& r, COLORREF colour) {
  const QRgb want = Colour(colour).rgb();
  int n = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x)
      if ((image.pixel(x, y) & 0xFFFFFF) == (want & 0xFFFFFF)) ++n;
  return n;
}

class IndexStrip : public vqtest::ExchangeTest {
 protected:
  void Start(std::vector<std::string> args = {}) {
    args.insert(args.begin(), {"--state", "none"});
    ASSERT_TRUE(StartServers(args));
    ASSERT_TRUE(Connect());
  }

  // The strip in a frame; shown or left hidden.
  void OpenStrip(bool show, UINT refreshMs) {
    ASSERT_TRUE(frame.CreateTop(0, 0, kWidth, kHeight));
    frame.ShowWindow(SW_SHOW);
    strip = std::make_unique<CZshqDlg>();
    strip->m_nRefreshMs = refreshMs;
    ASSERT_TRUE(strip->Create(CZshqDlg::IDD, &frame));
    if (!show) strip->ShowWindow(SW_HIDE);
    strip->MoveWindow(0, 0, kWidth, kHeight);
    vqtest::PumpUntilIdle(100);
    // The creation (visible, as the main frame makes it) has asked once: let that land.
    vqtest::PumpFor(300);
  }

  std::size_t Requests() const { return Packets(*trade, CMD_QUERY_QUOTES).size(); }

  // Pumps the strip's messages (its timer) until the stand-in has n requests.
  bool WaitRequests(std::size_t n, int timeoutMs = 5000) {
    return vqtest::PumpUntil([&] { return Requests() >= n; }, timeoutMs);
  }

  // Waits until the n-th request has been answered and the answer handled.
  bool WaitAnswered(std::size_t n) {
    if (!WaitRequests(n)) return false;
    vqtest::PumpFor(300);
    return true;
  }

  IndexCellLayout Cell(int i) {
    CClientDC dc(strip->GetSafeHwnd());
    CFont* old = dc.SelectObject(const_cast<CFont*>(IndexStripLook().font));
    const int labelWidth = dc.GetTextExtent(kIndexLabels[i]).cx;
    if (old) dc.SelectObject(old);
    return LayOutIndexCell(CRect(0, 0, kWidth, kHeight), i, labelWidth);
  }

  // The shown strip's picture once the stand-in's first answer with these quotes is in (a null
  // picture when it did not come), saved under the name.
  QImage ShotOfQuotes(const char* quotes, const char* file) {
    Start({"--fault", quotes});
    OpenStrip(true, 60000);
    if (!WaitAnswered(1)) return {};
    strip->Invalidate(FALSE);
    QImage image = wintest::Grab(*strip);
    image.save(file);
    return image;
  }

  void TearDown() override {
    if (strip && strip->GetSafeHwnd()) strip->DestroyWindow();
    strip.reset();
    if (frame.GetSafeHwnd()) frame.DestroyWindow();
    ExchangeTest::TearDown();
  }

  wintest::Recorder frame;
  std::unique_ptr<CZshqDlg> strip;
};

// -- the request and when it is sent ----------------------------------------------------------

TEST_F(IndexStrip, AsksForTheFourIndicesInTwentyBytes) {
  Start();
  OpenStrip(true, 60000);
  ASSERT_TRUE(WaitRequests(1));
  const Json::Value request = Packets(*trade, CMD_QUERY_QUOTES)[0];
  EXPECT_EQ(request["length"].asInt(), 20);
  // count 4, then the keys little-endian in cell order
  EXPECT_EQ(request["body"].asString(),
            "04000000"
            "01000001"
            "99160602"
            "9d160602"
            "9e160602");
}

TEST_F(IndexStrip, SendsNothingWhileHiddenAndAsksAtOnceWhenShown) {
  Start();
  OpenStrip(false, 100);
  const std::size_t before = Requests();
  vqtest::PumpFor(700);  // several ticks
  EXPECT_EQ(Requests(), before);
  strip->ShowWindow(SW_SHOW);
  EXPECT_TRUE(WaitRequests(before + 1));
}

TEST_F(IndexStrip, ShowingAsksOnceAndTheTimerAsksAgainWhileVisible) {
  Start();
  OpenStrip(false, 60000);
  const std::size_t before = Requests();
  strip->ShowWindow(SW_SHOW);
  ASSERT_TRUE(WaitAnswered(before + 1));
  vqtest::PumpFor(300);
  EXPECT_EQ(Requests(), before + 1);  // one per showing, not one per paint

  strip->DestroyWindow();
  strip = std::make_unique<CZshqDlg>();
  strip->m_nRefreshMs = 150;
  ASSERT_TRUE(strip->Create(CZshqDlg::IDD, &frame));
  const std::size_t shown = Requests();
  EXPECT_TRUE(WaitRequests(shown + 3, 3000));
}

// Hidden itself or with the main window, the strip's timer stands still; shown with the main
// window it asks at once (the period here is a minute), shown itself its show handler asks.
TEST_F(IndexStrip, ItsTimerStandsStillWhileTheStripOrTheMainWindowIsHidden) {
  Start();
  OpenStrip(true, 60000);
  const HWND h = strip->GetSafeHwnd();
  EXPECT_TRUE(win::TimerRunning(h, INDEX_REFRESH_TIMER));
  for (CWnd* hidden : {static_cast<CWnd*>(strip.get()), static_cast<CWnd*>(&frame)}) {
    SCOPED_TRACE(hidden == &frame ? "the main window" : "the strip");
    const std::size_t before = Requests();
    hidden->ShowWindow(SW_HIDE);
    EXPECT_FALSE(win::TimerRunning(h, INDEX_REFRESH_TIMER));
    vqtest::PumpFor(200);
    EXPECT_EQ(Requests(), before);
    hidden->ShowWindow(SW_SHOW);
    EXPECT_TRUE(win::TimerRunning(h, INDEX_REFRESH_TIMER));
    EXPECT_TRUE(WaitAnswered(before + 1)) << "shown again with figures as old as the hiding";
    EXPECT_EQ(Requests(), before + 1);
  }
}

// -- replies ------------------------------------------------------------------------------------

TEST_F(IndexStrip, RecordsOutOfOrderFillTheirCellsByCode) {
  Start({"--fault", kFourQuotes, "--fault", "quote_order=reverse"});
  OpenStrip(true, 60000);
  ASSERT_TRUE(WaitAnswered(1));
  const float expected[4][2] = {{3000, 3030}, {10000, 9850.5f}, {6000, 6000}, {0, 2000}};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const QuoteSnapshot q = strip->Slot(i);
    EXPECT_EQ(q.key, kIndexKeys[i]);
    EXPECT_FLOAT_EQ(q.previousClose, expected[i][0]);
    EXPECT_FLOAT_EQ(q.lastPrice, expected[i][1]);
    EXPECT_GT(q.bidPrice[0], 0.0f);  // the whole record is copied
  }
}

TEST_F(IndexStrip, ReplyWithAnotherStatusChangesNothing) {
  Start({"--fault", kFourQuotes});
  OpenStrip(true, 200);
  ASSERT_TRUE(WaitAnswered(1));
  const QuoteSnapshot first = strip->Slot(0);
  ASSERT_FLOAT_EQ(first.lastPrice, 3030.0f);
  // New values, but answered with status 2 and the records kept.
  ASSERT_TRUE(trade->Set("fail_cmd", "200009"));
  ASSERT_TRUE(trade->Set("fail_status", "2"));
  ASSERT_TRUE(trade->Set("fail_records", "1"));
  ASSERT_TRUE(trade->Set("quote", "0x01000001,2900,3000"));
  const std::size_t sent = Requests();
  ASSERT_TRUE(WaitAnswered(sent + 2));
  EXPECT_FLOAT_EQ(strip->Slot(0).lastPrice, 3030.0f);
  // The same records with status 1 are taken.
  ASSERT_TRUE(trade->Clear("fail_cmd"));
  ASSERT_TRUE(WaitAnswered(Requests() + 2));
  EXPECT_FLOAT_EQ(strip->Slot(0).lastPrice, 2900.0f);
}

// -- pixels ---------------------------------------------------------------------------------------

TEST_F(IndexStrip, BeforeAnyReplyEveryCellShowsZeroInWhite) {
  Start({"--fault", "withhold_cmd=200009"});
  OpenStrip(true, 60000);
  ASSERT_TRUE(WaitRequests(1));
  const IndexStripStyle& s = IndexStripLook();
  const QImage image = wintest::Grab(*strip);
  image.save("index_strip_empty.png");
  ASSERT_EQ(image.width(), kWidth);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const IndexCellLayout l = Cell(i);
    EXPECT_GT(CountColour(image, l.label, s.labelBack), 0);
    for (const CRect& box : {l.value, l.change, l.percent}) {
      EXPECT_GT(CountColour(image, box, s.neutral), 0);
      EXPECT_EQ(CountColour(image, box, s.rise), 0);
      EXPECT_EQ(CountColour(image, box, s.fall), 0);
    }
  }
  EXPECT_EQ(Colour(s.back), QColor(0, 0, 0));
  EXPECT_EQ(Colour(s.neutral), QColor(255, 255, 255));
  EXPECT_EQ(image.pixelColor(kWidth / 4 - 2, kHeight / 2), QColor(0, 0, 0));
}

TEST_F(IndexStrip, CellsAreColouredByDirection) {
  const QImage image = ShotOfQuotes(kFourQuotes, "index_strip_values.png");
  ASSERT_FALSE(image.isNull());
  const IndexStripStyle& s = IndexStripLook();
  const COLORREF want[4] = {s.rise, s.fall, s.neutral, s.rise};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const IndexCellLayout l = Cell(i);
    for (const CRect& box : {l.value, l.percent}) {
      EXPECT_GT(CountColour(image, box, want[i]), 0);
      for (COLORREF other : {s.rise, s.fall, s.neutral}) {
        if (other != want[i]) {
          EXPECT_EQ(CountColour(image, box, other), 0);
        }
      }
    }
  }
}

// A change too wide for its box keeps clear of the percent text: the last two columns before the
// percent box stay background.
TEST_F(IndexStrip, AWideChangeNeverRunsIntoThePercentText) {
  const QImage image =
      ShotOfQuotes("quote=0x01000001,123456.78,1000;0x02061699,100,99999.5;0x0206169D,6000,6000;0x0206169E,2000,1000",
                   "index_strip_wide_change.png");
  ASSERT_FALSE(image.isNull());
  const IndexStripStyle& s = IndexStripLook();
  const COLORREF colour[2] = {s.rise, s.fall};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const IndexCellLayout l = Cell(i);
    EXPECT_GT(CountColour(image, CRect(l.change.left, 0, l.change.right - 2, kHeight), colour[i]), 0);
    EXPECT_EQ(CountColour(image, CRect(l.change.right - 2, 0, l.change.right, kHeight), colour[i]), 0);
    EXPECT_GT(CountColour(image, l.percent, colour[i]), 0);
  }
}

}  // namespace
