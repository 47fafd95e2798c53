// The arithmetic of the account page: the statistics figures, the page layout, the ranking
// (reply readers, local re-rank, page slices, the pager), the profit curve (reply readers, the
// date axis, the scale, the points, the crosshair) and the contest texts. Pure functions; every
// division has its zero case.
#pragma once

#include <array>
#include <cstdint>
#include <ctime>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "comm/trading/AccountBlock.h"
#include "comm/trading/ContestInfo.h"
#include "comm/trading/PositionRecord.h"
#include "market/trading/TradingReplies.h"
#include "platform/win/geometry.h"
#include "platform/win/types.h"

// -- statistics ------------------------------------------------------------------------------

struct StatisticsFigure {
  std::string text;  // GBK
  int sign = 0;      // +1 rise, -1 fall, 0 neutral (the +/-0.0001 threshold)
};
struct StatisticsFigures {
  // Rows of (label 1, value 1, label 2, value 2): capital/assets, cash/market value, profit/ratio.
  std::array<const char*, 6> labels{};
  std::array<StatisticsFigure, 6> values;
  std::array<const char*, 4> yieldLabels{};
  std::array<StatisticsFigure, 4> yields;
};
// Before the account block is valid the capital is unknown: the profit and the assets' sign
// value are then 0, not the whole assets.
StatisticsFigures ComputeStatistics(const AccountBlock& block, const FundsSummary& funds, double marketValue);
// "%.2f%%" of market value / total assets x 100; "0%" below 0.1 of assets.
std::string PositionRatioText(double marketValue, double totalAssets);

// Text tops of the three figure rows of the statistics for a content band from `contentTop` to
// `bottom` and a text height t; the second row keeps t + 2 below the first in a low panel, and
// starts 2 pixels under the separator line at contentTop + h (h a fifth of the band).
std::array<int, 3> StatisticsRowTops(int contentTop, int bottom, int t);

struct AccountPageLayout {
  CRect statistics, curve, ranking;
  std::array<CRect, 3> buttons;
  int buttonTextOffset = 0;
};
AccountPageLayout LayOutAccountPage(int cx, int cy);

// -- ranking ---------------------------------------------------------------------------------

#pragma pack(push, 1)
struct RankRow {
  std::int32_t nameAccount;  // 0: show the trading account's name
  std::int32_t account;
  char unused1[8];
  double totalAssets;
  double totalYield;
  char unused2[8];
  double dayYield;
  char unused3[8];
  double weekYield;
  char unused4[8];
  double monthYield;
  std::int32_t previousRank;
  std::int32_t rank;
};
#pragma pack(pop)
static_assert(sizeof(RankRow) == 88);

struct RankReply {
  StatusReply head;
  std::int32_t total = 0;
  std::vector<RankRow> rows;  // only with status 1
};
RankReply ReadRankReply(const char* body, int length);

struct ClassInfoReply {
  bool valid = false;  // status 1 and the 160 bytes are there
  std::array<char, 160> block{};
  std::int32_t weekRank = 0, monthRank = 0;
};
ClassInfoReply ReadClassInfoReply(const char* body, int length);
// The full row list of a 100014 reply (n at 136, 88-byte rows from 140); none without status 1.
std::vector<RankRow> ReadRankListReply(const char* body, int length);

// Stable sort by received rank, then competition ranking ("1224"): equal received ranks share the
// new rank of the first of them; the previous received rank starts at 0.
void LocalRerank(std::vector<RankRow>& rows);
// Rows [page x size, (page + 1) x size) clamped to the list; none for a size of 0 or less.
std::vector<RankRow> SliceRows(const std::vector<RankRow>& rows, int page, int pageSize);
// Rows that fit a table of that height; never negative.
int RankPageSize(int tableHeight);
// The total over the page size rounded up, at least 1 (also for a page size of 0 or less).
int RankPageCount(int total, int pageSize);
// The background picture of a rank: pic::ranking::top3 up to 3, top6, top9, top99 up to 99, else 0.
UINT RankPicture(int rank);
// "%.2f%%" of a fraction x 100 and its sign by the printed number.
StatisticsFigure YieldFigure(double fraction);
// The header's change: "+%d" from 1 up, else "%d".
std::string HeaderChangeText(std::optional<int> change);  // empty for none

// The pager strip.
struct PagerCell {
  std::string text;       // what is drawn ("首页", "尾页", a number or "...")
  std::string clickText;  // what a click reads ("首页", "尾页" or the number)
  CRect rect;
  bool current = false;
};
struct PagerState {
  int pageCount = 50;
  int current = 0;
  int first = 0, last = 0;
};
// Cells that fit the width between the arrow buttons, at most the page count, never negative.
int PagerSlotCount(int width, int buttonWidth, int pageCount);
// Moves the shown window of page indexes so that it holds the current page.
void ShiftPagerWindow(PagerState& s, int slots);
// The clickable cells of one paint (window shifted first), and x0, the strip's left end.
std::vector<PagerCell> LayOutPager(PagerState& s, int width, int height, int buttonWidth, int* x0);
// A click's page, or -1: "首页" 0, "尾页" the last, a number N gives N - 1 (at least 0).
int PagerClickPage(const std::string& clickText, int pageCount);

// -- profit curve ----------------------------------------------------------------------------

using DayMap = std::map<std::string, std::string>;  // yyyy-mm-dd -> "%f" value

// 200011: n at 136, 32-byte records from 144 (day in seconds, close float at 16). The keys are
// the Shanghai dates. Records the body does not hold are not read.
DayMap ReadIndexDays(const char* body, int length);
// 100008: n at 136, 32-byte records from 144 (ratio double at 0, yyyymmdd at 8). A date with
// fewer than eight digits is refused.
DayMap ReadAccountDays(const char* body, int length);
// "yyyy-mm-dd" of an eight-digit yyyymmdd; empty for anything else.
std::string AccountDateKey(std::int32_t yyyymmdd);

std::vector<std::string> BuildDateAxis(const DayMap& index, const DayMap& account);
// The account gets "1.000000" for the index's second date when it starts on the index's first
// date and lacks the second.
void FillOneDay(const DayMap& index, DayMap& account);
// Percent change of a close against the first close; 0 when the first close is 0.
double IndexChange(double close, double firstClose);

struct CurveScale {
  float g = 0;                        // percent at the plot's top edge
  std::array<std::string, 5> labels;  // top to bottom
};
// 1.5 x the largest absolute change of either line, + 1 when its integer part is odd. Flat data
// (0) takes a scale of 2 so that the lines lie on the 0 line.
CurveScale ComputeCurveScale(const DayMap& index, const DayMap& account);

struct CurvePlot {
  CRect plot;  // (left + 55, top + 94, right - 55, bottom - 55)
  std::vector<std::string> axis;
  std::array<std::string, 3> xLabels;
  int step = 0;
  float perDay = 0;  // pixels per day; the plot width for a one-date axis
  CurveScale scale;
  // Runs of consecutive axis days present in each map, as points.
  std::vector<std::vector<POINT>> indexRuns, accountRuns;
  bool drawable = false;  // both maps hold entries
};
// Everything the paint draws (the one day is filled when a reply is stored).
CurvePlot BuildCurvePlot(const CRect& client, const DayMap& index, const DayMap& account);
// y of a percent change in the plot.
int CurveY(const CurvePlot& p, double percent);

struct CurveCrosshair {
  bool shown = false;
  int x = 0, y = 0;
  CRect dateBox;
  std::string date, indexChange, accountValue;
};
CurveCrosshair ComputeCrosshair(const CurvePlot& p, const DayMap& index, const DayMap& account, POINT mouse);

// The three ranges of the radio buttons: 30, 90 and 365 days back.
constexpr std::array<std::int64_t, 3> kCurveRangeSeconds{2592000, 7776000, 31536000};
struct CurveDates {
  int from = 0, to = 0;
};
CurveDates CurveRangeDates(std::time_t now, int range);

// -- contest ---------------------------------------------------------------------------------

// Lines of a rules or prizes text (at most `capacity` bytes): split at every backslash-n pair;
// a text that begins with the pair keeps its lines, and no line loses a leading letter.
std::vector<std::string> SplitContestLines(const char* text, std::size_t capacity);
struct StateText {
  const char* text;
  int colourSlot;
};
StateText ContestStateText(int contestState, int signUpState);
struct SignUpButton {
  const char* text;
  bool enabled;
};
SignUpButton SignUpButtonState(bool joined, int signUpState);
// The contest's title, bounded by its field.
std::string ContestTitle(const ContestInfo& c);
// "%04d-%02d-%02d" pieces of a yyyymmdd (zeros for 0).
std::string ContestDateRange(const char* label, int from, int to);

// The sign-up reply: status at 0, text at 8, contest number at 136, contest account at 148.
struct SignUpReply {
  StatusReply head;
  std::int32_t contest = 0, account = 0;
};
SignUpReply ReadSignUpReply(const char* body, int length);
