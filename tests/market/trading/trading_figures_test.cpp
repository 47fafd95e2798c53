// The order form's, quote panel's and summary's arithmetic, and the module's layouts, as tables.
#include <gtest/gtest.h>

#include <climits>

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
    EXPECT_EQ(MaxBuyQuantity(c.key, c.price, c.cash), c.expected) << c.name;
  }
  // The general form: extra rate and unit.
  EXPECT_EQ(ComputeMaxBuyQuantity(kShenzhen, 10.0, 10000, 0.0, 0.0, 0.0, 100), 1000);
  EXPECT_EQ(ComputeMaxBuyQuantity(kShenzhen, 10.0, 10000, 0.0, 0.5, 0.0, 10), 660);
}

TEST(TradingFigures, OrderInputChecks) {
  const struct {
    const char *code, *price, *quantity;
    bool buy;
    OrderInputError expected;
  } cases[] = {
      {"600000", "10.5", "200", true, OrderInputError::kNone},
      {"60000", "10.5", "200", true, OrderInputError::kCode},     // 5 characters
      {"6000001", "10.5", "200", true, OrderInputError::kCode},   // 7, before the price is looked at
      {"60000a", "abc", "200", true, OrderInputError::kCode},     // not six digits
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
  const OrderInput ok = CheckOrderInput("000001", "9.87", "300", true);
  EXPECT_EQ(ok.code, 1);
  EXPECT_DOUBLE_EQ(ok.price, 9.87);
  EXPECT_EQ(ok.quantity, 300);
  EXPECT_STREQ(OrderInputText(OrderInputError::kCode), "请输入正确的股票代码");
}

TEST(TradingFigures, FractionButtons) {
  const struct { int maximum, divisor, expected; } cases[] = {
      {1000, 1, 1000}, {1000, 2, 500}, {1000, 3, 300}, {1000, 4, 200}, {400, 5, 0}, {900, 2, 400}, {0, 3, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(FractionQuantity(c.maximum, c.divisor), c.expected) << c.maximum << "/" << c.divisor;
}

TEST(TradingFigures, QuoteChangeAndDailyLimits) {
  EXPECT_NEAR(QuoteChangePercent(10.50f, 10.00f), 5.0, 1e-9);
  EXPECT_EQ(QuoteChangePercent(10.50f, 0.0f), 0.0);
  EXPECT_EQ(QuoteChangePercent(0.0005f, 10.0f), 0.0);
  const struct { float prev; double upper, lower; } cases[] = {
      {10.00f, 11.00, 9.00},
      {10.15f, 11.17, 9.14},  // 11.165 and 9.135 exactly: half up, though 10.15f is below 10.15
      {10.05f, 11.06, 9.05},  // 11.055 and 9.045
      {3.33f, 3.66, 3.00},    // 3.663, 2.997
      {0.0f, 0.0, 0.0},
      {0.01f, 0.01, 0.01},
  };
  for (const auto& c : cases) {
    const DailyLimits l = ComputeDailyLimits(c.prev);
    EXPECT_DOUBLE_EQ(l.upper, c.upper) << c.prev;
    EXPECT_DOUBLE_EQ(l.lower, c.lower) << c.prev;
  }
}

TEST(TradingFigures, VolumeBarsSignsAndRanks) {
  EXPECT_EQ(VolumeBarWidth(100, 100000, 150), 1);
  EXPECT_EQ(VolumeBarWidth(50000, 100000, 150), 75);
  EXPECT_EQ(VolumeBarWidth(99999, 100000, 150), 149);  // floating point, not integer division
  EXPECT_EQ(VolumeBarWidth(100000, 100000, 150), 150);
  EXPECT_EQ(SignOf(0.00011, 0.0001), 1);
  EXPECT_EQ(SignOf(-0.00011, 0.0001), -1);
  EXPECT_EQ(SignOf(0.0001, 0.0001), 0);
  EXPECT_EQ(PositionRatio(100, 0), 0.0);
  EXPECT_DOUBLE_EQ(PositionRatio(250, 1000), 25.0);
  EXPECT_EQ(RankChange(0, 7), 7);
  EXPECT_EQ(RankChangeText(RankChange(0, 7)), "+7");
  EXPECT_EQ(RankChangeText(RankChange(3, 5)), "-2");
  EXPECT_EQ(RankChangeText(0), "0");
}

TEST(TradingLayout, TradePage) {
  const struct { CSize client; CRect form, panel, summary, positions; } cases[] = {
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
  const QuoteRowsLayout rows = LayOutQuoteRows(CRect(0, 0, 300, 500), 40);
  EXPECT_EQ(rows.rowHeight, 36);
  EXPECT_EQ(rows.Row(0, 0, 300), CRect(0, 50, 300, 86));
  EXPECT_EQ(rows.Row(11, 0, 300).bottom, 50 + 12 * 36);
}

}  // namespace
