// The charts' reader, rows, range rule, labels, geometry, crosshair, header and timing, and the
// signal list's reader and lines, from bodies laid out byte by byte.
#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <string>

#include "comm/util/ShanghaiClock.h"
#include "market/trend/SignalList.h"
#include "market/trend/TrendData.h"
#include "tests/market/trading/trading_test_bytes.h"
#include "tests/support/machine_zone.h"

using tradetest::Bytes;

namespace {

// Seconds of hh:mm in Shanghai on a trading day.
std::int64_t Today(int hour, int minute) { return vqtest::ShanghaiSeconds(2026, 12, 16, hour, minute); }

// The count a body announces by default: the number of its records.
constexpr int kCountOfPoints = -0x7FFFFFFF;

// One point as TrendBody lays it out in its 30-byte record: time at offset 0, price at 8, signal
// at 28; the bytes between are left as written by Bytes or by the test.
struct Point {
  std::int64_t time;
  float price;
  std::int16_t signal;
};

// A 200014 body: status at 0, n at 140, previous close at 144, 30-byte points from 152.
Bytes TrendBody(std::int32_t status, double previousClose, const std::vector<Point>& points,
                int announced = kCountOfPoints) {
  // The header alone is 152 bytes, so a body with no points ends exactly where the first record
  // would begin.
  Bytes b(152);
  // The count at 140 is the number of points unless a test passes its own value, which may be
  // negative, zero or larger than the records that follow.
  b.At<std::int32_t>(0, status).At<std::int32_t>(
      140, announced == kCountOfPoints ? static_cast<int>(points.size()) : announced);
  b.At<double>(144, previousClose);
  for (std::size_t i = 0; i < points.size(); ++i) {
    // Record i starts 30 bytes after record i-1, e.g. the second point at 182, so a body of two
    // points is 212 bytes.
    const std::size_t at = 152 + 30 * i;
    b.At<std::int64_t>(at, points[i].time)
        .At<float>(at + 8, points[i].price)
        .At<std::int16_t>(at + 28, points[i].signal);
  }
  return b;
}

// -- reader ----------------------------------------------------------------------------------------

TEST(TrendReader, ReadsPointsAtTheirOffsets) {
  Bytes b = TrendBody(1, 3000.5, {{Today(9, 30), 3001.25f, 0}, {Today(9, 31), 2999.5f, 2}});
  // Writes -1 over offsets 12 to 19 of the first record, between price and signal; the size and
  // the second record's fields below are still expected as written.
  b.At<std::int64_t>(152 + 12, -1);  // the unread bytes carry noise
  const TrendReply r = ReadTrendReply(b.data(), b.size());
  EXPECT_EQ(r.status, 1);
  EXPECT_DOUBLE_EQ(r.previousClose, 3000.5);
  ASSERT_EQ(r.points.size(), 2u);
  EXPECT_EQ(r.points[1].time, Today(9, 31));
  EXPECT_FLOAT_EQ(r.points[1].price, 2999.5f);
  EXPECT_EQ(r.points[1].signal, 2);
}

// Cases against a two-point body of 212 bytes: a count of 0 or -5 gives none, 1000000 and the
// largest int give the 2 that fit, a count of 2 with 1 byte cut leaves the second record short at
// 211 bytes, so 1, and 59 bytes cut leaves 153, too few for the first record's 182.
TEST(TrendReader, CountsTheBodyCannotHoldNeverReadOutsideIt) {
  const std::vector<Point> two = {{Today(9, 30), 10, 0}, {Today(9, 31), 11, 0}};
  struct Case {
    int announced;
    int cut;  // bytes taken off the end
    std::size_t expected;
  } cases[] = {{0, 0, 0}, {-5, 0, 0}, {1000000, 0, 2}, {2, 1, 1}, {2, 59, 0}, {0x7FFFFFFF, 0, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.announced);
    Bytes b = TrendBody(1, 10, two, c.announced);
    // An exact-size copy, so that AddressSanitizer sees any read past it.
    std::vector<char> exact(b.data(), b.data() + b.size() - c.cut);
    EXPECT_EQ(ReadTrendReply(exact.data(), static_cast<int>(exact.size())).points.size(), c.expected);
  }
  // A null pointer with a nonzero size still yields no points.
  EXPECT_TRUE(ReadTrendReply(nullptr, 100).points.empty());
  // A size of 100 is smaller than the 152-byte header, so even a valid body gives no points.
  EXPECT_TRUE(ReadTrendReply(TrendBody(1, 1, two).data(), 100).points.empty());
}

// -- rows, range and labels ----------------------------------------------------------------------

// The points are stamped in Shanghai time, whatever the machine's zone.
TEST(TrendRows, TheElevenThirtyPointIsDroppedAndTheAfternoonFollows) {
  // Each zone in the list must produce the same rows and texts.
  for (const char* zone : vqtest::kMachineZones) {
    SCOPED_TRACE(zone);
    const vqtest::MachineZone machine(zone);
    const std::vector<TrendRow> rows =
        ParseTrendPoints({{Today(11, 29), 10.004f, 0}, {Today(11, 30), 10.5f, 1}, {Today(13, 1), 9.996f, 2}});
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].time, "11:29");
    EXPECT_EQ(rows[0].price, "10.00");
    EXPECT_EQ(rows[1].time, "13:01");
    EXPECT_EQ(rows[1].price, "10.00");
    EXPECT_EQ(rows[1].signal, 2);
    EXPECT_EQ(TrendTimeText(Today(9, 30)), "09:30");
  }
}

// The timers read the Shanghai clock: Wednesday 10:00 there is Tuesday evening in New York.
TEST(TrendTiming, TheClockIsReadInShanghaiTime) {
  // The 16th is a Wednesday: 10:00 is in every window, 20:00 in none, Friday 15:30 still counts,
  // Saturday 10:00 is only in the small chart's hours and Thursday 8:30 is in none.
  struct Case {
    int day, hour, minute;  // December 2026, Shanghai
    bool trend, small;
  } cases[] = {{16, 10, 0, true, true},
               {16, 20, 0, false, false},
               {18, 15, 30, true, true},
               {19, 10, 0, false, true},
               {17, 8, 30, false, false}};
  for (const char* zone : vqtest::kMachineZones) {
    const vqtest::MachineZone machine(zone);
    for (const Case& c : cases) {
      // Packs day, hour and minute into one number, e.g. the 16th at 10:00 reads 161000.
      SCOPED_TRACE(std::string(zone) + " " + std::to_string(c.day * 10000 + c.hour * 100 + c.minute));
      ShanghaiClock clock;
      const std::time_t at = static_cast<std::time_t>(vqtest::ShanghaiSeconds(2026, 12, c.day, c.hour, c.minute));
      // The clock's source returns the fixed instant, so Now() turns that instant into Shanghai
      // fields whatever the machine's zone.
      clock.source = [at] { return at; };
      EXPECT_EQ(InTrendHours(clock.Now()), c.trend);
      // The signal list keeps the same hours as the trend chart in every case.
      EXPECT_EQ(InSignalHours(clock.Now()), c.trend);
      EXPECT_EQ(InStockLineHours(clock.Now()), c.small);
    }
  }
}

// With a close of 100 the cases expect 0.0224 up to a move of 0.0224, the move plus 0.01 up to
// 0.09 (102.25 gives 0.0325, 109 gives 0.10), and the bare move above that (109.01 gives 0.0901,
// 80 gives 0.20); a close of 0 gives 0.0224.
TEST(TrendRange, StepsOfTheRangeRule) {
  struct Case {
    double pc, price;
    float expected;
  } cases[] = {
      {100, 100, 0.0224f}, {100, 101, 0.0224f},    {100, 102.24, 0.0224f}, {100, 102.25, 0.0325f},
      {100, 97, 0.04f},    {100, 108.99, 0.0999f}, {100, 109, 0.10f},      {100, 109.01, 0.0901f},
      {100, 110, 0.10f},   {100, 80, 0.20f},       {0, 50, 0.0224f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pc << " " << c.price);
    char text[32];
    // Rows hold their price as text, so each case prints its price with two decimals, as the rows
    // themselves do.
    std::snprintf(text, sizeof text, "%.2f", c.price);
    const float r = AdjustTrendRange(ComputeTrendRange({{0, text, "09:30"}}, c.pc));
    EXPECT_NEAR(r, c.expected, 1e-6);
  }
  // No rows at all give a range of 0 before any adjustment.
  EXPECT_EQ(ComputeTrendRange({}, 100), 0.0f);
}

// With close 10 and range 0.10 the top label is 10 × 1.10 = 11.00 and each of the eight steps down
// is 10 × 0.10 / 4 = 0.25; the top label's percent is (11 − 10) / 10 = 10.00%.
TEST(TrendLabels, NineLabelsTopToBottomAndPercentages) {
  const std::vector<std::string> labels = TrendPriceLabels(10.0, 0.10f);
  const std::vector<std::string> want = {"11.00", "10.75", "10.50", "10.25", "10.00", "9.75", "9.50", "9.25", "9.00"};
  EXPECT_EQ(labels, want);
  EXPECT_EQ(TrendPercentLabel(labels[0], 10.0), "10.00%");
  EXPECT_EQ(TrendPercentLabel(labels[8], 10.0), "-10.00%");
  // A close of 0 gives nine "0.00" labels and a 0.00% percent rather than a division by zero.
  EXPECT_EQ(TrendPriceLabels(0.0, 0.0224f), std::vector<std::string>(9, "0.00"));
  EXPECT_EQ(TrendPercentLabel("0.00", 0.0), "0.00%");
  // Indices 0 to 3 give -1, the middle index 4 gives 0 and 5 to 8 give 1.
  for (int i : {0, 3}) EXPECT_EQ(TrendLabelDirection(i), -1);
  EXPECT_EQ(TrendLabelDirection(4), 0);
  for (int i : {5, 8}) EXPECT_EQ(TrendLabelDirection(i), 1);
}

// A default chart has no labels until the first reply is applied.
TEST(TrendReply, StatusTwoChangesNothingAndOtherStatusesAreData) {
  TrendChartData data;
  EXPECT_TRUE(data.priceLabels.empty());
  Bytes good = TrendBody(0, 10.0, {{Today(9, 30), 10.5f, 1}});
  ASSERT_TRUE(ApplyTrendReply(data, good.data(), good.size()));
  // Prices are kept as text with six decimals.
  EXPECT_EQ(data.previousClose, "10.000000");
  EXPECT_EQ(data.lastPrice, "10.500000");
  ASSERT_EQ(data.priceLabels.size(), 9u);
  EXPECT_EQ(data.priceLabels[0], "10.60");  // r = 0.05 + 0.01
  // A status of 2 makes ApplyTrendReply return false and leaves the last price and the single row
  // of the earlier reply untouched.
  Bytes failed = TrendBody(2, 20.0, {{Today(9, 31), 20.5f, 2}});
  EXPECT_FALSE(ApplyTrendReply(data, failed.data(), failed.size()));
  EXPECT_EQ(data.lastPrice, "10.500000");
  ASSERT_EQ(data.rows.size(), 1u);
  // A day without points shows no change.
  Bytes empty = TrendBody(1, 12.0, {});
  ASSERT_TRUE(ApplyTrendReply(data, empty.data(), empty.size()));
  EXPECT_TRUE(data.rows.empty());
  EXPECT_EQ(MakeTrendHeader(data.lastPrice, data.previousClose).change, "0.00");
}

// -- geometry ------------------------------------------------------------------------------------

TEST(TrendGeometry, PlotRowsPricesAndGrid) {
  // A 780 × 630 chart gets margins of 150 left and right, 110 on top and 40 below; 480 pixels over
  // 240 minutes is 2 pixels a minute.
  const TrendGeometry g = TrendChartGeometry(CRect(0, 0, 780, 630), false);
  EXPECT_EQ(g.plot, CRect(150, 110, 630, 590));
  EXPECT_FLOAT_EQ(g.perMinute, 2.0f);
  EXPECT_EQ(TrendRowX(g, 0), 150);
  EXPECT_EQ(TrendRowX(g, 240), g.plot.right);  // the last minute lies on the right edge
  // The fourth time mark lies 240 pixels into the plot.
  EXPECT_EQ(TrendTimeX(g, 4), 150 + 240);
  // The nine grid lines are (590 − 110) / 8 = 60 pixels apart.
  EXPECT_EQ(TrendGridY(g, 0), 110);
  EXPECT_EQ(TrendGridY(g, 8), 590);
  // With close 10 and top label 11, the top label maps to the top edge, its mirror 9 to the bottom
  // edge and the close to 350, the middle.
  EXPECT_EQ(TrendPriceY(g, 11.0, 10.0, 11.0), 110);
  EXPECT_EQ(TrendPriceY(g, 9.0, 10.0, 11.0), 590);
  EXPECT_EQ(TrendPriceY(g, 10.0, 10.0, 11.0), 350);
  // The small chart's margins are 100 on each side and 50 above and below.
  const TrendGeometry s = TrendChartGeometry(CRect(0, 0, 700, 500), true);
  EXPECT_EQ(s.plot, CRect(100, 50, 600, 450));
}

TEST(TrendGeometry, DegenerateClosesAndNarrowWindowsStayFinite) {
  const TrendGeometry g = TrendChartGeometry(CRect(0, 0, 780, 630), false);
  // A previous close of 0 or one its top label equals: the middle line, never a division by 0.
  EXPECT_EQ(TrendPriceY(g, 5.0, 0.0, 0.0), g.mid());
  EXPECT_EQ(TrendPriceY(g, 0.01, 0.001, 0.001), g.mid());
  // A tiny but different top label gives a huge value: clamped, not undefined.
  EXPECT_LT(TrendPriceY(g, 1e30, 0.0, 1e-8), 0);
  EXPECT_GT(TrendPriceY(g, -1e30, 0.0, 1e-8), g.mid());
  EXPECT_EQ(TrendPriceY(g, std::nan(""), 0.0, 1.0), 0);
  // A width of 200 is less than the 300 pixels of side margins, so the plot has no width and no
  // pixels per minute, and the crosshair stays hidden even on the plot's corner.
  const TrendGeometry narrow = TrendChartGeometry(CRect(0, 0, 200, 100), false);
  EXPECT_EQ(narrow.plot.Width(), 0);
  EXPECT_EQ(narrow.perMinute, 0.0f);
  TrendChartData data;
  data.rows = {{0, "10.00", "09:30"}};
  EXPECT_FALSE(TrendCrosshairAt(narrow, data, narrow.plot.left, narrow.plot.top).shown);
}

// At 2 pixels a minute, x = 151 is half a minute in; it rounds up to minute 1 at x = 152, whose
// row reads 09:31 and 10.50, a change of (10.50 − 10) / 10 × 100 = 5.
TEST(TrendCrosshair, HalfMinutesRoundUpAndMissingRowsHide) {
  const TrendGeometry g = TrendChartGeometry(CRect(0, 0, 780, 630), false);
  TrendChartData data;
  data.previousClose = "10.000000";
  data.priceLabels = TrendPriceLabels(10.0, 0.10f);
  data.rows = {{0, "10.00", "09:30"}, {0, "10.50", "09:31"}, {1, "9.50", "09:32"}};
  const Crosshair half = TrendCrosshairAt(g, data, 151, 300);  // between minutes 0 and 1
  ASSERT_TRUE(half.shown);
  EXPECT_EQ(half.verticalX, 152);
  EXPECT_EQ(half.timeText, "09:31");
  EXPECT_EQ(half.horizontalY, 300);
  EXPECT_EQ(half.timeBox, CRect(110, 595, 194, 615));
  EXPECT_NEAR(half.change, 5.0, 1e-9);
  EXPECT_EQ(half.changeText, "5.000000");
  EXPECT_EQ(half.changeBox, CRect(67, 230, 152, 250));
  int dir = 0;
  EXPECT_EQ(CrosshairChangeLabel(half.change, &dir), "+5.00%");
  EXPECT_EQ(dir, 1);
  EXPECT_EQ(CrosshairChangeLabel(-5.0, &dir), "-5.00%");
  EXPECT_EQ(dir, -1);
  // x = 158 is minute 4, but only rows 0 to 2 exist.
  EXPECT_FALSE(TrendCrosshairAt(g, data, 158, 300).shown);  // minute 4 has no row yet
  EXPECT_FALSE(TrendCrosshairAt(g, data, 149, 300).shown);  // left of the plot
  // The plot's top-left corner counts as inside.
  EXPECT_TRUE(TrendCrosshairAt(g, data, 150, 110).shown);   // edges are inside
  // With a previous close of 0 the crosshair shows the time and no change box.
  data.previousClose = "0.000000";
  const Crosshair zero = TrendCrosshairAt(g, data, 152, 300);
  EXPECT_TRUE(zero.shown);
  EXPECT_TRUE(zero.changeText.empty());
}

// The 150 × 330 list goes 22 right of the point and 20 above it, e.g. (200, 150) gives left 222,
// top 130, bottom 460; at x = 500 the right edge 672 would pass 630, so it ends 20 left of the
// point; top is clamped to 110 and bottom to 590.
TEST(FloatingList, BesideTheLatestPointFlippingAndStickingToTheEdges) {
  const TrendGeometry g = TrendChartGeometry(CRect(0, 0, 780, 630), false);  // plot 150..630 x 110..590
  struct Case {
    int x, y;
    CRect expected;
  } cases[] = {
      {200, 150, CRect(222, 130, 372, 460)},  // to the right, 20 above the point
      {500, 150, CRect(330, 130, 480, 460)},  // would pass plot.right: flips left
      {200, 120, CRect(222, 110, 372, 440)},  // near the top: sticks to it
      {200, 300, CRect(222, 260, 372, 590)},  // near the bottom: sticks to bottom - 330
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x * 1000 + c.y);
    EXPECT_EQ(FloatingListRect(g, true, c.x, c.y), c.expected);
  }
  // Without a point the list sits in the plot's top-right corner.
  EXPECT_EQ(FloatingListRect(g, false, 0, 0), CRect(480, 110, 630, 440));
}

// A last price of 10.0004 against 10 rounds to a change of 0.00 and direction 0; a zero close
// gives a percent of 0.00% while the change and direction still follow the price.
TEST(TrendHeader, TextsAndDirection) {
  struct Case {
    const char *last, *pc, *price, *change, *percent;
    int direction;
  } cases[] = {
      {"0.00", "0.00", "0.00", "0.00", "(0.00%)", 0},  // before the first reply
      {"10.500000", "10.000000", "10.50", "+0.50", "(+5.00%)", 1},
      {"9.500000", "10.000000", "9.50", "-0.50", "(-5.00%)", -1},
      {"10.000400", "10.000000", "10.00", "0.00", "(0.00%)", 0},
      {"3.000000", "0.000000", "3.00", "+3.00", "(0.00%)", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.last);
    const TrendHeader h = MakeTrendHeader(c.last, c.pc);
    EXPECT_EQ(h.price, c.price);
    EXPECT_EQ(h.change, c.change);
    EXPECT_EQ(h.percent, c.percent);
    EXPECT_EQ(h.direction, c.direction);
  }
}

// The fields are set directly, with 0 Sunday and 6 Saturday: trend hours run 9:30 to 11:30 and
// 13:00 to 15:30 inclusive on weekdays, while the small chart's hours hold on any weekday here
// between 8:59 and 16:00, both excluded.
TEST(TrendTiming, TradingWindowsWeekdaysAndTheSmallChartsHours) {
  struct Case {
    int wday, hour, minute;
    bool trend, small;
  } cases[] = {
      {1, 9, 29, false, true},  {1, 9, 30, true, true},  {3, 11, 30, true, true},  {3, 11, 31, false, true},
      {3, 12, 59, false, true}, {3, 13, 0, true, true},  {5, 15, 30, true, true},  {5, 15, 31, false, true},
      {6, 10, 0, false, true},  {0, 10, 0, false, true}, {2, 8, 59, false, false}, {2, 16, 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wday * 10000 + c.hour * 100 + c.minute);
    std::tm t{};
    t.tm_wday = c.wday;
    t.tm_hour = c.hour;
    t.tm_min = c.minute;
    EXPECT_EQ(InTrendHours(t), c.trend);
    EXPECT_EQ(InSignalHours(t), c.trend);
    EXPECT_EQ(InStockLineHours(t), c.small);
  }
  int step = 0;
  std::string seen;
  // From 0 the blink step runs 1, 2, 3, 4 and wraps to 0, then 1.
  for (int i = 0; i < 6; ++i) seen += std::to_string(step = NextBlinkStep(step));
  EXPECT_EQ(seen, "123401");
}

// -- signal list ---------------------------------------------------------------------------------

Bytes SignalBody(std::int32_t status, const std::vector<std::uint32_t>& keys, int announced = kCountOfPoints) {
  // The signal body has a 140-byte header with its count at 136, then 12-byte records: a 4-byte
  // key and 8 bytes filled with -1.
  Bytes b(140);
  b.At<std::int32_t>(0, status).At<std::int32_t>(
      136, announced == kCountOfPoints ? static_cast<int>(keys.size()) : announced);
  for (std::size_t i = 0; i < keys.size(); ++i)
    b.At<std::uint32_t>(140 + 12 * i, keys[i]).At<std::int64_t>(144 + 12 * i, -1);
  return b;
}

// Two records make 164 bytes; cutting one byte leaves the second short, so a positive count reads
// at most 1 key and a zero or negative count reads none.
TEST(SignalReader, KeysInOrderAndCountsBeyondTheBody) {
  Bytes b = SignalBody(1, {0x01092C40, 0x02000001});
  SignalListReply r = ReadSignalList(b.data(), b.size());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.keys, (std::vector<StockKey>{0x01092C40, 0x02000001}));
  for (int announced : {-1000, 0, 3, 1 << 30}) {
    SCOPED_TRACE(announced);
    Bytes c = SignalBody(1, {0x01092C40, 0x02000001}, announced);
    std::vector<char> exact(c.data(), c.data() + c.size() - 1);  // the last item is cut
    EXPECT_EQ(ReadSignalList(exact.data(), static_cast<int>(exact.size())).keys.size(), announced > 0 ? 1u : 0u);
  }
}

StockNameRecord Name(StockKey key, const std::string& name) {
  StockNameRecord r;
  r.key = key;
  // Copies at most one byte fewer than the name field holds.
  std::memcpy(r.name, name.data(), std::min(name.size(), sizeof r.name - 1));
  return r;
}

// Each line is the six-digit code, three spaces and the name, cut to 31 bytes; the name's two-byte
// characters make that 9 + 24 = 33 bytes here.
TEST(SignalLines, CodeThreeBlanksAndNameCutOnACharacter) {
  StockNameMap names;
  names[1] = Name(0x02000001, "平安银行");
  names[600000] = Name(0x010927C0, "浦发银行");
  names[600001] = Name(0x010927C1, "一二三四五六七八九十甲乙");  // 24 bytes of name
  EXPECT_EQ(SignalLine(0x02000001, names), "000001   平安银行");
  EXPECT_EQ(SignalLine(0x010927C0, names), "600000   浦发银行");
  // 9 + 24 bytes: cut at 31, which falls on a character boundary.
  EXPECT_EQ(SignalLine(0x010927C1, names), "600001   一二三四五六七八九十甲");
  // With "A" first, the eleventh character takes bytes 30 and 31, so a cut at 31 bytes drops it
  // whole.
  names[600001] = Name(0x010927C1, "A一二三四五六七八九十甲乙");  // odd offset: 31 would split
  EXPECT_EQ(SignalLine(0x010927C1, names), "600001   A一二三四五六七八九十");
  // Looked up by the full key: Shanghai 000001 is not Shenzhen 000001.
  EXPECT_EQ(SignalLine(0x01000001, names), "");
  EXPECT_EQ(SignalLine(0x01000002, names), "");
}

// A limit that ends on the first byte of a two-byte character drops that character, and a one-byte
// limit on a leading pair leaves nothing.
TEST(CutGbk, NeverSplitsACharacter) {
  EXPECT_EQ(CutGbk("ab", 31), "ab");
  EXPECT_EQ(CutGbk("a中", 2), "a");
  EXPECT_EQ(CutGbk("a\x81\x40", 3), "a\x81\x40");  // an extension character with a low trail byte
  EXPECT_EQ(CutGbk("\x81\x40"
                   "a",
                   1),
            "");
}

}  // namespace
