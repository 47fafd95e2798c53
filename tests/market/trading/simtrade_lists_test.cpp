// The record lists of the simulated-trading module: the row texts and colours as tables, the list
// control's pixels, and the list pages, the position page and the cancel page in the view against
// the stand-in exchange over loopback.
#include <gtest/gtest.h>

// tbb before Qt: Qt defines "emit", a name tbb uses.
#include "comm/trading/CNetAsk.h"

#include <QDir>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "comm/util/ShanghaiClock.h"
#include "market/trading/CListPages.h"
#include "market/trading/CMnStockView.h"
#include "market/trading/TradingLook.h"
#include "market/trading/TradingMessages.h"
#include "market/trading/TradingReplies.h"
#include "market/trading/TradingRows.h"
#include "shell/MainFrameLayout.h"
#include "tests/comm/trading/trading_support.h"
#include "tests/platform/win/windows/window_test_support.h"
#include "tests/support/exchange_session.h"
#include "tests/support/machine_zone.h"
#include "tests/support/pump.h"
#include "tests/support/skin_environment.h"
#include "ui/SkinResources.h"

using trading_test::Packets;
using trading_test::Receiver;

namespace {

// Registering at namespace scope runs before main, so the skin environment is in place before any
// test reads colours through Slot. gtest takes ownership of the object; the returned pointer is
// kept only so the call has something to initialise.
const auto* const kSkin = ::testing::AddGlobalTestEnvironment(new vqtest::SkinEnvironment);

// Converts a Windows colour to an opaque QColor, so expected colours can be compared with pixels
// from a grabbed QImage.
QColor Q(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }
// Tests compare against skin slots rather than fixed RGB values, so they follow whatever colours
// the skin holds. The index is not range-checked here.
COLORREF Slot(int i) { return g_skin.colors[i]; }

// A name lookup that gives every code an empty name, for rows whose name cell should stay blank.
std::string NoName(int) { return {}; }
// Only code 600000 has a name. Any other code gets an empty string, the same as NoName.
std::string Named(int code) { return code == 600000 ? "浦发银行" : ""; }

// -- rows ---------------------------------------------------------------------------------------

TEST(StockListRows, PositionFiguresTextsAndColours) {
  // Inputs are holding, cost amount, latest price and fallback price. Outputs are the expected
  // texts of cells 6 to 8 and the skin slot shared by the profit and ratio cells.
  struct Case {
    const char* what;
    int holding;
    double cost, latest, fallback;
    const char* value;
    const char* profit;
    const char* ratio;
    int colourSlot;
  };
  // Worked numbers for the profit row: value 1000 × 11.0 = 11000.00, profit 11000 − 10000 =
  // 1000.00, ratio 1000 / 10000 = 10.00%. For the fallback row, the latest price of 0.0005 is
  // passed over, so the value is 100 × 9.5 = 950.00, the profit is 950 − 900 = 50.00 and the ratio
  // is 50 / 900 = 5.56%. A zero or negative cost gives "--" rather than a ratio. An empty holding
  // gives 0.00% although the profit is −5000.
  const Case cases[] = {
      {"profit", 1000, 10000.0, 11.0, 0, "11000.00", "1000.00", "10.00%", 5},
      {"loss", 1000, 12000.0, 11.0, 0, "11000.00", "-1000.00", "-8.33%", 2},
      {"nothing held", 0, 5000.0, 11.0, 0, "0.00", "-5000.00", "0.00%", 2},
      {"zero cost", 100, 0.0, 10.0, 0, "1000.00", "1000.00", "--", 5},
      {"negative cost", 100, -5.0, 10.0, 0, "1000.00", "1005.00", "--", 5},
      {"no latest price: the fallback", 100, 900.0, 0.0005, 9.5, "950.00", "50.00", "5.56%", 5},
      {"a profit inside the threshold", 1, 10.0, 10.0005, 0, "10.00", "0.00", "0.01%", 6},
  };
  // Each case builds one PositionRecord and checks the single row made from it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PositionRecord p;
    // The key has 1 in the bits above 24 and the code below them. Cell 0 shows only the low part,
    // as six digits.
    p.key = (1u << 24) | 600000;
    p.holding = c.holding;
    // Available is set to half the holding. None of the cells checked below depend on it.
    p.available = c.holding / 2;
    p.costAmount = c.cost;
    // The cost price is left at 0 when nothing is held, so the zero-holding case does not divide
    // by zero.
    p.costPrice = c.holding ? c.cost / c.holding : 0;
    p.latestPrice = c.latest;
    p.fallbackPrice = c.fallback;
    // The name lookup is passed in, so cell 1 comes from Named and not from any live data.
    const PositionRows rows = MakePositionRows({p}, Named);
    ASSERT_EQ(rows.rows.size(), 1u);
    const StockListRow& r = rows.rows[0];
    // A position row has nine cells. The indices 6, 7 and 8 used below rely on that count.
    ASSERT_EQ(r.cells.size(), 9u);
    EXPECT_EQ(r.cells[0], "600000");
    EXPECT_EQ(r.cells[1], "浦发银行");
    EXPECT_EQ(r.cells[6], c.value);
    EXPECT_EQ(r.cells[7], c.profit);
    EXPECT_EQ(r.cells[8], c.ratio);
    // The profit and ratio cells take the same slot. The code cell stays on slot 6 whatever the
    // profit.
    EXPECT_EQ(r.colours[7], Slot(c.colourSlot));
    EXPECT_EQ(r.colours[8], Slot(c.colourSlot));
    EXPECT_EQ(r.colours[0], Slot(6));
  }
}

// Covers the tie order of deals, then the cells of one deal, order, cancel and fund-flow row each.
TEST(StockListRows, DealOrderAndFundFlowCells) {
  std::vector<DealRecord> deals(3);
  // Equal times are not kept in arrival order: the exchange procedure moves the later one ahead.
  deals[0].time = 100;
  deals[0].quantity = 1;
  deals[1].time = 100;
  deals[1].quantity = 2;
  deals[2].time = 50;
  deals[2].quantity = 3;
  // Trace of the exchange procedure on times [100, 100, 50]. At i = 0, j = 1 does not swap (equal
  // times), and j = 2 swaps because 100 > 50, giving [2, 1, 0]. At i = 1, j = 2 compares 100 with
  // 100 and does not swap. The quantities therefore read 3, 2, 1.
  SortDealsOldestFirst(deals);
  EXPECT_EQ(static_cast<int>(deals[0].quantity), 3);
  EXPECT_EQ(static_cast<int>(deals[1].quantity), 2);
  EXPECT_EQ(static_cast<int>(deals[2].quantity), 1);

  DealRecord d;
  d.key = (1u << 24) | 600000;
  // 10.006 is shown as "10.01", so the price cell rounds to two decimals.
  d.price = 10.006;
  d.quantity = 300;
  d.direction = 8;
  d.time = 1765863060;
  // The time cell is built with FormatRecordTime itself, so this check does not depend on that
  // function's format or on the machine's zone.
  const StockListRow deal = DealRow(d, Named);
  EXPECT_EQ(deal.cells,
            (std::vector<std::string>{"600000", "浦发银行", "卖出", "10.01", "300", FormatRecordTime(d.time)}));

  // Key (2u << 24) | 1 shows as "000001", which shows the code is zero-padded to six digits.
  OrderRecord o;
  o.key = (2u << 24) | 1;
  o.price = 9.5;
  o.quantity = 0;
  o.status = 2;
  o.direction = 7;
  // A zero quantity gives an empty cell, not "0". A zero time still goes through FormatRecordTime.
  // The status text is the seventh cell.
  EXPECT_EQ(OrderRow(o, NoName, true).cells,
            (std::vector<std::string>{"000001", "", "买入", "9.50", "", FormatRecordTime(0), "已报"}));
  // With the third argument false, the status cell is left off and six cells remain.
  EXPECT_EQ(OrderRow(o, NoName, false).cells.size(), 6u);
  o.filled = 100;
  o.quantity = 300;
  // Cell 0 of a cancel row is empty: it is the column that carries the tick box. Quantity goes to
  // cell 5 and the filled amount to cell 6.
  const StockListRow withdraw = WithdrawRow(o, NoName);
  EXPECT_EQ(withdraw.cells[0], "");
  EXPECT_EQ(withdraw.cells[5], "300");
  EXPECT_EQ(withdraw.cells[6], "100");

  // The date is kept as a yyyymmdd number and shown unchanged in cell 0.
  FundFlowRecord f;
  f.date = 20261215;
  f.direction = 5;
  f.key = (1u << 24) | 600000;
  // −1001.5 and 8998.5 are exact in float, so their two-decimal texts do not depend on rounding.
  f.amount = -1001.5f;
  f.balanceAfter = 8998.5f;
  f.price = 10.0f;
  f.quantity = 100;
  const StockListRow flow = FundFlowRow(f, Named);
  ASSERT_EQ(flow.cells.size(), 10u);
  EXPECT_EQ(flow.cells[0], "20261215");
  // Both price × quantity (10 × 100) and balanceAfter − amount (8998.5 + 1001.5) come to 10000
  // here, so this case does not tell the two apart.
  EXPECT_EQ(flow.cells[2], "10000.00");
  EXPECT_EQ(flow.cells[3], "-1001.50");
  EXPECT_EQ(flow.cells[7], "");  // direction 5 has no flag text
}

TEST(StockListRows, DateRangeOfThePickers) {
  // December 9, 2026 at 10:00 local time (tm_mon counts from 0).
  std::tm tm{};
  tm.tm_year = 2026 - 1900;
  tm.tm_mon = 11;
  tm.tm_mday = 9;
  tm.tm_hour = 10;
  // With tm_isdst at −1, mktime decides daylight saving itself, so the same local 10:00 is reached
  // in any machine zone.
  tm.tm_isdst = -1;
  const std::time_t end = std::mktime(&tm);
  // 604800 seconds is seven days, so the range runs from December 2 to December 9. Both ends
  // become yyyymmdd integers.
  const DateRange week = MakeDateRange(end - 604800, end);
  EXPECT_TRUE(week.valid);
  EXPECT_EQ(week.from, 20261202);
  EXPECT_EQ(week.to, 20261209);
  // An empty range, start equal to end, is valid. The comparison is made on seconds, not on dates.
  EXPECT_TRUE(MakeDateRange(end, end).valid);
  EXPECT_FALSE(MakeDateRange(end + 1, end).valid);  // a second later is already later
}

// The pickers start on the exchange's days, a week back to today in Shanghai, and send the days
// they show, whatever the machine's zone.
TEST(StockListRows, ThePickersStartOnShanghaiDays) {
  // The hours sit on both sides of Shanghai midnight. For example, 01:00 on the 17th in Shanghai
  // (UTC+8) is 17:00 UTC on the 16th, so a range computed from the machine's local date would be
  // off by a day in many zones.
  struct Case {
    int day, hour;  // December 2026, Shanghai
    int from, to;
  } cases[] = {{17, 1, 20261210, 20261217}, {16, 23, 20261209, 20261216}, {17, 12, 20261210, 20261217}};
  // The MachineZone object lives for one outer iteration, so every case runs under each zone
  // listed in kMachineZones.
  for (const char* zone : vqtest::kMachineZones) {
    const vqtest::MachineZone machine(zone);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(zone) + " " + std::to_string(c.day * 100 + c.hour));
      // The trace label is day × 100 + hour, for example 1701 for the 17th at 01:00.
      const DateRange week =
          DefaultDateRange(static_cast<std::time_t>(vqtest::ShanghaiSeconds(2026, 12, c.day, c.hour)));
      EXPECT_TRUE(week.valid);
      EXPECT_EQ(week.from, c.from);
      EXPECT_EQ(week.to, c.to);
      // Round trip: the dates the pickers are set to must come back as the same dates when read.
      const DateRange shown = MakeDateRange(PickerTime(week.from), PickerTime(week.to));
      EXPECT_TRUE(shown.valid);
      EXPECT_EQ(shown.from, c.from);
      EXPECT_EQ(shown.to, c.to);
    }
  }
}

// -- the list control ---------------------------------------------------------------------------

class StockListControl : public ::testing::Test {
 protected:
  // The parent is a visible top-level window 900 × 600. Pixel grabs and the clicks in the tests
  // below need a shown window.
  void SetUp() override {
    ASSERT_TRUE(parent.CreateTop(20, 20, 900, 600));
    parent.ShowWindow(SW_SHOW);
    // The list takes 800 × 500 pixels at (10, 10) in report mode. The row and header heights of 35
    // asserted later come from ApplyListStyle on this control.
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, RECT{10, 10, 810, 510}, &parent, IDC_RECORD_LIST));
    list.ApplyListStyle();
    // Every test in this fixture uses the cancel page's columns. The third column spans x 160 to
    // 260, which the pixel search further down relies on.
    list.SetColumns(WithdrawColumns());
  }
  // Each row has three cells but eight colours. The colour store is indexed apart from the cells,
  // so column 7 has a colour with no text.
  std::vector<StockListRow> Rows(int n) {
    std::vector<StockListRow> rows(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
      rows[static_cast<size_t>(i)].cells = {"", std::to_string(i), "x"};
      rows[static_cast<size_t>(i)].colours = {Slot(6), Slot(6), Slot(6), Slot(6), Slot(6), Slot(6), Slot(6), Slot(6)};
      // Column 7's colour encodes the row index modulo 256 in the red part, so a lookup of row
      // 4999 or 1500 can be told from its neighbours.
      rows[static_cast<size_t>(i)].colours[7] = RGB(i % 256, 1, 2);
    }
    return rows;
  }
  // The top-level window that owns the list and receives the simulated clicks.
  wintest::Recorder parent;
  CStockList list;
};

// Each pixel is sampled in the middle of its band: band k starts at 35 × k, with the header at
// band 0, and the sample point is 17 pixels down.
TEST_F(StockListControl, RowsInAlternatingGreysUnderTheDarkHeader) {
  EXPECT_EQ(list.GetRowHeight(), 35);
  EXPECT_EQ(list.GetHeaderHeight(), 35);
  list.Fill(Rows(2));
  const QImage img = wintest::Grab(list);
  // The header is painted in skin slot 36.
  EXPECT_EQ(img.pixelColor(2, 10), Q(Slot(36)));
  // Rows alternate between greys: row 0 (even) is 204 and row 1 (odd) is 181. The area below the
  // rows shares the even grey.
  EXPECT_EQ(img.pixelColor(2, 35 + 17), QColor(204, 204, 204));
  EXPECT_EQ(img.pixelColor(2, 70 + 17), QColor(181, 181, 181));
  EXPECT_EQ(img.pixelColor(2, 105 + 17), QColor(204, 204, 204));  // below the rows: the background
}

TEST_F(StockListControl, OnlyTheFirstColumnTicksARow) {
  // Tick boxes are turned on here only. The fixture's list has none until this point.
  list.SetExtendedStyle(list.GetExtendedStyle() | LVS_EX_CHECKBOXES);
  list.Fill(Rows(2));
  // x = 80 lies in the second column. A click there must leave the row unticked.
  wintest::Click(parent, wintest::ScreenOf(list, 80, 35 + 17));  // second column
  EXPECT_EQ(list.GetCheck(0), 0);
  wintest::Click(parent, wintest::ScreenOf(list, 30, 35 + 17));
  EXPECT_EQ(list.GetCheck(0), 1);
  // The tick is drawn in the middle of the first cell: a dark mark inside a 15-pixel box.
  const QImage ticked = wintest::Grab(list);
  int dark = 0;
  // The box is 15 × 15 pixels at x 23 to 37, y 45 to 59. More than ten pixels with lightness under
  // 60 count as a drawn tick.
  for (int y = 35 + 10; y < 35 + 25; ++y)
    for (int x = 23; x < 38; ++x) dark += ticked.pixelColor(x, y).lightness() < 60;
  EXPECT_GT(dark, 10);
  wintest::Click(parent, wintest::ScreenOf(list, 30, 35 + 17));
  EXPECT_EQ(list.GetCheck(0), 0);
  // A new fill starts every row unticked.
  list.SetCheck(1, 1);
  // Refilling with the same rows clears the tick set just before, so ticks never carry over to new
  // data.
  list.Fill(Rows(2));
  EXPECT_EQ(list.GetCheck(1), 0);
}

// A fill of 5000 rows checks that the colour store keeps every row and its colours past any first
// page.
TEST_F(StockListControl, FiveThousandRowsKeepTheirColours) {
  list.Fill(Rows(5000));
  EXPECT_EQ(list.GetItemCount(), 5000);
  // Row 4999 expects RGB(4999 % 256 = 135, 1, 2), and row 1500 expects red 220, each from Rows().
  EXPECT_EQ(list.CellColour(4999, 7), RGB(4999 % 256, 1, 2));
  EXPECT_EQ(list.CellColour(1500, 7), RGB(1500 % 256, 1, 2));
  // Column 200 is beyond the eight stored colours, so CellColour falls back to slot 6 instead of
  // failing.
  EXPECT_EQ(list.CellColour(4999, 200), Slot(6));  // outside the store: the default
  ASSERT_TRUE(list.EnsureVisible(4999, FALSE));
  const QImage img = wintest::Grab(list);
  // The last row's band top is 35 + (4999 − top) × 35. Row 4999 is odd, so its middle must show
  // the grey 181.
  const int last = 35 + (4999 - list.GetTopIndex()) * 35;
  EXPECT_EQ(img.pixelColor(2, last + 17), QColor(181, 181, 181));
}

// A hundred thousand rows: the fill makes none, a paint makes the rows it shows, once each, and
// the row a scroll brings in is drawn in its own place (its red third cell inside its band).
TEST_F(StockListControl, AHundredThousandRowsMakeOnlyTheRowsShownEachInItsPlace) {
  // Rows here come from a maker called on demand, not from a filled vector. The test checks when
  // that maker runs and where its row lands.
  constexpr int kRows = 100000;
  struct Case {
    const char* what;
    int target;
    std::function<void(CStockList&)> scroll;
  };
  // One wheel notch down (delta −120) must bring row 6 onto the page. The exact number of rows a
  // notch scrolls is left open; only the range check below has to hold.
  const Case cases[] = {
      {"End", kRows - 1, [](CStockList& l) { l.SendMessage(WM_KEYDOWN, VK_END, 0); }},
      {"scrolled into view", 54321, [](CStockList& l) { l.EnsureVisible(54321, FALSE); }},
      {"the wheel", 6, [](CStockList& l) { l.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<int> made;
    // The same list is refilled for each case with a new maker. Calls are logged in made, and only
    // the target row gets a red third cell.
    list.Fill(kRows, [&made, target = c.target](int i) {
      made.push_back(i);
      StockListRow r;
      r.cells = {"", std::to_string(i), "x"};
      r.colours.assign(3, Slot(6));
      if (i == target) r.colours[2] = RGB(255, 0, 0);
      return r;
    });
    EXPECT_EQ(list.GetItemCount(), kRows);
    // Filling sets the count only. No row is made until something is painted or read.
    EXPECT_TRUE(made.empty());
    c.scroll(list);
    const QImage img = wintest::Grab(list);
    const int top = list.GetTopIndex(), page = list.GetCountPerPage();
    ASSERT_LE(top, c.target);
    ASSERT_LT(c.target, top + page);
    // A sorted copy is used so that duplicates sit next to each other, where adjacent_find can
    // spot them.
    std::vector<int> shown = made;
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(std::adjacent_find(shown.begin(), shown.end()), shown.end());  // each made once
    ASSERT_FALSE(shown.empty());
    // The first row made is the top visible row, so no row above the viewport is ever built.
    EXPECT_EQ(shown.front(), top);
    CRect client;
    list.GetClientRect(&client);
    EXPECT_LE(shown.back(), top + (client.Height() - 35) / 35);  // the rows the client reaches, cut ones too
    // The red "x" lies in the target's band, in the third column (160 to 260).
    const int band = 35 + (c.target - top) * 35;
    // Worked band: with the target at 54321 and the top at 54315, the band runs from 35 + 6 × 35 =
    // 245 to 280. Every red pixel must fall inside it.
    int red = 0, outside = 0;
    for (int y = 35; y < img.height(); ++y)
      for (int x = 160; x < 260; ++x) {
        const QColor p = img.pixelColor(x, y);
        // A pixel counts as red only when red exceeds green by at least 60, which the greys of the
        // background and the dark text never reach.
        if (p.red() - p.green() < 60) continue;
        ++red;
        outside += y < band || y >= band + 35;
      }
    EXPECT_GT(red, 3);
    EXPECT_EQ(outside, 0);
    // Reading the text and colour back from the list must return what the maker produced for that
    // index.
    EXPECT_EQ(list.GetItemText(c.target, 1), std::to_string(c.target));
    EXPECT_EQ(list.CellColour(c.target, 2), RGB(255, 0, 0));
    // The row after the target keeps the default slot, so the red does not leak into the next row.
    EXPECT_EQ(list.CellColour(c.target + 1, 2), Slot(6));
  }
}

// A reply's deals are sorted where the reply is read, before the page's list makes any row: the
// rows never shown come in time order too, read or scrolled to.
TEST(StockListPages, TheHistoryPageSortsTheRowsNeverShown) {
  // Builds a history-deals reply by hand in the reply layout and hands it to the page directly,
  // without any server.
  wintest::Recorder parent;
  ASSERT_TRUE(parent.CreateTop(0, 0, 1000, 700));
  parent.ShowWindow(SW_SHOW);
  CHisDealDlg page;
  ASSERT_TRUE(page.Create(&parent));
  page.MoveWindow(0, 0, 1000, 700);
  page.ShowWindow(SW_SHOW);
  // 3000 deals is more than a page can show, so most rows are made only when scrolled to.
  constexpr int kDeals = 3000;
  constexpr std::int64_t kStart = 1765863060;
  // Layout of the reply: an int32 status at offset 0, an int32 count at kRecordCount, and the raw
  // DealRecords from kRecords on.
  std::vector<char> body(reply_layout::kRecords + kDeals * sizeof(DealRecord));
  const std::int32_t status = 1, count = kDeals;
  std::memcpy(body.data(), &status, sizeof status);
  std::memcpy(body.data() + reply_layout::kRecordCount, &count, sizeof count);
  // 7919 is not divisible by 2, 3 or 5, so it shares no factor with 3000, and i × 7919 mod 3000
  // visits 0 to 2999 exactly once each. For example, i = 1 gives 1919, so that deal lands at
  // kStart + 1919 × 60. The largest product, 2999 × 7919, fits in an int.
  for (int i = 0; i < kDeals; ++i) {
    DealRecord d;
    d.key = (1u << 24) | 600000;
    d.quantity = i * 7919 % kDeals;  // its place in time: every place once
    d.time = kStart + d.quantity * 60;
    d.direction = 7;
    std::memcpy(body.data() + reply_layout::kRecords + i * sizeof(DealRecord), &d, sizeof d);
  }
  // The head carries the command that tells ReadListReply the record type, and the body length it
  // reads against.
  _tag_pag_NET_HEAD head{};
  head.command = CMD_QUERY_HISTORY_DEALS;
  head.bodyLength = static_cast<int>(body.size());
  ListReplyCopy reply = ReadListReply(&head, body.data(), static_cast<int>(body.size()));
  // SendMessage returns only after the handler has run, so passing the address of the local reply
  // does not outlive it.
  page.SendMessage(WM_LIST_REPLY, 0, reinterpret_cast<LPARAM>(&reply));
  CStockList& list = page.m_list;
  ASSERT_EQ(list.GetItemCount(), kDeals);
  list.SendMessage(WM_KEYDOWN, VK_END, 0);
  wintest::Grab(list);
  // After End, the last page is shown: top = 3000 − rows per page.
  EXPECT_EQ(list.GetTopIndex(), kDeals - list.GetCountPerPage());
  // The last row holds the newest deal, place 2999, at kStart + 2999 × 60.
  EXPECT_EQ(list.GetItemText(kDeals - 1, 5), FormatRecordTime(kStart + (kDeals - 1) * 60));
  int misplaced = 0;
  // Quantity equals the deal's place in time, so in a sorted list row k must read k in column 4.
  for (int row = 0; row < kDeals; ++row) misplaced += list.GetItemText(row, 4) != std::to_string(row);
  EXPECT_EQ(misplaced, 0);
  page.DestroyWindow();
}

// -- the pages in the view ----------------------------------------------------------------------

constexpr int kAccount = 800123;

// Fixture driving the whole trading view against the trading and record servers started by
// ExchangeTest, with ask as the client connection.
class SimTradeLists : public vqtest::ExchangeTest {
 protected:
  // Order inside Start matters: servers, connection and account come before the view, because
  // OnInitialUpdate logs in. The pump waits up to 12 seconds for a loading text and for the init
  // dialog to close.
  void Start(const std::vector<std::string>& tradeArgs = {}, const std::vector<std::string>& recordArgs = {}) {
    ASSERT_TRUE(StartServers(tradeArgs, recordArgs));
    ASSERT_TRUE(Connect());
    // Binds class 3 to the test account. Every seeded order, grant and history row below is keyed
    // by kAccount.
    ask->SetClassAccount(3, kAccount);
    ASSERT_TRUE(frame.CreateTop(0, 0, 1500, 900));
    frame.ShowWindow(SW_SHOW);
    view = std::make_unique<CMnStockView>();
    // Each loading text is kept, and the startup wait treats the first one as a sign that loading
    // has begun.
    view->m_onLoadingText = [this](const std::string& t) { loadingTexts.push_back(t); };
    ASSERT_TRUE(view->Create(nullptr, "", WS_CHILD | WS_VISIBLE, RECT{0, 0, 1500, 900}, &frame, AFX_IDW_PANE_FIRST));
    view->OnInitialUpdate();
    ASSERT_TRUE(vqtest::PumpUntil([&] { return !loadingTexts.empty() && !view->m_pInitDlg; }, 12000));
    ASSERT_TRUE(ask->IsLoggedIn());
    CWithdrawDlg& cancel = view->m_cancelDlg;
    // The cancel page's confirm and result hooks are replaced with recorders. Confirm answers with
    // onConfirm, or yes when onConfirm is empty.
    cancel.m_confirm = [this](const std::vector<std::string>& lines) {
      confirmations.push_back(lines);
      return onConfirm ? onConfirm() : true;
    };
    cancel.m_showResult = [this](const std::vector<std::string>& lines) { results.push_back(lines); };
  }

  // The view is destroyed before its parent frame. The servers go last, in the base TearDown,
  // after no window can still be sending.
  void TearDown() override {
    if (view && view->GetSafeHwnd()) view->DestroyWindow();
    view.reset();
    if (frame.GetSafeHwnd()) frame.DestroyWindow();
    ExchangeTest::TearDown();
  }

  // The notification is posted with the button id as the lParam, then pumped for up to 300 ms so
  // the tab switch and any request it sends get handled.
  void Press(int id) {
    view->m_tabDlg.PostMessage(WM_BUTTON_NOTIFY, 0, id);
    vqtest::PumpUntilIdle(300);
  }
  void PressIn(CWnd& page, int id) {
    page.PostMessage(WM_BUTTON_NOTIFY, 0, id);
    vqtest::PumpUntilIdle(300);
  }
  // Waits for an exact row count. A list that overshoots the count still fails after the timeout.
  bool WaitRows(CStockList& list, int n, int timeoutMs = 5000) {
    return vqtest::PumpUntil([&] { return list.GetItemCount() == n; }, timeoutMs);
  }
  // Sends a request through a handler of the test's own and waits for its reply.
  std::string Ask(const std::function<void(NetReplyHandler)>& send) {
    // The reply goes to this Receiver, not to any page, so the view's state is left untouched. An
    // empty string means no reply arrived in time.
    Receiver r;
    send(r.Handler());
    if (!r.WaitCount(1)) return {};
    return r.replies()[0].body;
  }
  // Kind 7 is the default. The reply must be at least four bytes so that the status int can be
  // read, and a status of 1 is required.
  void Order(int code, double price, int quantity, int kind = 7) {
    const std::string body = Ask([&](const NetReplyHandler& h) { ask->PlaceOrder(code, quantity, kind, h, price); });
    ASSERT_GE(body.size(), 4u);
    ASSERT_EQ(ReadStatusReply(body.data(), static_cast<int>(body.size())).status, 1);
  }
  // Applies a run-time switch of the trading server (it takes effect at the next request).
  void Switch(const std::string& name, const std::string& value) {
    // The query that follows forces the next request, so the switch has taken effect before the
    // test goes on.
    ASSERT_TRUE(trade->Set(name, value));
    Ask([&](const NetReplyHandler& h) { ask->QueryTodayOrders(h); });
  }
  // The rows of a list as texts.
  static std::vector<std::string> Column(const CStockList& list, int column) {
    // Reads every row through GetItemText, which also makes rows that have not been made yet.
    std::vector<std::string> out;
    out.reserve(list.GetItemCount());
    for (int i = 0; i < list.GetItemCount(); ++i) out.push_back(list.GetItemText(i, column));
    return out;
  }
  // The view with its tab strip and the page with its list (a grab holds one window and its
  // direct children).
  void Screenshot(CWnd& page, CStockList& list, const char* name) {
    // The pump lets pending paints finish before the grab.
    vqtest::PumpFor(300);
    QImage image = wintest::Grab(*view);
    {
      QPainter p(&image);
      // A grab holds one window and its direct children, so the tab strip, the page and the list
      // are painted on top, each at its place in the view's client coordinates.
      p.drawImage(0, 0, wintest::Grab(view->m_tabDlg));
      CRect at;
      page.GetWindowRect(&at);
      view->ScreenToClient(&at);
      p.drawImage(at.left, at.top, wintest::Grab(page));
      CRect l;
      list.GetWindowRect(&l);
      view->ScreenToClient(&l);
      p.drawImage(l.left, l.top, wintest::Grab(list));
    }
    // The directory is created first, because save fails when the folder is missing.
    QDir().mkpath(QStringLiteral(VQ_BINARY_DIR "/screenshots"));
    EXPECT_TRUE(image.save(QString::fromStdString(std::string(VQ_BINARY_DIR "/screenshots/") + name)));
  }

  wintest::Recorder frame;
  std::unique_ptr<CMnStockView> view;
  std::vector<std::string> loadingTexts;
  std::vector<std::vector<std::string>> confirmations, results;
  std::function<bool()> onConfirm;
};

// Every page is a child of the view, placed beside the tab strip (a page whose template is not
// registered would come up as a window of its own over the screen's top-left corner).
TEST_F(SimTradeLists, EveryPageIsAChildOfTheView) {
  // Covers all eight tab pages of the view.
  Start();
  CWnd* const pages[] = {&view->m_buyDlg,  &view->m_sellDlg,    &view->m_cancelDlg,  &view->m_positionDlg,
                         &view->m_dealDlg, &view->m_entrustDlg, &view->m_hisDealDlg, &view->m_fundFlowDlg};
  for (CWnd* page : pages) {
    EXPECT_TRUE(page->GetStyle() & WS_CHILD);
    EXPECT_EQ(page->GetParent(), view.get());
    CRect r;
    page->GetWindowRect(&r);
    view->ScreenToClient(&r);
    // Every page fills the view right of a 180-pixel tab strip: 1500 × 900 minus that strip.
    EXPECT_EQ(r, CRect(180, 0, 1500, 900));
  }
  // The position pages nested inside the buy and sell pages must be child windows as well.
  for (CWnd* under :
       {static_cast<CWnd*>(&view->m_buyDlg.m_positionPage), static_cast<CWnd*>(&view->m_sellDlg.m_positionPage)})
    EXPECT_TRUE(under->GetStyle() & WS_CHILD);
}

TEST_F(SimTradeLists, TodaysDealsAndOrdersAfterAFillAndARestingOrder) {
  // 600000 is quoted at 10.00 both ways, so a buy above 10.00 fills and one below rests.
  Start({"--fault", "quote=600000,10.00,10.00"});
  // No deals yet: an empty list and no quote request.
  const std::size_t quotesBefore = Packets(*trade, CMD_QUERY_QUOTES).size();
  Press(ID_TAB_DEALS);
  ASSERT_TRUE(trading_test::WaitPackets(*trade, CMD_QUERY_TODAY_DEALS, 1));
  vqtest::PumpFor(300);
  EXPECT_EQ(view->m_dealDlg.m_list.GetItemCount(), 0);
  EXPECT_EQ(Packets(*trade, CMD_QUERY_QUOTES).size(), quotesBefore);

  // Of the two orders, only the 100 at 10.50 fills, which is why the deals list expects one row.
  Order(600000, 10.50, 100);  // fills at the ask
  Order(600000, 9.00, 200);   // rests
  PressIn(view->m_dealDlg, IDC_QUERY_BUTTON);
  CStockList& deals = view->m_dealDlg.m_list;
  // The query button re-asks for today's deals after the orders. The earlier tab press came before
  // any order existed.
  ASSERT_TRUE(WaitRows(deals, 1));
  EXPECT_EQ(deals.GetItemText(0, 0), "600000");
  EXPECT_EQ(deals.GetItemText(0, 1), "浦发银行");
  EXPECT_EQ(deals.GetItemText(0, 2), "买入");
  EXPECT_EQ(deals.GetItemText(0, 4), "100");
  // The quotes of the deals shown are asked for: one key per row.
  ASSERT_TRUE(trading_test::WaitPackets(*trade, CMD_QUERY_QUOTES, quotesBefore + 1));
  EXPECT_EQ(Packets(*trade, CMD_QUERY_QUOTES).back()["body"].asString(), "01000000c0270901");

  Press(ID_TAB_ORDERS);
  CStockList& orders = view->m_entrustDlg.m_list;
  ASSERT_TRUE(WaitRows(orders, 2));
  // Orders keep the order they were placed in: the filled one first, then the resting one.
  EXPECT_EQ(Column(orders, 6), (std::vector<std::string>{"已成", "已报"}));
  EXPECT_EQ(Column(orders, 4), (std::vector<std::string>{"100", "200"}));
  EXPECT_EQ(orders.GetItemText(1, 3), "9.00");
  Screenshot(view->m_entrustDlg, orders, "simtrade_orders.png");
  Press(ID_TAB_DEALS);
  Screenshot(view->m_dealDlg, deals, "simtrade_deals.png");
}

TEST_F(SimTradeLists, HistoryDealsAndFundFlowForADateRange) {
  // Dates are taken in Shanghai from the machine's clock: three and twenty days ago, so one lies
  // inside the default week and one outside.
  const std::time_t now = std::time(nullptr);
  const std::string recent = std::to_string(ShanghaiDate(now - 3 * 86400));
  const std::string older = std::to_string(ShanghaiDate(now - 20 * 86400));
  const std::string acc = std::to_string(kAccount);
  // Two history rows go to the record server. Only the recent one carries direction 8.
  Start({},
        {"--fault", "history=" + acc + "," + recent + ",000001,200,12.00,8;" + acc + "," + older + ",600000,300,9.50"});
  Press(ID_TAB_HISTORY);
  CHisDealDlg& history = view->m_hisDealDlg;
  vqtest::PumpFor(300);
  // Opening the tab sends nothing; only the query button asks.
  EXPECT_TRUE(Packets(*record, CMD_QUERY_HISTORY_DEALS).empty());  // nothing until asked
  PressIn(history, IDC_QUERY_BUTTON);
  ASSERT_TRUE(WaitRows(history.m_list, 1));  // the last seven days
  EXPECT_EQ(history.m_list.GetItemText(0, 2), "卖出");
  // Moving the start 30 days back takes in the 20-day-old row.
  history.m_startPicker.SetTime(now - 30 * 86400);
  PressIn(history, IDC_QUERY_BUTTON);
  ASSERT_TRUE(WaitRows(history.m_list, 2));
  // The older deal comes first although it was given second.
  EXPECT_EQ(Column(history.m_list, 0), (std::vector<std::string>{"600000", "000001"}));  // oldest first
  EXPECT_EQ(Column(history.m_list, 1), (std::vector<std::string>{"浦发银行", "平安银行"}));

  // A start after the end sends nothing and leaves the list as it is.
  const std::size_t sent = Packets(*record, CMD_QUERY_HISTORY_DEALS).size();
  // A start a day after now is later than the end, so MakeDateRange is invalid and the click stops
  // before sending.
  history.m_startPicker.SetTime(now + 86400);
  PressIn(history, IDC_QUERY_BUTTON);
  vqtest::PumpFor(300);
  EXPECT_EQ(Packets(*record, CMD_QUERY_HISTORY_DEALS).size(), sent);
  EXPECT_EQ(history.m_list.GetItemCount(), 2);
  Screenshot(history, history.m_list, "simtrade_history.png");

  Press(ID_TAB_FUND_FLOW);
  CFundFlowDlg& flow = view->m_fundFlowDlg;
  PressIn(flow, IDC_QUERY_BUTTON);
  ASSERT_TRUE(WaitRows(flow.m_list, 1));
  EXPECT_EQ(flow.m_list.GetItemText(0, 0), recent);
  // The amount is 200 × 12.00 from the recent history row.
  EXPECT_EQ(flow.m_list.GetItemText(0, 3), "2400.00");
  EXPECT_EQ(flow.m_list.GetItemText(0, 7), "卖出");
  EXPECT_EQ(flow.m_list.GetItemText(0, 9), "200");
  // The packet carries the pickers' dates.
  const std::string body = Packets(*record, CMD_QUERY_FUND_FLOW).back()["body"].asString();
  // Writes an int as its four bytes, lowest first, in hex. For example, 20261215 = 0x0135295F
  // gives "5f293501".
  auto le = [](int v) {
    char hex[9];
    std::snprintf(hex, sizeof hex, "%02x%02x%02x%02x", v & 255, (v >> 8) & 255, (v >> 16) & 255, (v >> 24) & 255);
    return std::string(hex);
  };
  // Hex characters 16 to 31 are bytes 8 to 15 of the body: the start and end dates of the default
  // week.
  EXPECT_EQ(body.substr(16, 16), le(ShanghaiDate(now - 604800)) + le(ShanghaiDate(now)));
  // The pickers sit where the layout puts them.
  CRect r;
  flow.m_endPicker.GetWindowRect(&r);
  flow.ScreenToClient(&r);
  // The end picker is 100 × 20 at x 335, y 20 in the page.
  EXPECT_EQ(r, CRect(15 + 320, 20, 15 + 420, 40));
  Screenshot(flow, flow.m_list, "simtrade_fund_flow.png");
}

// At the client's smallest size the fund flow's ten columns of 100 pixels are wider than its list
// beside the module's menu: the list scrolls its last column into view with the header, and the
// date pickers take the keyboard, Enter in the calendar included (the page keeps Enter and Esc
// from its own controls).
TEST_F(SimTradeLists, AtTheSmallestSizeTheFundFlowScrollsToItsLastColumn) {
  const std::time_t now = std::time(nullptr);
  const std::string recent = std::to_string(ShanghaiDate(now - 2 * 86400));
  Start({}, {"--fault", "history=" + std::to_string(kAccount) + "," + recent + ",000001,200,12.00,8"});
  // The view is sized to the module rectangle of the smallest main frame, which leaves the list
  // narrower than its ten 100-pixel columns.
  const CRect module = LayOutMainFrame(kMinFrameWidth, kMinFrameHeight).module;
  view->MoveWindow(0, 0, module.Width(), module.Height());
  Press(ID_TAB_FUND_FLOW);
  CFundFlowDlg& flow = view->m_fundFlowDlg;
  PressIn(flow, IDC_QUERY_BUTTON);
  CStockList& list = flow.m_list;
  ASSERT_TRUE(WaitRows(list, 1));
  CRect client;
  list.GetClientRect(&client);
  // With the client narrower than 1000, the list cannot show every column at once.
  ASSERT_LT(client.Width(), 1000);
  ASSERT_TRUE(list.HasHorzScrollBar());
  // With one row there is no vertical bar, so the horizontal bar spans the full client width, as
  // the bar check below expects.
  EXPECT_FALSE(list.HasScrollBar());
  CRect last;
  ASSERT_TRUE(list.GetSubItemRect(0, 9, LVIR_LABEL, last));
  // The last column starts beyond the right edge until the list is scrolled.
  EXPECT_GT(last.left, client.right);  // out of sight until scrolled
  Screenshot(flow, list, "simtrade_fund_flow_small.png");

  // The bar lies along the bottom of the client, kScrollBarWidth tall.
  const CRect bar = list.GetHorzScrollBarRect(), thumb = list.GetHorzScrollThumbRect();
  EXPECT_EQ(bar, CRect(0, client.bottom - CListCtrl::kScrollBarWidth, client.right, client.bottom));
  const int y = thumb.CenterPoint().y;
  // Dragging the thumb to the bar's last pixel scrolls as far as it can go.
  wintest::Drag(frame, wintest::ScreenOf(list, thumb.CenterPoint().x, y), wintest::ScreenOf(list, bar.right - 1, y));
  // The largest position is the total width minus the client width, for example 1000 − 820 = 180
  // for an 820-pixel client.
  EXPECT_EQ(list.GetScrollPos(SB_HORZ), 1000 - client.Width());
  ASSERT_TRUE(list.GetSubItemRect(0, 9, LVIR_LABEL, last));
  // After the scroll, the last column ends at the client's right edge, inside row 0's band 35 to
  // 70.
  EXPECT_EQ(last, CRect(client.right - 100, 35, client.right, 70));
  CRect caption;
  ASSERT_TRUE(list.GetHeaderCtrl()->GetItemRect(9, &caption));
  list.GetHeaderCtrl()->ClientToScreen(&caption);
  list.ScreenToClient(&caption);
  EXPECT_EQ(caption.left, last.left);
  EXPECT_EQ(caption.right, last.right);
  // "成交数量" over "200": both drawn where the last column now is.
  const QImage img = wintest::Grab(list);
  // Ink is any pixel that differs from the header colour or the even-row grey. More than 20 such
  // pixels in each means the caption and the cell text were drawn.
  int captionInk = 0, cellInk = 0;
  for (int x = last.left; x < last.right; ++x) {
    for (int yy = 5; yy < 30; ++yy) captionInk += img.pixelColor(x, yy) != Q(Slot(36));
    for (int yy = last.top + 5; yy < last.bottom - 5; ++yy) cellInk += img.pixelColor(x, yy) != QColor(204, 204, 204);
  }
  EXPECT_GT(captionInk, 20);
  EXPECT_GT(cellInk, 20);
  // The hit test goes by the scrolled column, so the point lands on row 0.
  EXPECT_EQ(list.HitTest(CPoint(last.left + 5, last.top + 5)), 0);
  Screenshot(flow, list, "simtrade_fund_flow_scrolled.png");

  // The end a day back through the calendar, the start a day on through its day field.
  std::time_t start = 0, end = 0;
  // The current picker values are read first, so the dates expected below are derived from them.
  flow.m_startPicker.GetTime(start);
  flow.m_endPicker.GetTime(end);
  flow.m_endPicker.SetFocus();
  // F4 opens the calendar, Left moves a day back, and Return must apply the day and close it, not
  // reach the page.
  wintest::Key(flow.m_endPicker, Qt::Key_F4);
  ASSERT_NE(flow.m_endPicker.GetCalendar(), nullptr);
  wintest::Key(flow.m_endPicker, Qt::Key_Left);
  wintest::Key(flow.m_endPicker, Qt::Key_Return);
  EXPECT_EQ(flow.m_endPicker.GetCalendar(), nullptr);
  flow.m_startPicker.SetFocus();
  // The keys step to the day field and raise it by one.
  for (Qt::Key k : {Qt::Key_Right, Qt::Key_Right, Qt::Key_Up}) wintest::Key(flow.m_startPicker, k);
  const std::size_t asked = Packets(*record, CMD_QUERY_FUND_FLOW).size();
  PressIn(flow, IDC_QUERY_BUTTON);
  ASSERT_TRUE(trading_test::WaitPackets(*record, CMD_QUERY_FUND_FLOW, asked + 1));
  const std::string body = Packets(*record, CMD_QUERY_FUND_FLOW).back()["body"].asString();
  auto le = [](int v) {
    char hex[9];
    std::snprintf(hex, sizeof hex, "%02x%02x%02x%02x", v & 255, (v >> 8) & 255, (v >> 16) & 255, (v >> 24) & 255);
    return std::string(hex);
  };
  // The expected dates use LocalDateNumber of the picker times, which is how the pickers report
  // the days they show.
  EXPECT_EQ(body.substr(16, 16), le(LocalDateNumber(start + 86400)) + le(LocalDateNumber(end - 86400)));
}

TEST_F(SimTradeLists, PositionsWithProfitLossAndZeroCostAndTheBandTotals) {
  // Every stock is quoted at a whole price, so the values below are exact.
  Start({"--fault", "quote=600000,10.00,10.00;000001,12.00,12.00;600519,100.00,100.00"});
  const std::string acc = std::to_string(kAccount);
  // Worked numbers, with the latest price times the holding as the value. For 600000: 1000 × 10 =
  // 10000, cost 9000, profit 1000, ratio 11.11%. For 000001: 1200 against 1500, loss 300, −20.00%.
  // For 600519: 10000 at no cost, so the profit is 10000 with no ratio.
  Switch("grant", acc + ",600000,1000,9.00");  // profit 1000
  Switch("grant", acc + ",000001,100,15.00");  // loss 300
  Switch("grant", acc + ",600519,100,0");      // nothing paid
  Press(ID_TAB_POSITIONS);
  CQryStockDlg& page = view->m_positionDlg;
  ASSERT_TRUE(WaitRows(page.m_list, 3));
  std::map<std::string, int> row;
  for (int i = 0; i < 3; ++i) row[page.m_list.GetItemText(i, 0)] = i;
  ASSERT_EQ(row.size(), 3u);
  // Rows are found by code, since the list's order of positions is not checked.
  const int up = row["600000"], down = row["000001"], free = row["600519"];
  EXPECT_EQ(page.m_list.GetItemText(up, 7), "1000.00");
  EXPECT_EQ(page.m_list.GetItemText(up, 8), "11.11%");
  EXPECT_EQ(page.m_list.CellColour(up, 7), Slot(5));
  EXPECT_EQ(page.m_list.GetItemText(down, 7), "-300.00");
  EXPECT_EQ(page.m_list.GetItemText(down, 8), "-20.00%");
  EXPECT_EQ(page.m_list.CellColour(down, 8), Slot(2));
  EXPECT_EQ(page.m_list.GetItemText(free, 8), "--");
  EXPECT_EQ(page.m_list.GetItemText(free, 6), "10000.00");
  // The band: market value and profit summed over the rows, cash and assets from the reply.
  const auto band = page.BandCells();
  // Value 10000 + 1200 + 10000 = 21200. Profit 1000 − 300 + 10000 = 10700, which is positive, so
  // slot 5.
  EXPECT_EQ(band[1].value, "21200.00");
  EXPECT_EQ(band[3].value, "10700.00");
  EXPECT_EQ(band[3].colour, Slot(5));
  EXPECT_EQ(band[0].value, "1000000.00");
  // The band runs 15 pixels in from each side of the 1320-wide page, down to y 95.
  EXPECT_EQ(page.BandRect(), CRect(15, 15, 1320 - 15, 95));
  const QImage img = wintest::Grab(page);
  // The band is painted in slot 33 and the gap below it in slot 35. The list area at y 150 is grey
  // 202.
  EXPECT_EQ(img.pixelColor(20, 20), Q(Slot(33)));
  EXPECT_EQ(img.pixelColor(20, 150), QColor(202, 202, 202));
  EXPECT_EQ(img.pixelColor(20, 105), Q(Slot(35)));
  Screenshot(page, page.m_list, "simtrade_positions.png");

  // A double-click on a row sells that stock; below the rows it does nothing.
  const QPoint below = wintest::ScreenOf(page.m_list, 50, 35 + 3 * 35 + 20);
  wintest::Mouse(frame, QEvent::MouseButtonDblClick, below);
  wintest::Mouse(frame, QEvent::MouseButtonRelease, below);
  vqtest::PumpUntilIdle(300);
  EXPECT_EQ(view->VisiblePage(), &page);
  // The point is the middle of the 600000 row, found through the map above.
  const QPoint on = wintest::ScreenOf(page.m_list, 50, 35 + up * 35 + 17);
  wintest::Mouse(frame, QEvent::MouseButtonDblClick, on);
  wintest::Mouse(frame, QEvent::MouseButtonRelease, on);
  vqtest::PumpUntilIdle(300);
  // The double-click switches to the sell page with that row's code in the order form.
  EXPECT_EQ(view->VisiblePage(), &view->m_sellDlg);
  EXPECT_EQ(view->m_sellDlg.m_orderForm.CodeEdit().GetWindowTextString(), "600000");
  // The sell page's own position list has no band and starts at the top.
  CQryStockDlg& under = view->m_sellDlg.m_positionPage;
  // The nested list asks for the same three positions on its own.
  ASSERT_TRUE(WaitRows(under.m_list, 3));
  CRect r;
  under.m_list.GetWindowRect(&r);
  under.ScreenToClient(&r);
  // With no band, the nested list starts at y 50.
  EXPECT_EQ(r.top, 50);
}

TEST_F(SimTradeLists, SubPagesOfThePositionPage) {
  Start({"--fault", "quote=600000,10.00,10.00"});
  // Five orders are seeded, with the listed statuses.
  Switch("seed_orders", std::to_string(kAccount) + ",5,2:5:8:6:6");
  Press(ID_TAB_POSITIONS);
  CQryStockDlg& page = view->m_positionDlg;
  // Sub-page button 3 switches the list to the cancelled sub-page and its six columns.
  PressIn(page, IDC_SUBPAGE_POSITIONS + 3);
  EXPECT_EQ(page.CurrentSubPage(), CQryStockDlg::kCancelled);
  EXPECT_EQ(page.m_list.GetColumnCount(), 6);
  EXPECT_EQ(page.m_list.GetHeaderCtrl()->GetItemText(2), "买入/卖出");
  ASSERT_TRUE(WaitRows(page.m_list, 3));
  EXPECT_EQ(page.m_subPageButtons[3]->m_bChecked, 1);
  EXPECT_EQ(page.m_subPageButtons[0]->m_bChecked, 0);
  PressIn(page, IDC_SUBPAGE_POSITIONS + 2);
  // Sub-page 2 lists all five seeded orders.
  ASSERT_TRUE(WaitRows(page.m_list, 5));
  EXPECT_EQ(Column(page.m_list, 6), (std::vector<std::string>{"已报", "部撤", "已成", "已撤", "已撤"}));
  // The current sub-page survives hiding and showing, and asks again.
  const std::size_t asked = Packets(*trade, CMD_QUERY_TODAY_ORDERS).size();
  // Leaving the tab and coming back must keep sub-page 2 and send a new orders query.
  Press(ID_TAB_DEALS);
  Press(ID_TAB_POSITIONS);
  EXPECT_EQ(page.CurrentSubPage(), CQryStockDlg::kOrders);
  ASSERT_TRUE(trading_test::WaitPackets(*trade, CMD_QUERY_TODAY_ORDERS, asked + 1));
}

TEST_F(SimTradeLists, CancelPageListsWhatCanBeCancelledAndSelectAllToggles) {
  Start();
  // Of the five seeded orders, only those with statuses 2 and 7 appear on the cancel page.
  Switch("seed_orders", std::to_string(kAccount) + ",5,0:2:5:7:8");
  Press(ID_TAB_CANCEL);
  CWithdrawDlg& page = view->m_cancelDlg;
  ASSERT_TRUE(WaitRows(page.m_list, 2));
  EXPECT_EQ(static_cast<int>(page.Orders()[0].status), 2);
  EXPECT_EQ(static_cast<int>(page.Orders()[1].status), 7);
  // Nothing ticked: no box, nothing sent.
  PressIn(page, IDC_CANCEL_ORDERS);
  EXPECT_TRUE(confirmations.empty());
  EXPECT_TRUE(Packets(*trade, CMD_CANCEL_ORDER).empty());
  // On this page the query button toggles select-all, and its text flips with each press.
  PressIn(page, IDC_QUERY_BUTTON);
  EXPECT_EQ(page.m_btnSelectAll.GetWindowTextString(), "全部不选");
  // GetCheck returns 1 for a ticked row, so the sum counts the ticks.
  EXPECT_EQ(page.m_list.GetCheck(0) + page.m_list.GetCheck(1), 2);
  Screenshot(page, page.m_list, "simtrade_cancel.png");
  // A second press unticks both rows.
  PressIn(page, IDC_QUERY_BUTTON);
  EXPECT_EQ(page.m_btnSelectAll.GetWindowTextString(), "全部选中");
  EXPECT_EQ(page.m_list.GetCheck(0) + page.m_list.GetCheck(1), 0);
}

TEST_F(SimTradeLists, CancelOneThenSeveralAfterTheConfirmation) {
  Start();
  Switch("seed_orders", std::to_string(kAccount) + ",3");
  Press(ID_TAB_CANCEL);
  CWithdrawDlg& page = view->m_cancelDlg;
  ASSERT_TRUE(WaitRows(page.m_list, 3));
  const std::string first(page.Orders()[0].orderNumber);
  // Declined: nothing goes.
  onConfirm = [] { return false; };
  // x 30 in row 0's band is inside the tick box column.
  wintest::Click(frame, wintest::ScreenOf(page.m_list, 30, 35 + 17));
  ASSERT_EQ(page.m_list.GetCheck(0), 1);
  PressIn(page, IDC_CANCEL_ORDERS);
  ASSERT_EQ(confirmations.size(), 1u);
  EXPECT_EQ(confirmations[0],
            (std::vector<std::string>{"是否将选中的项进程撤单操作?", "此操作不可恢复,是否继续请确认!"}));
  EXPECT_TRUE(Packets(*trade, CMD_CANCEL_ORDER).empty());
  // With onConfirm cleared, the hook answers yes.
  onConfirm = nullptr;
  PressIn(page, IDC_CANCEL_ORDERS);
  ASSERT_TRUE(vqtest::PumpUntil([&] { return !results.empty(); }));
  EXPECT_EQ(results[0], (std::vector<std::string>{"撤单成功"}));
  ASSERT_EQ(Packets(*trade, CMD_CANCEL_ORDER).size(), 1u);
  // After a successful cancel the list is asked for again and loses the cancelled order.
  ASSERT_TRUE(WaitRows(page.m_list, 2));
  for (const OrderRecord& o : page.Orders()) EXPECT_NE(std::string(o.orderNumber), first);

  // Ticks both remaining rows, so a single press sends two cancels: three in all.
  PressIn(page, IDC_QUERY_BUTTON);  // all
  PressIn(page, IDC_CANCEL_ORDERS);
  ASSERT_TRUE(vqtest::PumpUntil([&] { return results.size() == 2; }));
  EXPECT_EQ(results[1], (std::vector<std::string>{"撤单成功"}));
  EXPECT_EQ(Packets(*trade, CMD_CANCEL_ORDER).size(), 3u);
  ASSERT_TRUE(WaitRows(page.m_list, 0));
}

TEST_F(SimTradeLists, ARefusedCancelIsReportedWithTheServersText) {
  Start();
  Switch("seed_orders", std::to_string(kAccount) + ",2");
  Press(ID_TAB_CANCEL);
  CWithdrawDlg& page = view->m_cancelDlg;
  ASSERT_TRUE(WaitRows(page.m_list, 2));
  // The server fails command 200007 from now on.
  ASSERT_TRUE(trade->Set("fail_cmd", "200007"));
  PressIn(page, IDC_QUERY_BUTTON);
  PressIn(page, IDC_CANCEL_ORDERS);
  ASSERT_TRUE(vqtest::PumpUntil([&] { return !results.empty(); }));
  // The refusal text comes from the server's reply and is shown as it is.
  EXPECT_EQ(results[0], (std::vector<std::string>{"系统繁忙，请稍后再试"}));
  vqtest::PumpFor(300);
  // A refused cancel leaves both rows in place.
  EXPECT_EQ(page.m_list.GetItemCount(), 2);
}

// The ticks are taken as orders when the box opens: an orders reply that comes while it is open
// cannot make a tick cancel another order.
TEST_F(SimTradeLists, AnOrdersReplyWhileTheBoxIsOpenDoesNotMoveTheTicks) {
  Start();
  Switch("seed_orders", std::to_string(kAccount) + ",3");
  Press(ID_TAB_CANCEL);
  CWithdrawDlg& page = view->m_cancelDlg;
  ASSERT_TRUE(WaitRows(page.m_list, 3));
  // A copy is taken, because the page's list of orders changes while the box is open.
  const OrderRecord ticked = page.Orders()[0];
  const std::string second(page.Orders()[1].orderNumber);
  // Only row 0 is ticked, so exactly one cancel is expected from the page.
  page.m_list.SetCheck(0, 1);
  onConfirm = [&] {
    // Meanwhile the first order goes elsewhere and the page hears of the orders again.
    const std::string body =
        Ask([&](const NetReplyHandler& h) { ask->CancelOrder(ticked.key, h, ticked.orderNumber); });
    EXPECT_EQ(ReadStatusReply(body.data(), static_cast<int>(body.size())).status, 1);
    // Hiding and showing the page makes it ask for orders again, while the box is still open.
    page.ShowWindow(SW_HIDE);
    page.ShowWindow(SW_SHOW);
    EXPECT_TRUE(vqtest::PumpUntil([&] { return page.m_list.GetItemCount() == 2; }));
    return true;
  };
  PressIn(page, IDC_CANCEL_ORDERS);
  ASSERT_TRUE(vqtest::PumpUntil([&] { return !results.empty(); }));
  // The page's cancel carries the same body as the test's own cancel, so the tick went to the
  // order ticked when the box opened, not to the new row 0.
  const auto cancels = Packets(*trade, CMD_CANCEL_ORDER);
  ASSERT_EQ(cancels.size(), 2u);  // the test's own, then the page's for the ticked order
  EXPECT_EQ(cancels[1]["body"].asString(), cancels[0]["body"].asString());
  EXPECT_EQ(results[0], (std::vector<std::string>{"该委托不能撤单"}));
  // The order that moved into the first row is still there.
  vqtest::PumpFor(300);
  // The former second order now heads the list, and no cancel was sent for it.
  ASSERT_FALSE(page.Orders().empty());
  EXPECT_EQ(std::string(page.Orders()[0].orderNumber), second);
}

TEST_F(SimTradeLists, AFailedOrdersReplyClearsTheRowsOnScreenToo) {
  Start();
  Switch("seed_orders", std::to_string(kAccount) + ",2");
  Press(ID_TAB_CANCEL);
  CWithdrawDlg& page = view->m_cancelDlg;
  ASSERT_TRUE(WaitRows(page.m_list, 2));
  // The server fails command 200003, the orders query here, from now on.
  ASSERT_TRUE(trade->Set("fail_cmd", "200003"));
  page.ShowWindow(SW_HIDE);
  page.ShowWindow(SW_SHOW);
  // The cancel page clears its rows and its order list on a failed reply.
  ASSERT_TRUE(WaitRows(page.m_list, 0));
  EXPECT_TRUE(page.Orders().empty());
  // The orders page keeps what it showed on a failed reply.
  ASSERT_TRUE(trade->Clear("fail_cmd"));
  Press(ID_TAB_ORDERS);
  ASSERT_TRUE(WaitRows(view->m_entrustDlg.m_list, 2));
  ASSERT_TRUE(trade->Set("fail_cmd", "200003"));
  PressIn(view->m_entrustDlg, IDC_QUERY_BUTTON);
  vqtest::PumpFor(400);
  // The orders page still shows its two rows after a failed reply.
  EXPECT_EQ(view->m_entrustDlg.m_list.GetItemCount(), 2);
}

TEST_F(SimTradeLists, FiveThousandOrders) {
  Start();
  // 5000 orders come in one reply, so the waits below allow 15 seconds.
  Switch("seed_orders", std::to_string(kAccount) + ",5000");
  Press(ID_TAB_ORDERS);
  CStockList& orders = view->m_entrustDlg.m_list;
  ASSERT_TRUE(WaitRows(orders, 5000, 15000));
  EXPECT_EQ(orders.GetItemText(4999, 6), "已报");
  EXPECT_EQ(view->m_entrustDlg.Orders().size(), 5000u);
  Press(ID_TAB_CANCEL);
  CStockList& cancel = view->m_cancelDlg.m_list;
  ASSERT_TRUE(WaitRows(cancel, 5000, 15000));
  ASSERT_TRUE(cancel.EnsureVisible(4999, FALSE));
  // No colour was set for column 7 of cancel rows, so it falls back to slot 6.
  EXPECT_EQ(cancel.CellColour(4999, 7), Slot(6));
  const QImage img = wintest::Grab(cancel);
  // Row 4999 is odd, so its band shows the grey 181 after EnsureVisible.
  EXPECT_EQ(img.pixelColor(2, 35 + (4999 - cancel.GetTopIndex()) * 35 + 17), QColor(181, 181, 181));
}

}  // namespace
