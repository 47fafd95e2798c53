// The account page's arithmetic: statistics, layout, ranking replies and re-rank, page slices and
// the pager, the curve's replies, axis, scale and crosshair, the contest texts. Reply bodies are
// built byte by byte at the offsets of the protocol tables.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <utility>
#include <vector>

#include "market/trading/account/AccountFigures.h"
#include "tests/market/trading/trading_test_bytes.h"
#include "tests/support/machine_zone.h"

using tradetest::Bytes;
using tradetest::Prefix;

namespace {

// Seconds of midnight in Shanghai, where the exchange's days begin.
std::int32_t Midnight(int y, int m, int d) { return static_cast<std::int32_t>(vqtest::ShanghaiSeconds(y, m, d)); }

// -- statistics ------------------------------------------------------------------------------

TEST(Statistics, FiguresTheirSignsAndThePositionRatio) {
  AccountBlock block;
  block.status = 1;
  block.initialCapital = 1000000.0;
  block.dayYield = -0.0123;
  block.totalYield = 0.2;
  FundsSummary funds{};
  funds.totalAssets = 1200000.0;
  funds.availableCash = 900000.0;
  const StatisticsFigures f = ComputeStatistics(block, funds, 300000.0);
  EXPECT_EQ(f.values[0].text, "1000000.00 元");
  EXPECT_EQ(f.values[0].sign, 0);  // the capital is neutral
  EXPECT_EQ(f.values[1].text, "1200000.00 元");
  EXPECT_EQ(f.values[1].sign, 1);  // assets coloured by assets - capital
  EXPECT_EQ(f.values[4].text, "200000.00 元");
  EXPECT_EQ(f.values[4].sign, 1);
  EXPECT_EQ(f.values[5].text, "25.00%");
  EXPECT_STREQ(f.labels[4], "总盈亏 : ");
  EXPECT_EQ(f.yields[1].text, "-1.23 %");
  EXPECT_EQ(f.yields[1].sign, -1);
  EXPECT_EQ(f.yields[0].text, "20.00 %");
}

TEST(Statistics, NoProfitBeforeTheAccountBlock) {
  FundsSummary funds{};
  funds.totalAssets = 1000000.0;
  const StatisticsFigures f = ComputeStatistics(AccountBlock{}, funds, 0);
  EXPECT_EQ(f.values[4].text, "0.00 元");
  EXPECT_EQ(f.values[4].sign, 0);
  EXPECT_EQ(f.values[1].sign, 0);
}

TEST(Statistics, PositionRatioBelowATenthOfAYuanIsZeroWithoutDecimals) {
  EXPECT_EQ(PositionRatioText(100, 0.05), "0%");
  EXPECT_EQ(PositionRatioText(0, 0), "0%");
  EXPECT_EQ(PositionRatioText(50, 200), "25.00%");
}

// The panel prints the server's doubles with "%.2f": one out of all range would be hundreds of
// digits wide, so it is drawn as a figure not yet sent (0, and "0%" for the ratio).
TEST(Statistics, FiguresOutOfRangeAreDrawnAsMissing) {
  const double inf = std::numeric_limits<double>::infinity();
  for (const double wild : {1e300, -1e300, 1e12, inf, -inf, std::nan("")}) {
    SCOPED_TRACE(wild);
    AccountBlock block;
    block.status = 1;
    block.initialCapital = wild;
    block.totalYield = wild;
    block.monthYield = wild;
    FundsSummary funds{};
    funds.totalAssets = wild;
    funds.availableCash = wild;
    const StatisticsFigures f = ComputeStatistics(block, funds, wild);
    for (const StatisticsFigure& v : f.values) {
      EXPECT_TRUE(v.text == "0.00 元" || v.text == "0%") << v.text;
      EXPECT_EQ(v.sign, 0);
    }
    EXPECT_EQ(f.yields[0].text, "0.00 %");
    EXPECT_EQ(f.yields[3].text, "0.00 %");
    EXPECT_EQ(PositionRatioText(wild, 200), "0.00%");
    EXPECT_EQ(PositionRatioText(50, wild), "0%");
  }
  // Beside a wild one, the sane figures stay as they are.
  AccountBlock block;
  block.status = 1;
  block.initialCapital = 1e300;
  block.dayYield = 0.05;
  FundsSummary funds{};
  funds.totalAssets = 999999999999.0;
  const StatisticsFigures f = ComputeStatistics(block, funds, 0);
  EXPECT_EQ(f.values[1].text, "999999999999.00 元");
  EXPECT_EQ(f.values[4].text, "999999999999.00 元");
  EXPECT_EQ(f.yields[1].text, "5.00 %");
}

// A figure that rounds to zero has no minus: a zero yield or a loss of a fraction of a fen.
TEST(Statistics, FiguresThatRoundToZeroHaveNoMinus) {
  AccountBlock block;
  block.status = 1;
  block.initialCapital = 1000000.0;
  block.totalYield = -0.0;
  block.dayYield = -0.00000004;
  FundsSummary funds{};
  funds.totalAssets = 999999.996;
  const StatisticsFigures f = ComputeStatistics(block, funds, 0);
  EXPECT_EQ(f.yields[0].text, "0.00 %");
  EXPECT_EQ(f.yields[1].text, "0.00 %");
  EXPECT_EQ(f.yields[1].sign, 0);
  EXPECT_EQ(f.values[4].text, "0.00 元");
  EXPECT_EQ(YieldFigure(-0.0000004).text, "0.00%");
  EXPECT_EQ(YieldFigure(-0.0).text, "0.00%");
  EXPECT_EQ(PositionRatioText(-0.0001, 200), "0.00%");
}

TEST(Statistics, RowTopsKeepTheSecondRowBelowTheFirstAndOffTheSeparators) {
  // A tall band: the rows as the formula puts them (h = 50, y1 = 40 + 25 - 8).
  // h = 50: the formula's 88 would put the separator at 90 through row 2's text.
  EXPECT_EQ(StatisticsRowTops(40, 290, 17), (std::array<int, 3>{57, 92, 142}));
  // A low band (h = 32): the formula would put row 2 only 13 pixels under row 1 and across the line.
  EXPECT_EQ(StatisticsRowTops(40, 200, 17), (std::array<int, 3>{48, 74, 106}));
  // A tall band keeps the formula's place, already under the line.
  EXPECT_EQ(StatisticsRowTops(0, 1000, 17), (std::array<int, 3>{92, 273, 402}));
  // No text row crosses either separator (C + h and C + 3h) in any panel height.
  for (int bottom = 150; bottom <= 600; ++bottom) {
    for (int t : {12, 17, 20}) {
      const int h = bottom / 5;
      if (h < t + 6) continue;  // too low for three rows at all
      const std::array<int, 3> tops = StatisticsRowTops(0, bottom, t);
      for (int line : {h, 3 * h}) {
        for (int top : tops) EXPECT_FALSE(top <= line && line < top + t) << bottom << " " << t << " " << line;
      }
    }
  }
}

TEST(AccountLayout, PanelsAndButtonsFromTheClientSize) {
  const AccountPageLayout l = LayOutAccountPage(1200, 800);
  // c = 770 / 3 = 256, half 600, w 585, d = 545 / 3 = 181, e = 770 / 12 = 64.
  EXPECT_EQ(l.statistics, CRect(15, 15, 600, 271));
  EXPECT_EQ(l.buttons[0], CRect(15, 282, 196, 346));
  EXPECT_EQ(l.buttons[1], CRect(216, 282, 397, 346));
  EXPECT_EQ(l.buttons[2], CRect(417, 282, 598, 346));
  EXPECT_EQ(l.buttonTextOffset, 90);
  EXPECT_EQ(l.curve, CRect(15, 357, 600, 785));
  EXPECT_EQ(l.ranking, CRect(615, 15, 1185, 785));
}

// -- ranking ---------------------------------------------------------------------------------

Bytes Row(Bytes b, int at, std::int32_t nameAccount, std::int32_t account, double assets, double total,
          std::int32_t previous, std::int32_t rank) {
  b.At<std::int32_t>(at, nameAccount).At<std::int32_t>(at + 4, account).At<double>(at + 16, assets);
  b.At<double>(at + 24, total).At<double>(at + 40, 0.001).At<double>(at + 56, 0.002).At<double>(at + 72, 0.003);
  return b.At<std::int32_t>(at + 80, previous).At<std::int32_t>(at + 84, rank).Size(at + 88);
}

TEST(RankReply, ReadsTotalCountAndRowsAtTheirOffsets) {
  Bytes b = Prefix(1).At<std::int32_t>(136, 41).At<std::int32_t>(140, 2);
  b = Row(b, 144, 0, 800001, 1234567.0, 0.0123, 10, 5);
  b = Row(b, 232, 900002, 800002, 1000000.0, -0.5, 0, 6);
  const RankReply r = ReadRankReply(b.data(), b.size());
  ASSERT_TRUE(r.head.ok());
  EXPECT_EQ(r.total, 41);
  ASSERT_EQ(r.rows.size(), 2u);
  EXPECT_EQ(r.rows[0].account, 800001);
  EXPECT_DOUBLE_EQ(r.rows[0].totalAssets, 1234567.0);
  EXPECT_DOUBLE_EQ(r.rows[0].totalYield, 0.0123);
  EXPECT_DOUBLE_EQ(r.rows[0].dayYield, 0.001);
  EXPECT_DOUBLE_EQ(r.rows[0].weekYield, 0.002);
  EXPECT_DOUBLE_EQ(r.rows[0].monthYield, 0.003);
  EXPECT_EQ(r.rows[0].previousRank, 10);
  EXPECT_EQ(r.rows[0].rank, 5);
  EXPECT_EQ(r.rows[1].nameAccount, 900002);
}

TEST(RankReply, CountBeyondTheBodyAndFailureStatus) {
  Bytes b = Prefix(1).At<std::int32_t>(136, 9).At<std::int32_t>(140, 1000);
  b = Row(b, 144, 0, 1, 0, 0, 0, 1);
  EXPECT_EQ(ReadRankReply(b.data(), b.size()).rows.size(), 1u);
  EXPECT_EQ(ReadRankReply(b.data(), b.size() - 1).rows.size(), 0u);
  Bytes f = Row(Prefix(0).At<std::int32_t>(136, 9).At<std::int32_t>(140, 1), 144, 0, 1, 0, 0, 0, 1);
  EXPECT_TRUE(ReadRankReply(f.data(), f.size()).rows.empty());
}

TEST(ClassInfoReply, KeepsTheBlockAndReadsWeekAndMonth) {
  Bytes b = Prefix(1).At<std::int32_t>(152, 7).At<std::int32_t>(156, 12).Size(160);
  const ClassInfoReply r = ReadClassInfoReply(b.data(), b.size());
  ASSERT_TRUE(r.valid);
  EXPECT_EQ(r.weekRank, 7);
  EXPECT_EQ(r.monthRank, 12);
  EXPECT_FALSE(ReadClassInfoReply(b.data(), 159).valid);
  Bytes f = Prefix(2).Size(160);
  EXPECT_FALSE(ReadClassInfoReply(f.data(), f.size()).valid);
}

std::vector<RankRow> Ranks(std::initializer_list<int> ranks) {
  std::vector<RankRow> rows;
  int account = 1;
  for (int r : ranks) {
    RankRow row{};
    row.account = account++;
    row.rank = r;
    rows.push_back(row);
  }
  return rows;
}
std::vector<int> RanksOf(const std::vector<RankRow>& rows) {
  std::vector<int> out;
  out.reserve(rows.size());
  for (const RankRow& r : rows) out.push_back(r.rank);
  return out;
}

TEST(LocalRerank, CompetitionRankingAfterAStableSort) {
  struct Case {
    std::initializer_list<int> received;
    std::vector<int> ranks;
  } cases[] = {
      {{3, 5, 5, 9}, {1, 2, 2, 4}},
      {{9, 5, 3, 5}, {1, 2, 2, 4}},
      {{0, 4, 4}, {0, 2, 2}},  // the previous received rank starts at 0
      {{}, {}},
  };
  for (const Case& c : cases) {
    std::vector<RankRow> rows = Ranks(c.received);
    LocalRerank(rows);
    EXPECT_EQ(RanksOf(rows), c.ranks);
  }
  std::vector<RankRow> rows = Ranks({9, 5, 3, 5});
  LocalRerank(rows);
  EXPECT_EQ(rows[1].account, 2);  // of the two 5s the first received stays first
  EXPECT_EQ(rows[2].account, 4);
}

TEST(RankPaging, PageSizeCountAndSlices) {
  struct SizeCase {
    int tableHeight, pageSize;
  } sizes[] = {{44 + 36 * 5, 5}, {44 + 36 * 5 + 35, 5}, {44, 0}, {10, 0}, {-500, 0}};
  for (const SizeCase& c : sizes) EXPECT_EQ(RankPageSize(c.tableHeight), c.pageSize) << c.tableHeight;
  struct CountCase {
    int total, pageSize, pages;
  } counts[] = {{0, 20, 1}, {41, 20, 3}, {40, 20, 2}, {1, 20, 1}, {41, 0, 1}, {41, -3, 1}, {2147483647, 1, 2147483647}};
  for (const CountCase& c : counts)
    EXPECT_EQ(RankPageCount(c.total, c.pageSize), c.pages) << c.total << "/" << c.pageSize;
  const std::vector<RankRow> rows = Ranks({1, 2, 3, 4, 5, 6, 7});
  struct SliceCase {
    int page, pageSize;
    std::vector<int> ranks;
  } slices[] = {{0, 3, {1, 2, 3}},
                {2, 3, {7}},
                {3, 3, {}},
                {0, 0, {}},
                {0, -1, {}},
                {-1, 3, {}},
                {0, 100, {1, 2, 3, 4, 5, 6, 7}},
                {1000000000, 1000, {}}};
  for (const SliceCase& c : slices) EXPECT_EQ(RanksOf(SliceRows(rows, c.page, c.pageSize)), c.ranks);
}

TEST(RankFigures, PicturesYieldColoursAndChangeTexts) {
  EXPECT_EQ(RankPicture(1), 528u);
  EXPECT_EQ(RankPicture(3), 528u);
  EXPECT_EQ(RankPicture(4), 527u);
  EXPECT_EQ(RankPicture(9), 526u);
  EXPECT_EQ(RankPicture(10), 522u);
  EXPECT_EQ(RankPicture(99), 522u);
  EXPECT_EQ(RankPicture(100), 0u);
  EXPECT_EQ(RankPicture(0), 0u);
  EXPECT_EQ(YieldFigure(0.0000004).text, "0.00%");
  EXPECT_EQ(YieldFigure(0.0000004).sign, 0);
  EXPECT_EQ(YieldFigure(-0.0001).text, "-0.01%");
  EXPECT_EQ(YieldFigure(-0.0001).sign, -1);
  EXPECT_EQ(YieldFigure(0.0123).text, "1.23%");
  EXPECT_EQ(YieldFigure(0.0123).sign, 1);
  EXPECT_EQ(HeaderChangeText(5), "+5");  // previous 10, now 5
  EXPECT_EQ(HeaderChangeText(0), "0");
  EXPECT_EQ(HeaderChangeText(-3), "-3");
}

// -- pager -----------------------------------------------------------------------------------

std::vector<std::string> Texts(const std::vector<PagerCell>& cells) {
  std::vector<std::string> out;
  out.reserve(cells.size());
  for (const PagerCell& c : cells) out.push_back(c.text);
  return out;
}

TEST(Pager, WindowOfPagesWithEllipsesOnlyWhereMorePagesLie) {
  // width 2 x (40 + 20 + 25) + 5 x 33 = 335: five number cells.
  struct Case {
    int pages, current, first, last;
    std::vector<std::string> texts;
    int shownFirst;
  } cases[] = {
      {3, 0, 0, 0, {"首页", "1", "2", "3", "尾页"}, 0},
      {9, 0, 0, 0, {"首页", "1", "2", "3", "4", "...", "尾页"}, 0},
      {9, 6, 0, 4, {"首页", "...", "4", "5", "6", "...", "尾页"}, 2},
      {9, 8, 0, 4, {"首页", "...", "6", "7", "8", "9", "尾页"}, 4},
      {9, 1, 4, 8, {"首页", "...", "3", "4", "5", "...", "尾页"}, 1},
  };
  for (const Case& c : cases) {
    PagerState s;
    s.pageCount = c.pages;
    s.current = c.current;
    s.first = c.first;
    s.last = c.last;
    int x0 = 0;
    const std::vector<PagerCell> cells = LayOutPager(s, 335, 40, 25, &x0);
    EXPECT_EQ(Texts(cells), c.texts) << c.pages << " " << c.current;
    EXPECT_EQ(s.first, c.shownFirst);
  }
}

TEST(Pager, GeometryOfTheCellsAndClicks) {
  PagerState s;
  s.pageCount = 9;
  int x0 = -1;
  const std::vector<PagerCell> cells = LayOutPager(s, 335, 40, 25, &x0);
  EXPECT_EQ(x0, 4);  // (335 - (170 + 32 + 125)) / 2
  EXPECT_EQ(cells[0].rect, CRect(49, 7, 89, 32));
  EXPECT_EQ(cells[1].rect, CRect(97, 7, 122, 32));
  EXPECT_EQ(cells[2].rect, CRect(130, 7, 155, 32));
  EXPECT_TRUE(cells[1].current);
  EXPECT_EQ(cells[5].clickText, "5");  // drawn as "...", clicked as its number
  EXPECT_EQ(cells.back().rect, CRect(262, 7, 302, 32));
  EXPECT_EQ(PagerClickPage("首页", 9), 0);
  EXPECT_EQ(PagerClickPage("尾页", 9), 8);
  EXPECT_EQ(PagerClickPage("5", 9), 4);
  EXPECT_EQ(PagerClickPage("0", 9), 0);
}

TEST(Pager, TooNarrowForAnyNumberCell) {
  PagerState s;
  s.pageCount = 9;
  s.current = 3;
  EXPECT_EQ(PagerSlotCount(100, 25, 9), 0);
  const std::vector<PagerCell> cells = LayOutPager(s, 100, 40, 25, nullptr);
  EXPECT_EQ(Texts(cells), (std::vector<std::string>{"首页", "尾页"}));
  EXPECT_EQ(PagerSlotCount(2000, 25, 3), 3);  // at most the page count
  EXPECT_EQ(PagerSlotCount(2000, 25, 0), 0);
}

// -- profit curve ----------------------------------------------------------------------------

TEST(CurveReplies, IndexDaysAreShanghaiDatesAndAccountDatesNeedEightDigits) {
  Bytes i = Prefix(1).At<std::int32_t>(136, 2);
  i.At<std::int32_t>(144, Midnight(2026, 12, 14)).At<float>(160, 3500.5f).Size(176);
  i.At<std::int32_t>(176, Midnight(2026, 12, 15)).At<float>(192, 3510.25f).Size(208);
  DayMap index;
  for (const char* zone : vqtest::kMachineZones) {  // the days never shift with the machine's zone
    const vqtest::MachineZone machine(zone);
    index = ReadIndexDays(i.data(), i.size());
    EXPECT_EQ(index, (DayMap{{"2026-12-14", "3500.500000"}, {"2026-12-15", "3510.250000"}})) << zone;
  }
  EXPECT_EQ(ReadIndexDays(i.data(), i.size() - 1).size(), 1u);  // the second record is cut

  Bytes a = Prefix(0).At<std::int32_t>(136, 3);  // no status test
  a.At<double>(144, 1.05).At<std::int32_t>(152, 20261214).Size(176);
  a.At<double>(176, 0.98).At<std::int32_t>(184, 2026121).Size(208);  // seven digits: refused
  a.At<double>(208, 1.0).At<std::int32_t>(216, 20261216).Size(240);
  const DayMap account = ReadAccountDays(a.data(), a.size());
  EXPECT_EQ(account, (DayMap{{"2026-12-14", "1.050000"}, {"2026-12-16", "1.000000"}}));
  EXPECT_EQ(AccountDateKey(20261214), "2026-12-14");
  EXPECT_EQ(AccountDateKey(-20261214), "");
  EXPECT_EQ(AccountDateKey(0), "");
}

TEST(CurveAxis, MergeOfTheTwoDateLists) {
  const DayMap index{{"2026-12-02", "1"}, {"2026-12-03", "1"}, {"2026-12-04", "1"}};
  struct Case {
    const char* what;
    DayMap account;
    std::vector<std::string> axis;
  } cases[] = {
      {"index earlier", {{"2026-12-03", "1"}}, {"2026-12-02", "2026-12-03", "2026-12-04"}},
      {"account earlier",
       {{"2026-12-01", "1"}, {"2026-12-02", "1"}},
       {"2026-12-01", "2026-12-02", "2026-12-03", "2026-12-04"}},
      {"no common first", {{"2026-12-03", "1"}, {"2026-12-05", "1"}}, {"2026-12-02", "2026-12-03", "2026-12-04"}},
      {"account later, index first missing", {{"2026-11-30", "1"}, {"2026-12-01", "1"}}, {"2026-11-30", "2026-12-01"}},
  };
  for (const Case& c : cases) EXPECT_EQ(BuildDateAxis(index, c.account), c.axis) << c.what;
}

TEST(CurveAxis, TheMissingFirstDayOfTheAccountIsFilled) {
  const DayMap index{{"2026-12-02", "3500"}, {"2026-12-03", "3510"}, {"2026-12-04", "3520"}};
  DayMap account{{"2026-12-02", "1.01"}, {"2026-12-04", "1.02"}};
  FillOneDay(index, account);
  EXPECT_EQ(account.at("2026-12-03"), "1.000000");
  DayMap full{{"2026-12-02", "1.01"}, {"2026-12-03", "1.03"}};
  FillOneDay(index, full);
  EXPECT_EQ(full.at("2026-12-03"), "1.03");
  DayMap other{{"2026-12-01", "1.01"}};
  FillOneDay(index, other);
  EXPECT_EQ(other.size(), 1u);
}

TEST(CurveScale, LargestChangeTimesOneAndAHalfEvenedAndItsLabels) {
  struct Case {
    DayMap index, account;
    float g;
    std::array<std::string, 5> labels;
  } cases[] = {
      // index -2 % .. +3 %, account 0.98 .. 1.01: 1.5 x 3 = 4.5.
      {{{"a", "100"}, {"b", "98"}, {"c", "103"}},
       {{"a", "0.98"}, {"b", "1.01"}},
       4.5f,
       {"4%", "2%", "0%", "-2%", "-4%"}},
      // largest 2.2: 3.3, integer part odd, so 4.3.
      {{{"a", "100"}, {"b", "102.2"}}, {{"a", "1.0"}}, 4.3f, {"4%", "2%", "0%", "-2%", "-4%"}},
      // flat: a scale of 2 (no division by zero).
      {{{"a", "100"}, {"b", "100"}}, {{"a", "1.0"}}, 2.0f, {"2%", "1%", "0%", "-1%", "-2%"}},
      // a first close of 0: the index counts as flat; 1.5 x 2 = 3, odd, so 4.
      {{{"a", "0"}, {"b", "100"}}, {{"a", "1.02"}}, 4.0f, {"4%", "2%", "0%", "-2%", "-4%"}},
  };
  for (const Case& c : cases) {
    const CurveScale s = ComputeCurveScale(c.index, c.account);
    EXPECT_NEAR(s.g, c.g, 1e-4);
    EXPECT_EQ(s.labels, c.labels);
  }
}

// A ratio or close the server sends out of all range is drawn as a day it left out: no point, no
// part in the scale, no crosshair text; the labels stay those of the other days.
TEST(CurveScale, ValuesOutOfRangeAreDrawnAsMissingDays) {
  const CRect client(0, 0, 410, 349);  // plot (55, 94, 355, 294): 300 x 200
  for (const char* wild : {"1e12", "-1e12", "inf", "nan", "1e400", "-inf"}) {
    SCOPED_TRACE(wild);
    const DayMap index{{"2026-12-01", "100"}, {"2026-12-02", "102"}, {"2026-12-03", "101"}, {"2026-12-04", wild}};
    const DayMap account{{"2026-12-01", "1.0"}, {"2026-12-02", wild}, {"2026-12-03", "1.01"}, {"2026-12-04", "1.02"}};
    const CurveScale s = ComputeCurveScale(index, account);
    EXPECT_FLOAT_EQ(s.g, 4.0f);  // the largest change left is 2 %: 3, odd, so 4
    EXPECT_EQ(s.labels, (std::array<std::string, 5>{"4%", "2%", "0%", "-2%", "-4%"}));
    const CurvePlot p = BuildCurvePlot(client, index, account);
    ASSERT_EQ(p.indexRuns.size(), 1u);
    EXPECT_EQ(p.indexRuns[0].size(), 3u);
    ASSERT_EQ(p.accountRuns.size(), 2u);
    EXPECT_EQ(p.accountRuns[0].size(), 1u);
    for (const auto* runs : {&p.indexRuns, &p.accountRuns}) {
      for (const auto& run : *runs) {
        for (const POINT& pt : run) EXPECT_TRUE(pt.y >= 94 && pt.y <= 294) << pt.y;
      }
    }
    EXPECT_EQ(ComputeCrosshair(p, index, account, POINT{355, 150}).indexChange, "");
    EXPECT_EQ(ComputeCrosshair(p, index, account, POINT{155, 150}).accountValue, "");
  }
  // Every day out of range: the scale of flat data.
  EXPECT_FLOAT_EQ(ComputeCurveScale({{"a", "100"}, {"b", "1e300"}}, {{"a", "1e300"}}).g, 2.0f);
  // A first close so near 0 that every later change overflows the scale.
  const CurveScale tiny = ComputeCurveScale({{"a", "1e-300"}, {"b", "100"}}, {{"a", "1.0"}});
  EXPECT_EQ(tiny.labels[0], "2%");
}

TEST(CurvePlot, PointsRunsLabelsAndAOneDateAxis) {
  const CRect client(0, 0, 410, 349);  // plot (55, 94, 355, 294): 300 x 200
  const DayMap index{{"2026-12-01", "100"}, {"2026-12-02", "102"}, {"2026-12-03", "101"}, {"2026-12-04", "98"}};
  const DayMap account{{"2026-12-01", "1.0"}, {"2026-12-02", "1.01"}, {"2026-12-04", "1.02"}};
  const CurvePlot p = BuildCurvePlot(client, index, account);
  ASSERT_TRUE(p.drawable);
  EXPECT_EQ(p.plot, CRect(55, 94, 355, 294));
  EXPECT_FLOAT_EQ(p.perDay, 100.0f);
  EXPECT_EQ(p.step, 1);
  EXPECT_EQ(p.xLabels, (std::array<std::string, 3>{"2026-12-02", "2026-12-03", "2026-12-04"}));
  // G = 1.5 x 2 = 3, odd, so 4: +2 % lies half way up from the middle (194) to the top.
  ASSERT_EQ(p.indexRuns.size(), 1u);
  EXPECT_EQ(p.indexRuns[0][1].x, 155);
  EXPECT_EQ(p.indexRuns[0][1].y, 144);
  ASSERT_EQ(p.accountRuns.size(), 2u);  // 12-03 is missing: two runs
  EXPECT_EQ(p.accountRuns[1][0].x, 355);

  const DayMap one{{"2026-12-01", "100"}};
  const DayMap oneAccount{{"2026-12-01", "1.0"}};
  const CurvePlot single = BuildCurvePlot(client, one, oneAccount);
  EXPECT_EQ(single.axis.size(), 1u);
  EXPECT_GT(single.perDay, 0.0f);
  EXPECT_EQ(single.indexRuns[0][0].x, 55);
  const CurveCrosshair h = ComputeCrosshair(single, one, oneAccount, POINT{340, 150});
  EXPECT_TRUE(h.shown);
  EXPECT_EQ(h.date, "2026-12-01");

  EXPECT_FALSE(BuildCurvePlot(client, index, DayMap{}).drawable);
}

// An account that starts before the index: the axis opens with the account's days, the index
// line starts at its first day's place, and each point has its own day's value.
TEST(CurvePlot, EachLineIsDrawnAtItsOwnDaysOfTheMergedAxis) {
  const CRect client(0, 0, 410, 349);  // plot (55, 94, 355, 294): 300 x 200, middle 194
  const DayMap index{{"2026-12-01", "100"}, {"2026-12-02", "102"}, {"2026-12-03", "101"}};
  const DayMap account{{"2026-11-28", "1.0"}, {"2026-11-29", "1.01"}, {"2026-12-01", "1.0"}, {"2026-12-02", "1.02"}};
  const CurvePlot p = BuildCurvePlot(client, index, account);
  ASSERT_EQ(p.axis.size(), 5u);  // 11-28, 11-29, 12-01, 12-02, 12-03: 75 pixels a day
  using Points = std::vector<std::pair<int, int>>;
  const auto points = [](const std::vector<std::vector<POINT>>& runs) {
    std::vector<Points> out;
    for (const auto& run : runs) {
      out.emplace_back();
      for (const POINT& pt : run) out.back().emplace_back(pt.x, pt.y);
    }
    return out;
  };
  // G = 1.5 x 2 = 3, odd, so 4: 1 % is 25 pixels; 1.01 and 1.02 lie a hair above 1 % and 2 %,
  // and the coordinates are truncated.
  EXPECT_EQ(points(p.indexRuns), (std::vector<Points>{{{205, 194}, {280, 144}, {355, 169}}}));
  EXPECT_EQ(points(p.accountRuns), (std::vector<Points>{{{55, 194}, {130, 168}, {205, 194}, {280, 143}}}));
}

TEST(CurveCrosshair, NearestDayTextsAndHiding) {
  const CRect client(0, 0, 410, 349);
  const DayMap index{{"2026-12-01", "100"}, {"2026-12-02", "102"}, {"2026-12-03", "101"}};
  const DayMap account{{"2026-12-01", "1.0"}, {"2026-12-03", "1.05"}};
  const CurvePlot p = BuildCurvePlot(client, index, account);                   // 150 pixels a day
  CurveCrosshair h = ComputeCrosshair(p, index, account, POINT{55 + 75, 120});  // half way: rounds up
  ASSERT_TRUE(h.shown);
  EXPECT_EQ(h.x, 205);
  EXPECT_EQ(h.date, "2026-12-02");
  EXPECT_EQ(h.indexChange, "2.000000");
  EXPECT_EQ(h.accountValue, "");
  EXPECT_EQ(h.dateBox, CRect(88, 299, 172, 319));
  h = ComputeCrosshair(p, index, account, POINT{355, 294});  // the corner is inside
  EXPECT_EQ(h.date, "2026-12-03");
  EXPECT_EQ(h.accountValue, "1.05");
  EXPECT_FALSE(ComputeCrosshair(p, index, account, POINT{54, 120}).shown);
  EXPECT_FALSE(ComputeCrosshair(p, index, account, POINT{100, 295}).shown);
  EXPECT_FALSE(ComputeCrosshair(CurvePlot{}, index, account, POINT{100, 100}).shown);  // before any paint
}

TEST(CurveRange, DatesOfTheThreeRangesInShanghaiTime) {
  const std::time_t now = Midnight(2026, 12, 16) + 3600;  // 01:00 in Shanghai, 17:00 UTC the day before
  for (const char* zone : vqtest::kMachineZones) {
    SCOPED_TRACE(zone);
    const vqtest::MachineZone machine(zone);
    EXPECT_EQ(CurveRangeDates(now, 0).from, 20261116);
    EXPECT_EQ(CurveRangeDates(now, 0).to, 20261216);
    EXPECT_EQ(CurveRangeDates(now, 1).from, 20260917);
    EXPECT_EQ(CurveRangeDates(now, 2).from, 20251216);
  }
}

// -- contest ---------------------------------------------------------------------------------

TEST(ContestLines, SplitAtLiteralBackslashN) {
  struct Case {
    const char* text;
    std::vector<std::string> lines;
  } cases[] = {
      {"每日结算\\n不得透支", {"每日结算", "不得透支"}},
      {"\\n一等奖\\n二等奖", {"", "一等奖", "二等奖"}},  // a leading separator keeps the lines
      {"nasdaq\\nnews", {"nasdaq", "news"}},             // no line loses a leading n
      {"  one line  ", {"one line"}},
      {"a\\n\\nb", {"a", "", "b"}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitContestLines(c.text, std::strlen(c.text) + 1), c.lines) << c.text;
  const char unterminated[6] = {'a', '\\', 'n', 'b', 'c', 'd'};
  EXPECT_EQ(SplitContestLines(unterminated, sizeof unterminated), (std::vector<std::string>{"a", "bcd"}));
}

TEST(ContestState, StateTextsAndTheSignUpButton) {
  struct Case {
    int contest, signUp;
    const char* text;
    int slot;
  } cases[] = {{1, 1, "等待报名", 6}, {1, 2, "报名中", 5}, {1, 3, "报名已结束", 6},
               {2, 2, "进行中", 5},   {2, 3, "进行中", 5}, {3, 3, "已结束", 6}};
  for (const Case& c : cases) {
    EXPECT_STREQ(ContestStateText(c.contest, c.signUp).text, c.text) << c.contest << c.signUp;
    EXPECT_EQ(ContestStateText(c.contest, c.signUp).colourSlot, c.slot);
  }
  EXPECT_STREQ(SignUpButtonState(true, 2).text, "已报名");
  EXPECT_FALSE(SignUpButtonState(true, 2).enabled);
  EXPECT_STREQ(SignUpButtonState(false, 3).text, "我要参赛");
  EXPECT_FALSE(SignUpButtonState(false, 3).enabled);
  EXPECT_STREQ(SignUpButtonState(false, 1).text, "等待报名");
  EXPECT_FALSE(SignUpButtonState(false, 1).enabled);
  EXPECT_TRUE(SignUpButtonState(false, 2).enabled);
}

TEST(ContestTexts, TitleBoundedByItsFieldAndDates) {
  ContestInfo c;
  std::memset(c.title, 'x', sizeof c.title);  // no terminator
  EXPECT_EQ(ContestTitle(c).size(), sizeof c.title);
  EXPECT_EQ(ContestDateRange("报名时间: ", 20261201, 20261231), "报名时间: 2026-12-01至2026-12-31");
  EXPECT_EQ(ContestDateRange("比赛时间: ", 0, 0), "比赛时间: 0000-00-00至0000-00-00");
}

TEST(SignUpReply, StatusTextContestAndAccount) {
  Bytes ok = Prefix(1, "报名成功").At<std::int32_t>(136, 7).At<std::int32_t>(148, 800009);
  const SignUpReply r = ReadSignUpReply(ok.data(), ok.size());
  EXPECT_TRUE(r.head.ok());
  EXPECT_EQ(r.contest, 7);
  EXPECT_EQ(r.account, 800009);
  Bytes refused = Prefix(0, "报名已截止");
  const SignUpReply f = ReadSignUpReply(refused.data(), refused.size());
  EXPECT_FALSE(f.head.ok());
  EXPECT_EQ(f.head.message, "报名已截止");
  EXPECT_EQ(f.account, 0);
}

}  // namespace
