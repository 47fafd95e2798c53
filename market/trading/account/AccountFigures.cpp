/*
 * Turns the account page's server replies and window sizes into the texts, rectangles and points
 * its windows draw. Byte-offset readers copy fixed-layout reply bodies into rows and day maps,
 * checking each field against the body length. Money and yields pass a range filter before "%.2f"
 * formatting. The ranking is re-ranked, sliced into pages and given a pager window. The curve
 * joins the index and account day maps into one date axis, a scale and runs of points. Apart from
 * the PagerState that LayOutPager shifts, the functions keep no state between calls.
 */
#include "market/trading/account/AccountFigures.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "PictureIds.h"
#include "comm/trading/TradeDate.h"
#include "comm/util/ShanghaiClock.h"
#include "comm/util/TextUtil.h"
#include "market/trading/TradingFigures.h"

namespace {

// Copies a T from `offset` with memcpy, so the body needs no alignment, or returns `fallback` when
// the body is null or too short. A 140-byte body yields an int32 at 136 but gives the fallback at
// 137, where only 3 bytes remain.
template <class T>
T Get(const char* body, int length, int offset, T fallback = T{}) {
  if (body == nullptr || offset < 0 || length < offset || length - offset < static_cast<int>(sizeof(T)))
    return fallback;
  T value;
  std::memcpy(&value, body + offset, sizeof value);
  return value;
}

// How many records of `size` bytes from `offset` the body holds of the `count` announced.
int Fitting(int length, int offset, std::int32_t count, int size) {
  // Clamps the announced count to whole records the body holds: length 320, offset 144 and size 88
  // give (320 - 144) / 88 = 2 records even if 5 are announced. A count of 0 or less, or a body
  // ending at the offset, gives 0.
  if (count <= 0 || length <= offset) return 0;
  return static_cast<int>(std::min<std::int64_t>(count, (length - offset) / size));
}

// The sign comes from a separate value, so a text can carry another figure's colour, as total
// assets does with the profit.
StatisticsFigure Signed(std::string text, double signValue) { return {std::move(text), SignOf(signValue, 0.0001)}; }

// The server's doubles are printed in full by "%.2f": one that is not finite or lies beyond any
// account (1e300 would be a text of 300 digits and push the panel's button off its row) is drawn
// as a figure the server has not sent yet, 0.
constexpr double kLargestMoney = 1e12;  // yuan; a class account starts with a million
constexpr double kLargestYield = 1e6;   // a fraction: 100 000 000 %
double Sane(double value, double largest) { return std::isfinite(value) && std::fabs(value) < largest ? value : 0.0; }

// "%.2f" of a value that rounds to zero, without the minus a tiny loss or -0.0 would give it: a zero
// yield reads "0.00 %", never "-0.00 %".
std::string TwoDecimals(double value) {
  std::string text = Printf("%.2f", value);
  if (text == "-0.00") text.erase(0, 1);
  return text;
}

}  // namespace

// -- statistics ------------------------------------------------------------------------------

std::string PositionRatioText(double marketValue, double totalAssets) {
  // Both values are filtered first, so a NaN or a huge asset never reaches the division. Assets
  // under 0.1, including zero and negatives, give "0%": 25000 of 100000 gives "25.00%".
  marketValue = Sane(marketValue, kLargestMoney);
  totalAssets = Sane(totalAssets, kLargestMoney);
  if (totalAssets < 0.1) return "0%";
  return TwoDecimals(marketValue / totalAssets * 100.0) + "%";
}

// A block status of 0 means the account block has not arrived, so the profit is 0. For example,
// capital 1 000 000 and assets 1 050 000 give a profit of "50000.00 元" with sign +1, and the
// assets are coloured as a rise.
StatisticsFigures ComputeStatistics(const AccountBlock& block, const FundsSummary& funds, double marketValue) {
  StatisticsFigures f;
  const bool haveBlock = block.status != 0;
  const double capital = Sane(block.initialCapital, kLargestMoney);
  const double assets = Sane(funds.totalAssets, kLargestMoney);
  const double profit = haveBlock ? assets - capital : 0.0;
  f.labels = {"初始资金 : ", "总资产 : ", "可用资金 : ", "股票市值 : ", "总盈亏 : ", "仓位 : "};
  f.values[0] = Signed(TwoDecimals(capital) + " 元", 0);
  f.values[1] = Signed(TwoDecimals(assets) + " 元", profit);
  f.values[2] = Signed(TwoDecimals(Sane(funds.availableCash, kLargestMoney)) + " 元", 0);
  f.values[3] = Signed(TwoDecimals(Sane(marketValue, kLargestMoney)) + " 元", 0);
  f.values[4] = Signed(TwoDecimals(profit) + " 元", profit);
  // The raw market value and assets are passed because PositionRatioText filters them itself.
  f.values[5] = Signed(PositionRatioText(marketValue, funds.totalAssets), 0);
  f.yieldLabels = {"总收益率", "日收益率", "本周收益率", "本月收益率"};
  const double yields[4] = {block.totalYield, block.dayYield, block.weekYield, block.monthYield};
  for (int i = 0; i < 4; ++i) {
    // Yields arrive as fractions: 0.0312 prints "3.12 %", and the sign is judged on the fraction,
    // not on the printed percent.
    const double yield = Sane(yields[i], kLargestYield);
    f.yields[i] = Signed(TwoDecimals(yield * 100) + " %", yield);
  }
  return f;
}

// h is a fifth of the band, and row 1 is centred in its first fifth. Row 2 takes the largest of
// three tops: a fifth below row 1 less a text height, 2 px under row 1's text, or 2 px under the
// first separator. With C 0, bottom 200 and t 20: h 40, y1 10, candidates 28, 32 and 42, so the
// rows sit at 10, 42 and 82.
std::array<int, 3> StatisticsRowTops(int C, int bottom, int t) {
  const int h = (bottom - C) / 5;
  const int y1 = C + h / 2 - t / 2;
  // Row 2 lies under the separator at C + h, as row 3 lies under C + 2h.
  return {y1, std::max({y1 - t + h - 2, y1 + t + 2, C + h + 2}), C + 2 * h + 2};
}

// The left half holds the statistics (a third of the height less margins), then three buttons 11
// px lower, then the curve down to the bottom margin. The right half holds the ranking at full
// height. With cx 1000 and cy 630: c 200, w 485, d 148, e 50; the buttons start at x 15, 183 and
// 351, and the curve spans 287 to 615.
AccountPageLayout LayOutAccountPage(int cx, int cy) {
  constexpr int m = 15;
  AccountPageLayout l;
  const int c = (cy - 2 * m) / 3;
  const int half = cx / 2;
  const int w = half - m;
  const int d = (w - 40) / 3;
  const int e = (cy - 2 * m) / 12;
  l.statistics = CRect(m, m, m + w, m + c);
  for (int i = 0; i < 3; ++i) {
    const int x = m + i * (d + 20);
    l.buttons[i] = CRect(x, m + c + 11, x + d, m + c + 11 + e);
  }
  l.buttonTextOffset = d / 2;
  const int curveTop = m + c + e + 22;
  l.curve = CRect(m, curveTop, m + w, curveTop + (cy - 2 * m - e - c - 22));
  l.ranking = CRect(half + m, m, half + m + (half - 2 * m), m + (cy - 2 * m));
  return l;
}

// -- ranking ---------------------------------------------------------------------------------

RankReply ReadRankReply(const char* body, int length) {
  RankReply r;
  r.head = ReadStatusReply(body, length);
  if (!r.head.ok()) return r;
  r.total = Get<std::int32_t>(body, length, 136);
  const int n = Fitting(length, 144, Get<std::int32_t>(body, length, 140), sizeof(RankRow));
  r.rows.resize(n);
  if (n > 0) std::memcpy(r.rows.data(), body + 144, sizeof(RankRow) * n);
  return r;
}

// Needs status 1 in the first int32 and at least 160 bytes. All 160 bytes are kept raw in `block`,
// and the week and month ranks are read from its last eight bytes.
ClassInfoReply ReadClassInfoReply(const char* body, int length) {
  ClassInfoReply r;
  if (Get<std::int32_t>(body, length, 0) != 1 || length < 160) return r;
  r.valid = true;
  std::memcpy(r.block.data(), body, 160);
  r.weekRank = Get<std::int32_t>(body, length, 152);
  r.monthRank = Get<std::int32_t>(body, length, 156);
  return r;
}

std::vector<RankRow> ReadRankListReply(const char* body, int length) {
  std::vector<RankRow> rows;
  if (Get<std::int32_t>(body, length, 0) != 1) return rows;
  const int n = Fitting(length, 140, Get<std::int32_t>(body, length, 136), sizeof(RankRow));
  rows.resize(n);
  if (n > 0) std::memcpy(rows.data(), body + 140, sizeof(RankRow) * n);
  return rows;
}

// Received ranks 1, 2, 2, 5 become 1, 2, 2, 4. The third row repeats its predecessor's received
// rank, so it takes that row's new rank; the fourth row takes its position.
void LocalRerank(std::vector<RankRow>& rows) {
  std::stable_sort(rows.begin(), rows.end(), [](const RankRow& a, const RankRow& b) { return a.rank < b.rank; });
  std::int32_t previousReceived = 0;
  std::int32_t previousNew = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const std::int32_t received = rows[i].rank;
    const std::int32_t rank = received == previousReceived ? previousNew : static_cast<std::int32_t>(i + 1);
    previousReceived = received;
    previousNew = rank;
    rows[i].rank = rank;
  }
}

std::vector<RankRow> SliceRows(const std::vector<RankRow>& rows, int page, int pageSize) {
  if (pageSize <= 0 || page < 0) return {};
  // The begin is computed in 64 bits, so page times size cannot overflow. Page 2 of size 10 over
  // 25 rows gives rows 20 to 24.
  const std::int64_t begin = static_cast<std::int64_t>(page) * pageSize;
  const std::int64_t size = static_cast<std::int64_t>(rows.size());
  if (begin >= size) return {};
  const std::int64_t end = std::min(size, begin + pageSize);
  return {rows.begin() + begin, rows.begin() + end};
}

// 44 px go to the table's header and each row takes 36 px, so a table 400 high holds (400 - 44) /
// 36 = 9 rows.
int RankPageSize(int tableHeight) { return std::max(0, (tableHeight - 44) / 36); }

int RankPageCount(int total, int pageSize) {
  if (pageSize <= 0 || total <= 0) return 1;
  // Ceiling division in 64 bits: 25 rows at 9 a page give (25 + 8) / 9 = 3 pages.
  return std::max(1, static_cast<int>((static_cast<std::int64_t>(total) + pageSize - 1) / pageSize));
}

UINT RankPicture(int rank) {
  if (rank < 1 || rank > 99) return 0;
  if (rank <= 3) return pic::ranking::top3;
  if (rank <= 6) return pic::ranking::top6;
  if (rank <= 9) return pic::ranking::top9;
  return pic::ranking::top99;
}

StatisticsFigure YieldFigure(double fraction) {
  StatisticsFigure f;
  f.text = TwoDecimals(fraction * 100) + "%";
  // The sign is read back from the printed text, so a fraction that prints "0.00%" stays neutral
  // whatever its tiny sign.
  f.sign = SignOf(std::atof(f.text.c_str()), 0.0001);
  return f;
}

std::string HeaderChangeText(std::optional<int> change) {
  // The plus sign appears only from 1 up, so 0 prints "0" and -3 prints "-3".
  return change ? Printf(*change >= 1 ? "+%d" : "%d", *change) : std::string();
}

// -- pager -----------------------------------------------------------------------------------

namespace {
// Pixel widths: a number cell, the gap before each cell, the gap after each arrow button, and the
// home and end cells.
constexpr int kCell = 25, kGap = 8, kArrowGap = 20, kEnd = 40;
}

int PagerSlotCount(int width, int buttonWidth, int pageCount) {
  // Each side spends kEnd + kArrowGap + buttonWidth, and the rest is divided into 33 px slots.
  // Width 600 with 30 px buttons gives (600 - 180) / 33 = 12 slots, fewer if there are fewer
  // pages.
  const int g = (width - 2 * (kEnd + kArrowGap + buttonWidth)) / (kCell + kGap);
  return std::clamp(g, 0, std::max(0, pageCount));
}

// Keeps [first, last] a window of `slots` pages that holds current. A current page left of the
// window becomes its first, and one right of it becomes its last. With 50 pages, 10 slots, window
// 0..9 and current 12, the window becomes 3..12. With no slots the window shrinks to the current
// page.
void ShiftPagerWindow(PagerState& s, int slots) {
  if (slots <= 0) {
    s.first = s.last = s.current;
    return;
  }
  if (s.current < s.first) s.first = s.current;
  if (s.last < s.current) s.first = s.current - slots + 1;
  s.last = std::min(s.pageCount - 1, s.first + slots - 1);
  if (s.last < s.current) {
    s.last = s.current;
    s.first = s.last - slots + 1;
  }
  // first is kept at 0 or more after re-anchoring.
  s.first = std::max(0, s.first);
}

// The window in `s` is shifted before laying out, so each paint may change the caller's state. x0
// is half the width the strip leaves unused, which centres the strip. The home cell follows the
// left arrow button, then g number cells each with an 8 px gap before it, then the end cell.
std::vector<PagerCell> LayOutPager(PagerState& s, int width, int height, int buttonWidth, int* x0Out) {
  const int g = PagerSlotCount(width, buttonWidth, s.pageCount);
  ShiftPagerWindow(s, g);
  const int x0 = (width - (2 * (kEnd + kArrowGap + buttonWidth) + std::max(0, g - 1) * kGap + kCell * g)) / 2;
  if (x0Out) *x0Out = x0;
  const int top = (height - kCell) / 2;
  std::vector<PagerCell> cells;
  const int home = x0 + buttonWidth + kArrowGap;
  cells.push_back({"首页", "首页", CRect(home, top, home + kEnd, top + kCell), false});
  int right = home + kEnd;
  for (int j = 1; j <= g; ++j) {
    const int n = s.first + j - 1;
    const int x = home + kEnd + kCell * (j - 1) + kGap * j;
    const std::string number = Printf("%d", n + 1);
    // A window edge that is not the real first or last page shows "..." but keeps its number as
    // click text, so a click jumps there. In window 3..12 of 50 pages, the cells for pages 4 and
    // 13 read "...".
    const bool ellipsis = (n == s.first && n != 0) || (n == s.last && n + 1 != s.pageCount);
    cells.push_back({ellipsis ? "..." : number, number, CRect(x, top, x + kCell, top + kCell), n == s.current});
    right = x + kCell;
  }
  cells.push_back({"尾页", "尾页", CRect(right + kGap, top, right + kGap + kEnd, top + kCell), false});
  return cells;
}

int PagerClickPage(const std::string& clickText, int pageCount) {
  if (clickText == "首页") return 0;
  if (clickText == "尾页") return std::max(0, pageCount - 1);
  if (clickText.empty()) return -1;
  // Any other text goes through atoi, so a non-number reads as page 0. The empty text gives -1.
  return std::max(0, std::atoi(clickText.c_str()) - 1);
}

// -- profit curve ----------------------------------------------------------------------------

std::string AccountDateKey(std::int32_t d) {
  // The digits are split by division, and month and day are printed as they are, without a
  // calendar check.
  if (d < 10000000 || d > 99999999) return {};
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", d / 10000, d / 100 % 100, d % 100);
  return text;
}

// Each record's seconds become a Shanghai calendar day for its key, and a record whose time cannot
// be converted is skipped. The float close is reprinted with "%f" so that both maps hold text the
// curve reads back with atof. A later record for the same day overwrites an earlier one.
DayMap ReadIndexDays(const char* body, int length) {
  DayMap out;
  const int n = Fitting(length, 144, Get<std::int32_t>(body, length, 136), 32);
  for (int i = 0; i < n; ++i) {
    const char* r = body + 144 + 32 * i;
    std::tm day{};
    if (!ShanghaiTime(Get<std::int32_t>(r, 32, 0), day)) continue;
    char key[16];
    std::strftime(key, sizeof key, "%Y-%m-%d", &day);
    out[key] = Printf("%f", Get<float>(r, 32, 16));
  }
  return out;
}

// The value is the double at 0, which the curve treats as a ratio where 1 means no change.
DayMap ReadAccountDays(const char* body, int length) {
  DayMap out;
  const int n = Fitting(length, 144, Get<std::int32_t>(body, length, 136), 32);
  for (int i = 0; i < n; ++i) {
    const char* r = body + 144 + 32 * i;
    const std::string key = AccountDateKey(Get<std::int32_t>(r, 32, 8));
    if (key.empty()) continue;
    out[key] = Printf("%f", Get<double>(r, 32, 0));
  }
  return out;
}

// When one map is empty, the axis is the other map's dates. If the index starts earlier, the axis
// is the index's dates alone. Otherwise the axis takes account dates up to the index's first date,
// then the index's remaining dates: account {d1, d2, d3} with index {d3, d4} gives d1, d2, d3, d4.
// If no account date equals the index's first date, the axis is the account's dates only.
std::vector<std::string> BuildDateAxis(const DayMap& index, const DayMap& account) {
  std::vector<std::string> axis;
  if (index.empty() || account.empty()) {
    for (const auto& [d, v] : index.empty() ? account : index) axis.push_back(d);
    return axis;
  }
  const std::string& indexFirst = index.begin()->first;
  if (indexFirst < account.begin()->first) {
    for (const auto& [d, v] : index) axis.push_back(d);
    return axis;
  }
  for (const auto& [d, v] : account) {
    axis.push_back(d);
    if (d == indexFirst) {
      for (auto it = std::next(index.begin()); it != index.end(); ++it) axis.push_back(it->first);
      break;
    }
  }
  return axis;
}

void FillOneDay(const DayMap& index, DayMap& account) {
  if (account.empty()) return;
  const auto at = index.find(account.begin()->first);
  if (at == index.end()) return;
  const auto next = std::next(at);
  if (next == index.end()) return;
  // An existing value on that date is kept.
  if (account.count(next->first) == 0) account[next->first] = "1.000000";
}

double IndexChange(double close, double firstClose) {
  // Only an exact zero first close is refused. Close 3300 on a first close of 3000 gives 10.
  if (firstClose == 0) return 0;
  return (close - firstClose) / firstClose * 100.0;
}

namespace {
// The server's numbers reach the int pixels and labels of the curve: a change that is not finite,
// or too large for its scale (1.5 x, evened) to be an int, is drawn as a day the server left out.
constexpr double kLargestCurvePercent = 1e9;
bool Drawable(double percent) { return std::isfinite(percent) && std::fabs(percent) <= kLargestCurvePercent; }

// Account values are ratios to the start: 1.05 gives 5 and 0.9 gives -10.
double AccountChange(double value) { return (value - 1) * 100; }

// The values of a map in its order, each text read once.
std::vector<double> Values(const DayMap& map) {
  std::vector<double> values;
  values.reserve(map.size());
  for (const auto& [d, v] : map) values.push_back(std::atof(v.c_str()));
  return values;
}

// Both lines' changes in percent, in the maps' order.
struct CurveChanges {
  std::vector<double> index, account;
};
// The index is measured against its own first close and the account against a ratio of 1, so both
// lines start near 0 %.
CurveChanges Changes(const DayMap& index, const DayMap& account) {
  CurveChanges c{Values(index), Values(account)};
  const double first = c.index.empty() ? 0 : c.index.front();
  for (double& v : c.index) v = IndexChange(v, first);
  for (double& v : c.account) v = AccountChange(v);
  return c;
}

// Changes that are not Drawable are left out of the largest. A largest of 7 gives 10.5, whose
// integer part 10 is even, so the labels read 10% and 5%. A largest of 5 gives 7.5, whose integer
// part 7 is odd, so g becomes 8.5 with labels 8% and 4%.
CurveScale ScaleOf(const CurveChanges& c) {
  double largest = 0;
  for (const auto* line : {&c.index, &c.account}) {
    for (double percent : *line) {
      if (Drawable(percent)) largest = std::max(largest, std::fabs(percent));
    }
  }
  CurveScale s;
  s.g = static_cast<float>(1.5 * largest);
  if (static_cast<int>(s.g) % 2 != 0) s.g += 1;
  // All-zero or all-undrawable data gives g 2, with labels 2%, 1%, 0%, -1% and -2%.
  if (s.g <= 0) s.g = 2;
  const int t = static_cast<int>(s.g);
  s.labels = {Printf("%d%%", t), Printf("%d%%", t / 2), "0%", Printf("-%d%%", t / 2), Printf("-%d%%", t)};
  return s;
}
}  // namespace

CurveScale ComputeCurveScale(const DayMap& index, const DayMap& account) { return ScaleOf(Changes(index, account)); }

// Maps +g to the plot's top, 0 to its middle and -g to its bottom. With plot top 100, height 200
// and g 10, a change of 5 gives y 150.
int CurveY(const CurvePlot& p, double percent) {
  const int h = p.plot.Height();
  const double mid = p.plot.top + h / 2.0;
  const double y = mid - percent / p.scale.g * h / 2.0;
  // Changes the curve draws land inside the plot; anything else stays within an int.
  if (std::isnan(y)) return static_cast<int>(mid);
  return static_cast<int>(std::clamp(y, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

namespace {
// Runs of consecutive axis positions whose date the map holds, `changes` being the map's values
// in its order. The axis ascends as the map does, so one walk of both finds every date.
std::vector<std::vector<POINT>> Runs(const CurvePlot& p, const DayMap& map, const std::vector<double>& changes) {
  std::vector<std::vector<POINT>> runs;
  std::vector<POINT> run;
  auto it = map.begin();
  std::size_t k = 0;
  for (std::size_t d = 0; d < p.axis.size(); ++d) {
    while (it != map.end() && it->first < p.axis[d]) ++it, ++k;
    const bool held = it != map.end() && it->first == p.axis[d];
    // A missing date or an undrawable change closes the current run, so the line breaks there
    // instead of bridging the gap.
    if (!held || !Drawable(changes[k])) {
      if (!run.empty()) runs.push_back(std::move(run));
      run.clear();
      continue;
    }
    run.push_back(POINT{static_cast<int>(p.plot.left + d * p.perDay), CurveY(p, changes[k])});
  }
  if (!run.empty()) runs.push_back(std::move(run));
  return runs;
}
}  // namespace

// The plot rectangle is set even when a map is empty, but nothing else is filled and drawable
// stays false. The x labels mark a third, two thirds and the end of the axis: 10 dates give step 3
// and labels at positions 3, 6 and 9.
CurvePlot BuildCurvePlot(const CRect& c, const DayMap& index, const DayMap& account) {
  CurvePlot p;
  p.plot = CRect(c.left + 55, c.top + 94, c.right - 55, c.bottom - 55);
  if (index.empty() || account.empty()) return p;
  p.drawable = true;
  p.axis = BuildDateAxis(index, account);
  const int n = static_cast<int>(p.axis.size());
  p.step = n / 3;
  p.xLabels = {p.axis[std::min(p.step, n - 1)], p.axis[std::min(2 * p.step, n - 1)], p.axis[n - 1]};
  const CurveChanges changes = Changes(index, account);
  p.scale = ScaleOf(changes);
  // A one-date axis puts its day on the plot's left edge.
  p.perDay = n > 1 ? static_cast<float>(p.plot.Width()) / (n - 1) : static_cast<float>(p.plot.Width());
  p.indexRuns = Runs(p, index, changes.index);
  p.accountRuns = Runs(p, account, changes.account);
  return p;
}

// The crosshair shows only for a mouse inside the plot, and x snaps to the nearest axis day by
// rounding. With perDay 20, a mouse 50 px from the left gives day 3 (2.5 rounded up), drawn 60 px
// in. The date box is 84 px wide, centred on the mouse, under the plot.
CurveCrosshair ComputeCrosshair(const CurvePlot& p, const DayMap& index, const DayMap& account, POINT m) {
  CurveCrosshair h;
  const CRect& r = p.plot;
  if (p.axis.empty() || p.perDay <= 0 || m.x < r.left || m.x > r.right || m.y < r.top || m.y > r.bottom) return h;
  h.shown = true;
  const int last = static_cast<int>(p.axis.size()) - 1;
  const int c = std::clamp(static_cast<int>(std::floor((m.x - r.left) / p.perDay + 0.5)), 0, last);
  h.x = static_cast<int>(r.left + c * p.perDay);
  h.y = m.y;
  h.dateBox = CRect(m.x - 42, r.bottom + 5, m.x + 42, r.bottom + 25);
  h.date = p.axis[c];
  if (!index.empty() && !account.empty()) {
    const auto a = account.find(h.date);
    // The account shows its stored ratio text, and only when its change could be drawn. The index
    // shows its change against the index's first close, printed with "%f".
    if (a != account.end() && Drawable(AccountChange(std::atof(a->second.c_str())))) h.accountValue = a->second;
    const auto i = index.find(h.date);
    if (i != index.end()) {
      const double change = IndexChange(std::atof(i->second.c_str()), std::atof(index.begin()->second.c_str()));
      if (Drawable(change)) h.indexChange = Printf("%f", change);
    }
  }
  return h;
}

CurveDates CurveRangeDates(std::time_t now, int range) {
  // Out-of-range choices are clamped to 0..2, so -1 takes the first range and 7 the last.
  const std::int64_t back = kCurveRangeSeconds[std::clamp(range, 0, 2)];
  return {ToYyyymmdd(static_cast<std::time_t>(now - back)), ToYyyymmdd(now)};
}

// -- contest ---------------------------------------------------------------------------------

std::vector<std::string> SplitContestLines(const char* text, std::size_t capacity) {
  // strnlen bounds the text, so it need not end within `capacity`. After the outer whitespace is
  // trimmed, the text splits at each two-character backslash-n pair, not at real newlines. Two
  // adjacent pairs give an empty line.
  std::string s(text, strnlen(text, capacity));
  const auto space = [](char ch) { return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n'; };
  while (!s.empty() && space(s.back())) s.pop_back();
  std::size_t start = 0;
  while (start < s.size() && space(s[start])) ++start;
  s.erase(0, start);
  std::vector<std::string> lines;
  if (s.empty()) return lines;
  std::size_t from = 0;
  for (;;) {
    const std::size_t at = s.find("\\n", from);
    if (at == std::string::npos) {
      lines.push_back(s.substr(from));
      break;
    }
    lines.push_back(s.substr(from, at - from));
    from = at + 2;
  }
  return lines;
}

// The second value is a skin colour slot, which CMatchInfo reads as g_skin.colors[slot]. Contest
// state 1 splits by sign-up state, and an unknown contest state gives an empty text in slot 6.
StateText ContestStateText(int contestState, int signUpState) {
  switch (contestState) {
    case 1:
      if (signUpState == 1) return {"等待报名", 6};
      if (signUpState == 3) return {"报名已结束", 6};
      return {"报名中", 5};
    case 2: return {"进行中", 5};
    case 3: return {"已结束", 6};
    default: return {"", 6};
  }
}

// Only a user who has not joined, with a sign-up state other than 1 or 3, gets an enabled button.
SignUpButton SignUpButtonState(bool joined, int signUpState) {
  if (joined) return {"已报名", false};
  if (signUpState == 3) return {"我要参赛", false};
  if (signUpState == 1) return {"等待报名", false};
  return {"我要参赛", true};
}

std::string ContestTitle(const ContestInfo& c) { return std::string(c.title, strnlen(c.title, sizeof c.title)); }

// Each yyyymmdd is split by division as AccountDateKey does, but without its eight-digit check.
// snprintf cuts a text longer than the 96-byte buffer.
std::string ContestDateRange(const char* label, int from, int to) {
  char text[96];
  std::snprintf(text, sizeof text, "%s%04d-%02d-%02d至%04d-%02d-%02d", label, from / 10000, from / 100 % 100,
                from % 100, to / 10000, to / 100 % 100, to % 100);
  return text;
}

// The fields are read whether or not the status is ok, and a body too short for them leaves 0
// through Get's fallback.
SignUpReply ReadSignUpReply(const char* body, int length) {
  SignUpReply r;
  r.head = ReadStatusReply(body, length);
  r.contest = Get<std::int32_t>(body, length, 136);
  r.account = Get<std::int32_t>(body, length, 148);
  return r;
}
