// libFuzzer target for the account page's replies and what the page computes from them: the
// ranking and rank list with the local re-rank, its pages and texts, the class information, the
// sign-up reply, the statistics, and the profit curve from an index-days and an account-days
// reply (its axis, scale, points and crosshair). The input is two replies: a little-endian
// 32-bit length, that many bytes of the first (packet head and body), then the second (the
// account days and the funds). Every reader stays inside its body; every figure keeps its promise.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "market/trading/TradingFigures.h"
#include "market/trading/TradingReplies.h"
#include "market/trading/account/AccountFigures.h"

namespace {

using fuzz::Check;

// Accepts only the ten-character shape dddd-dd-dd, checked place by place; month and day are not
// range-checked, so digits like 99 in either place still pass.
bool IsDateKey(const std::string& key) {
  if (key.size() != 10 || key[4] != '-' || key[7] != '-') return false;
  for (std::size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u})
    if (key[i] < '0' || key[i] > '9') return false;
  return true;
}

// An empty map passes; otherwise every key must have the date shape and every value must be
// non-empty.
void CheckDays(const DayMap& days) {
  for (const auto& [key, value] : days) {
    Check(IsDateKey(key), "a day key is yyyy-mm-dd");
    Check(!value.empty(), "a day has a value");
  }
}

// Every reader here gets the same body, so each one meets bytes laid out for the others and must
// bound its reads by length alone.
void Ranking(const char* body, int length) {
  const RankReply rank = ReadRankReply(body, length);
  Check(rank.head.ok() || rank.rows.empty(), "rank rows only with status 1");
  // Rows begin after 144 bytes and take 88 each: three rows need a length of at least 144 + 264 =
  // 408. The 64-bit product cannot overflow for a large row count.
  Check(rank.rows.empty() || 144 + static_cast<std::int64_t>(rank.rows.size()) * 88 <= length, "rank rows in the body");

  std::vector<RankRow> list = ReadRankListReply(body, length);
  // The rank list's rows begin 4 bytes earlier than the rank reply's, after 140.
  Check(list.empty() || 140 + static_cast<std::int64_t>(list.size()) * 88 <= length, "rank list in the body");
  LocalRerank(list);
  for (std::size_t i = 0; i < list.size(); ++i) {
    const std::int32_t r = list[i].rank;
    // A rank the server left at 0 keeps 0 at the top of the list: the previous rank starts at 0.
    const std::int32_t previous = i == 0 ? 0 : list[i - 1].rank;
    // After LocalRerank, ranks 1, 1, 3 pass (a tie, then the row's place), while 1, 2, 2, 5 fails
    // at the fourth row.
    Check(r == previous || r == static_cast<std::int32_t>(i + 1), "a new rank is the previous one or the row's place");
  }
  // Heights 0 and 44 probe tiny pages: a page size of 0 is allowed, and then RankPageCount must
  // still give at least one page and every slice must be empty.
  for (int height : {0, 44, 300, 1000}) {
    const int size = RankPageSize(height);
    Check(size >= 0, "page size");
    const int pages = RankPageCount(rank.total, size);
    Check(pages >= 1, "at least one page");
    // Page number `pages` lies one past the last page, yet its slice must still hold no more than
    // size rows.
    for (int page : {0, pages - 1, pages})
      Check(SliceRows(list, page, size).size() <= static_cast<std::size_t>(std::max(size, 0)),
            "a page holds at most its size");
    PagerState pager;
    pager.pageCount = pages;
    // Keeps the current page in 0..pages-1 and lets it vary with the input, e.g. total 25 with 4
    // pages gives 25 % 4 = 1; a negative total picks page 0.
    pager.current = std::min(pages - 1, rank.total < 0 ? 0 : rank.total % pages);
    int x0 = 0;
    const std::vector<PagerCell> cells = LayOutPager(pager, 2 * height, 30, 40, &x0);
    Check(cells.size() >= 2 && cells.size() <= static_cast<std::size_t>(pages) + 2, "pager cells");
    for (const PagerCell& cell : cells) {
      // Whatever label a cell shows, clicking it must name a page in range.
      const int clicked = PagerClickPage(cell.clickText, pages);
      Check(clicked >= 0 && clicked < pages, "a pager click lands on a page");
    }
  }
  // These only must not crash; their results are thrown away.
  for (const RankRow& row : rank.rows) {
    (void)RankPicture(row.rank);
    (void)YieldFigure(row.totalYield);
    (void)YieldFigure(row.dayYield);
    (void)HeaderChangeText(RankChange(row.previousRank, row.rank));
  }

  const ClassInfoReply info = ReadClassInfoReply(body, length);
  Check(!info.valid || length >= 160, "class information only from a whole block");
  if (info.valid) (void)HeaderChangeText(RankChange(info.weekRank, info.monthRank));

  const SignUpReply signUp = ReadSignUpReply(body, length);
  Check(signUp.head.message.size() <= 128, "sign-up text within its field");
}

void Statistics(const char* body, int length, const FundsReply& funds) {
  AccountBlock block;
  // Copies at most sizeof block bytes, so a short body fills only the start of the block and a
  // long one is cut; a length of 0 or less copies nothing.
  if (length > 0) std::memcpy(&block, body, std::min<std::size_t>(static_cast<std::size_t>(length), sizeof block));
  const StatisticsFigures figures = ComputeStatistics(block, funds.funds, funds.marketValue);
  for (const StatisticsFigure& f : figures.values) Check(f.text.size() < 64 && f.sign >= -1 && f.sign <= 1, "figure");
  for (const StatisticsFigure& f : figures.yields) Check(f.text.size() < 64 && f.sign >= -1 && f.sign <= 1, "yield");
  (void)RankChangeText(RankChange(block.previousRank, block.rank));
}

// The account days are a copy, so FillOneDay works on it without touching the caller's map, and
// the axis, scale and plot below all see the filled map.
void Curve(const DayMap& index, DayMap account) {
  FillOneDay(index, account);
  const std::vector<std::string> axis = BuildDateAxis(index, account);
  for (std::size_t i = 0; i < axis.size(); ++i) {
    Check(index.count(axis[i]) + account.count(axis[i]) > 0, "an axis day is a day of a line");
    // Strict < on yyyy-mm-dd strings means rising dates and no repeated day.
    Check(i == 0 || axis[i - 1] < axis[i], "the axis rises");
  }
  const CurveScale scale = ComputeCurveScale(index, account);
  Check(scale.g > 0, "the scale is positive");
  const CRect client(0, 0, 640, 480);
  const CurvePlot plot = BuildCurvePlot(client, index, account);
  if (!plot.drawable) return;
  Check(plot.axis == axis, "the plot's axis");
  for (const auto* runs : {&plot.indexRuns, &plot.accountRuns})
    for (const auto& run : *runs)
      for (const POINT& p : run) {
        Check(p.x >= plot.plot.left && p.x <= plot.plot.right, "a point inside the plot's width");
        // A point may stray one pixel above or below the plot, but not to either side.
        Check(p.y >= plot.plot.top - 1 && p.y <= plot.plot.bottom + 1, "a point inside the plot's height");
      }
  // Probes the left edge, one pixel in, the middle and the right edge, 10 pixels below the top;
  // each probe must snap to an axis day inside the plot.
  for (int x : {plot.plot.left, plot.plot.left + 1, (plot.plot.left + plot.plot.right) / 2, plot.plot.right}) {
    const CurveCrosshair cross = ComputeCrosshair(plot, index, account, POINT{x, plot.plot.top + 10});
    Check(cross.shown, "the crosshair shows over the plot");
    Check(std::find(axis.begin(), axis.end(), cross.date) != axis.end(), "the crosshair's day is on the axis");
    Check(cross.x >= plot.plot.left && cross.x <= plot.plot.right, "the crosshair inside the plot");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > (1u << 20)) return 0;
  std::uint32_t first = 0;
  if (size >= 4) std::memcpy(&first, data, 4);
  const std::size_t skip = std::min<std::size_t>(size, 4);
  // The first reply's length is clamped to the bytes present: with 100 bytes and a length word of
  // 1000, it gets 96 bytes and the second gets none. Under 4 bytes, the length stays 0 and
  // everything goes to the second reply.
  const std::size_t firstSize = std::min<std::size_t>(first, size - skip);
  const fuzz::ReplyInput a = fuzz::SplitReply(data + skip, firstSize, ReplyBodyLength);
  const fuzz::ReplyInput b = fuzz::SplitReply(data + skip + firstSize, size - skip - firstSize, ReplyBodyLength);

  Ranking(a.body(), a.length);
  const FundsReply funds = ReadFundsReply(b.body(), b.length);
  // The first reply's body doubles as the account block, and the funds come from the second reply.
  Statistics(a.body(), a.length, funds);

  const DayMap index = ReadIndexDays(a.body(), a.length);
  const DayMap account = ReadAccountDays(b.body(), b.length);
  CheckDays(index);
  CheckDays(account);
  Curve(index, account);
  return 0;
}
