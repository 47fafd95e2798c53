// The order form's, quote panel's and summary's arithmetic, and the module's layouts, as tables.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>

#include "market/trading/TradingFigures.h"
#include "market/trading/TradingLayout.h"

namespace {

constexpr StockKey kShanghai = MakeStockKey(1, 600000);
constexpr StockKey kShenzhen = MakeStockKey(2, 1);

TEST(TradingFigures, MaxBuyQuantity) {
  const struct {
    const char* name;
    StockKey key;
    double price, cash;
    int expected;
  } cases[] = {
      // 1000 shares cost 10010 + 0.6 > 10000.
      {"shanghai fee and commission", kShanghai, 10.00, 10000, 900},
      {"shenzhen has no per-share fee", kShenzhen, 10.00, 10000, 900},
      {"exactly enough with costs", kShenzhen, 10.00, 10010, 1000},
      {"shanghai fee tips it", kShanghai, 10.00, 10010.5, 900},
      {"shanghai fee just paid", kShanghai, 10.00, 10010.6, 1000},
      {"cash below one lot", kShanghai, 10.00, 999, 0},
      {"cash below 1", kShanghai, 10.00, 0.5, 0},
      {"price 0", kShanghai, 0.0, 1e6, 0},
      {"price below a cent", kShanghai, 0.009, 1e6, 0},
      {"code 0", MakeStockKey(1, 0), 10.0, 1e6, 0},
      // 64-bit: cash / price is far beyond an int; the answer is capped, not wrapped.
      {"huge cash", kShenzhen, 0.01, 1e12, INT_MAX / 100 * 100},
      {"a million at 12.34", kShanghai, 12.34, 1000000, 80900},
  };
  for (const auto& c : cases) {
    // The case name is streamed into the failure message so a broken row can be identified.
    EXPECT_EQ(MaxBuyQuantity(c.key, c.price, c.cash), c.expected) << c.name;
  }
  // The general form: extra rate and unit.
  EXPECT_EQ(ComputeMaxBuyQuantity(kShenzhen, 10.0, 10000, 0.0, 0.0, 0.0, 100), 1000);
  // The arguments are price, cash, rate, extra rate, fee and unit. With extra 0.5 each share costs
  // 15, so from 1000 the unit of 10 steps down to 660 (9900 fits, 670 would cost 10050).
  EXPECT_EQ(ComputeMaxBuyQuantity(kShenzhen, 10.0, 10000, 0.0, 0.5, 0.0, 10), 660);
}

// The order form's loop as written: from what the cash buys without costs (kept to an int), one
// unit down at a time until the costs fit.
int MaxBuyByLoop(StockKey key, double p, double c, double r, double x, double f, int unit) {
  // Prices under a cent, cash under 1 and code 0 all buy nothing, matching the zero rows of the
  // table.
  if (p < 0.01 || c < 1 || StockCode(key) == 0) return 0;
  // The quotient is capped at INT_MAX before it is converted, so 1e12 / 0.01 becomes 2147483647
  // rather than an out-of-range integer.
  std::int64_t n = static_cast<std::int64_t>(std::min(std::floor(c / p), static_cast<double>(INT_MAX)));
  // Rounds down to a whole unit, for example 81037 becomes 81000 with unit 100.
  n -= n % unit;
  double cost;
  do {
    // The rate and the extra rate scale the value, and the per-share fee is added only in the
    // market the key reports as kMarketShanghai.
    cost = n * p * (1 + r + x) + (StockMarket(key) == kMarketShanghai ? n * f : 0.0);
    if (cost > c) n -= unit;
  } while (!(n <= 0 || cost <= c));
  // n starts at a non-negative multiple of unit and stops at zero at the latest; the max keeps the
  // result from going below zero.
  return static_cast<int>(std::max<std::int64_t>(0, n));
}

// Quotients past 2^63, and infinite cash, must still give the cap 2147483600, never a wrapped
// number. An infinite price or a 1e300 price leaves less than one share, so they give 0.
TEST(TradingFigures, MaxBuyQuantityOfHugeCashIsFoundAtOnce) {
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    double price, cash;
    int expected;
  } cases[] = {
      {10.00, 1e30, INT_MAX / 100 * 100},  // cash / costs far past 2^63
      {10.00, 1e19, INT_MAX / 100 * 100},
      {0.01, 1e300, INT_MAX / 100 * 100},
      {10.00, inf, INT_MAX / 100 * 100},
      {inf, 1e6, 0},
      {1e300, 1e30, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MaxBuyQuantity(kShanghai, c.price, c.cash), c.expected) << c.price << " " << c.cash;
    EXPECT_EQ(MaxBuyQuantity(kShenzhen, c.price, c.cash), c.expected) << c.price << " " << c.cash;
  }
  // Where the loop ends, the answer is the loop's: at the int cap, and on either side of it.
  for (double cash : {10.0 * INT_MAX, 10.011 * INT_MAX, 10.0106 * INT_MAX, 10.02 * INT_MAX, 9.99 * INT_MAX}) {
    for (StockKey key : {kShanghai, kShenzhen}) {
      // The loop gets the same rate, fee and unit as the table above, so it is the reference for
      // MaxBuyQuantity here.
      EXPECT_EQ(MaxBuyQuantity(key, 10.0, cash), MaxBuyByLoop(key, 10.0, cash, 0.001, 0.0, 0.0006, 100)) << cash;
    }
  }
}

TEST(TradingFigures, MaxBuyQuantityEqualsTheLoopOnRandomCases) {
  // A fixed seed makes any failing case repeat on every run.
  std::mt19937_64 random(20261217);
  std::uniform_real_distribution<double> unit01(0.0, 1.0);
  // Draws evenly across orders of magnitude: low * (high / low)^u. With 0.01 to 5000 and u = 0.5
  // this gives about 7.07.
  const auto logUniform = [&](double low, double high) { return low * std::pow(high / low, unit01(random)); };
  const int units[] = {1, 10, 100, 1000};
  for (int i = 0; i < 3000; ++i) {
    // Odd i uses the Shanghai key and even i the Shenzhen key; the fee line below draws a random
    // fee only for even i.
    const StockKey key = i % 2 ? kShanghai : kShenzhen;
    // Prices are rounded to cents and are at least 0.01, so none fall under the one-cent guard.
    const double price = std::round(logUniform(0.01, 5000) * 100) / 100;
    // Up to a million shares without costs keeps the loop short enough to run here.
    const double cash = i % 3 ? std::round(logUniform(1, price * 1e6) * 100) / 100 : logUniform(1, price * 1e6);
    const double r = i % 4 ? 0.001 : unit01(random) * 0.05;
    const double x = i % 5 ? 0.0 : unit01(random) * 0.05;
    const double f = i % 2 ? 0.0006 : unit01(random) * 0.001;
    // The unit follows i % 4, so unit 1 always meets a randomly drawn rate.
    const int unit = units[i % 4];
    // ASSERT stops at the first mismatch, so only the first differing case is printed.
    ASSERT_EQ(ComputeMaxBuyQuantity(key, price, cash, r, x, f, unit), MaxBuyByLoop(key, price, cash, r, x, f, unit))
        << "price " << price << " cash " << cash << " rates " << r << " " << x << " fee " << f << " unit " << unit;
  }
}

// The rows show that the code must be exactly six digits and is checked before the price, and that
// the lowest price accepted is 0.001. A buy needs a positive multiple of 100, while a sell accepts
// 0 and odd lots but not a negative number.
TEST(TradingFigures, OrderInputChecks) {
  const struct {
    const char *code, *price, *quantity;
    bool buy;
    OrderInputError expected;
  } cases[] = {
      {"600000", "10.5", "200", true, OrderInputError::kNone},
      {"60000", "10.5", "200", true, OrderInputError::kCode},    // 5 characters
      {"6000001", "10.5", "200", true, OrderInputError::kCode},  // 7, before the price is looked at
      {"60000a", "abc", "200", true, OrderInputError::kCode},    // not six digits
      {" 60000", "10.5", "200", true, OrderInputError::kCode},
      {"600000", "0.001", "100", true, OrderInputError::kNone},
      {"600000", "0.0009", "100", true, OrderInputError::kPrice},
      {"600000", "abc", "100", true, OrderInputError::kPrice},
      {"600000", "10", "150", true, OrderInputError::kQuantity},
      {"600000", "10", "50", true, OrderInputError::kQuantity},
      {"600000", "10", "0", true, OrderInputError::kQuantity},
      {"600000", "10", "0", false, OrderInputError::kNone},
      {"600000", "10", "150", false, OrderInputError::kNone},
      {"600000", "10", "-100", false, OrderInputError::kQuantity},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CheckOrderInput(c.code, c.price, c.quantity, c.buy).error, c.expected)
        << c.code << " " << c.price << " " << c.quantity << " " << c.buy;
  }
  // A valid input also carries the parsed values; "000001" reads as code 1.
  const OrderInput ok = CheckOrderInput("000001", "9.87", "300", true);
  EXPECT_EQ(ok.code, 1);
  EXPECT_DOUBLE_EQ(ok.price, 9.87);
  EXPECT_EQ(ok.quantity, 300);
  EXPECT_STREQ(OrderInputText(OrderInputError::kCode), "请输入正确的股票代码");
}

// Each row shows maximum / divisor cut to a multiple of 100: 1000 / 3 = 333 gives 300, 900 / 2 =
// 450 gives 400, and 400 / 5 = 80 gives 0.
TEST(TradingFigures, FractionButtons) {
  const struct {
    int maximum, divisor, expected;
  } cases[] = {
      {1000, 1, 1000}, {1000, 2, 500}, {1000, 3, 300}, {1000, 4, 200}, {400, 5, 0}, {900, 2, 400}, {0, 3, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FractionQuantity(c.maximum, c.divisor), c.expected) << c.maximum << "/" << c.divisor;
}

TEST(TradingFigures, QuoteChangeAndDailyLimits) {
  // (10.50 - 10.00) / 10.00 * 100 = 5.
  EXPECT_NEAR(QuoteChangePercent(10.50f, 10.00f), 5.0, 1e-9);
  // A previous close of zero gives 0 rather than a division by zero, and a last price of 0.0005
  // also counts as no change.
  EXPECT_EQ(QuoteChangePercent(10.50f, 0.0f), 0.0);
  EXPECT_EQ(QuoteChangePercent(0.0005f, 10.0f), 0.0);
  // A price the server sends as infinite is no change, not "inf" or "nan".
  const float inf = std::numeric_limits<float>::infinity();
  EXPECT_EQ(QuoteChangePercent(inf, 10.0f), 0.0);
  EXPECT_EQ(QuoteChangePercent(0.5f, inf), 0.0);
  EXPECT_EQ(QuoteChangePercent(inf, inf), 0.0);
  // The limits are the previous close plus and minus 10%, rounded half up to cents. For 3.33 that
  // is 3.663 and 2.997, giving 3.66 and 3.00; for 0.01 both 0.011 and 0.009 become 0.01.
  const struct {
    float prev;
    double upper, lower;
  } cases[] = {
      {10.00f, 11.00, 9.00}, {10.15f, 11.17, 9.14},  // 11.165 and 9.135 exactly: half up, though 10.15f is below 10.15
      {10.05f, 11.06, 9.05},                         // 11.055 and 9.045
      {3.33f, 3.66, 3.00},                           // 3.663, 2.997
      {0.0f, 0.0, 0.0},      {0.01f, 0.01, 0.01},
  };
  for (const auto& c : cases) {
    const DailyLimits l = ComputeDailyLimits(c.prev);
    EXPECT_DOUBLE_EQ(l.upper, c.upper) << c.prev;
    EXPECT_DOUBLE_EQ(l.lower, c.lower) << c.prev;
  }
}

// Volumes are truncated toward zero inside the int range; values of 2^31 and above, the negative
// case, infinity and NaN give 0.
TEST(TradingFigures, VolumeBarsSignsAndRanks) {
  // The server's float volumes: out of an int's range, or not numbers, they are no volume.
  const struct {
    float volume;
    int drawn;
  } volumes[] = {
      {0.0f, 0},
      {0.9f, 0},
      {1.0f, 1},
      {12345.7f, 12345},
      {2147483520.0f, 2147483520},  // the largest float below 2^31
      {2147483648.0f, 0},
      {1e10f, 0},
      {-1e10f, 0},
      {std::numeric_limits<float>::infinity(), 0},
      {std::numeric_limits<float>::quiet_NaN(), 0},
  };
  for (const auto& v : volumes) EXPECT_EQ(LevelVolume(v.volume), v.drawn) << v.volume;
  // The width is volume / maximum * width: 100 / 100000 * 150 = 0.15 is drawn as 1, and 99999
  // gives 149.9985, cut to 149.
  EXPECT_EQ(VolumeBarWidth(100, 100000, 150), 1);
  EXPECT_EQ(VolumeBarWidth(50000, 100000, 150), 75);
  EXPECT_EQ(VolumeBarWidth(99999, 100000, 150), 149);  // floating point, not integer division
  EXPECT_EQ(VolumeBarWidth(100000, 100000, 150), 150);
  // Only a magnitude above the tolerance has a sign; equal to the tolerance gives 0.
  EXPECT_EQ(SignOf(0.00011, 0.0001), 1);
  EXPECT_EQ(SignOf(-0.00011, 0.0001), -1);
  EXPECT_EQ(SignOf(0.0001, 0.0001), 0);
  // The result is a percentage of the total, and a zero total gives 0.
  EXPECT_EQ(PositionRatio(100, 0), 0.0);
  EXPECT_DOUBLE_EQ(PositionRatio(250, 1000), 25.0);
  // A previous rank of 0 returns the current rank. Otherwise the result is previous minus current,
  // so moving from 3 to 5 shows "-2".
  EXPECT_EQ(RankChange(0, 7), 7);
  EXPECT_EQ(RankChangeText(RankChange(0, 7)), "+7");
  EXPECT_EQ(RankChangeText(RankChange(3, 5)), "-2");
  EXPECT_EQ(RankChangeText(0), "0");
  // Two ranks whose difference leaves an int are a missing change: no text.
  const struct {
    int a, b;
    std::optional<int> difference;
  } wild[] = {
      {INT_MIN, 1, std::nullopt}, {INT_MAX, -1, std::nullopt}, {-5, INT_MAX, std::nullopt},
      {INT_MAX, INT_MAX, 0},      {INT_MIN, -1, INT_MIN + 1},  {0, INT_MIN + 1, INT_MAX},
  };
  for (const auto& w : wild) EXPECT_EQ(RankDifference(w.a, w.b), w.difference) << w.a << " " << w.b;
  EXPECT_EQ(RankChange(INT_MIN, 1), std::nullopt);
  EXPECT_EQ(RankChange(0, INT_MIN), INT_MIN) << "no previous rank: the rank itself";
  EXPECT_EQ(RankChangeText(RankChange(INT_MIN, 1)), "");
}

// For width 1740, a = (1740 - 60) / 4 = 420, so the columns start at 15, 450 and 885, and the
// summary runs to cx - 15. For height 1000, b = (955 / 10) * 7 = 665, so the row ends at 680. At
// 800x500 both minimums apply: a = 320 and b = 380.
TEST(TradingLayout, TradePage) {
  const struct {
    CSize client;
    CRect form, panel, summary, positions;
  } cases[] = {
      // a = max(320, (cx-60)/4), b = max(380, ((cy-45)/10)*7)
      {{1740, 1000}, {15, 15, 435, 680}, {450, 15, 870, 680}, {885, 15, 1725, 680}, {0, 680, 1740, 1000}},
      {{800, 500}, {15, 15, 335, 395}, {350, 15, 670, 395}, {685, 15, 785, 395}, {0, 395, 800, 500}},
  };
  for (const auto& c : cases) {
    const TradePageLayout l = LayOutTradePage(c.client);
    EXPECT_EQ(l.orderForm, c.form);
    EXPECT_EQ(l.quotePanel, c.panel);
    EXPECT_EQ(l.summary, c.summary);
    EXPECT_EQ(l.positions, c.positions);
  }
}

// The rows of edit fields step by 45 (62, 107, 152, 197), and the four fraction buttons are 60
// wide and 82 apart.
TEST(TradingLayout, OrderForm) {
  // cx 420, cy 665: g = 22, band 40.
  const OrderFormLayout l = LayOutOrderForm(CSize(420, 665), 40);
  EXPECT_EQ(l.codeLabel, CRect(22, 67, 82, 87));
  EXPECT_EQ(l.code, CRect(102, 62, 229, 85));
  EXPECT_EQ(l.name, CRect(249, 67, 309, 87));
  EXPECT_EQ(l.price, CRect(102, 107, 229, 130));
  EXPECT_EQ(l.cash, CRect(102, 152, 229, 175));
  EXPECT_EQ(l.max, CRect(102, 197, 229, 220));
  EXPECT_EQ(l.fractions[0], CRect(22, 247, 82, 267));
  EXPECT_EQ(l.fractions[3], CRect(268, 247, 328, 267));
  EXPECT_EQ(l.quantity, CRect(102, 287, 229, 310));
  EXPECT_EQ(l.all, CRect(249, 282, 303, 312));
  EXPECT_EQ(l.reset, CRect(90, 376, 170, 406));
  EXPECT_EQ(l.submit, CRect(250, 376, 330, 406));
}

TEST(TradingLayout, TabStripAndView) {
  // The class button is 40 high, each of the nine tabs is 50 (tabs[8] starts at 40 + 8 * 50), and
  // the contest button follows them. Passing true puts the contest button first and shifts the
  // tabs down by 40.
  const TabStripLayout classFirst = LayOutTabStrip(CSize(180, 700), false);
  EXPECT_EQ(classFirst.classButton, CRect(0, 0, 180, 40));
  EXPECT_EQ(classFirst.tabs[0], CRect(0, 40, 180, 90));
  EXPECT_EQ(classFirst.tabs[8], CRect(0, 440, 180, 490));
  EXPECT_EQ(classFirst.contestButton, CRect(0, 490, 180, 530));
  const TabStripLayout contest = LayOutTabStrip(CSize(180, 700), true);
  EXPECT_EQ(contest.contestButton, CRect(0, 40, 180, 80));
  EXPECT_EQ(contest.tabs[0], CRect(0, 80, 180, 130));
  const StockViewLayout v = LayOutStockView(CSize(1000, 600));
  EXPECT_EQ(v.tabStrip, CRect(0, 0, 180, 600));
  EXPECT_EQ(v.page, CRect(180, 0, 1000, 600));
  // Rows start at 50 and are 36 high, so row 11 ends at 50 + 12 * 36 = 482.
  const QuoteRowsLayout rows = LayOutQuoteRows(CRect(0, 0, 300, 500), 40);
  EXPECT_EQ(rows.rowHeight, 36);
  EXPECT_EQ(rows.Row(0, 0, 300), CRect(0, 50, 300, 86));
  EXPECT_EQ(rows.Row(11, 0, 300).bottom, 50 + 12 * 36);
}

}  // namespace
