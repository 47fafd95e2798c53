/*
 * Turns copied reply records into list rows. Each row builder formats its cells with Printf and
 * takes names from a StockNameLookup, and Plain gives every cell the list's text colour; only
 * position rows recolour cells. The file also holds the column tables that the rows must match,
 * the oldest-first sorts, the position figures and totals, and conversions between the pickers'
 * local days and Shanghai days.
 */
#include "market/trading/TradingRows.h"

#include <utility>

#include "comm/trading/CNetAsk.h"
#include "comm/util/ShanghaiClock.h"
#include "comm/util/TextUtil.h"
#include "market/trading/ExchangeOrder.h"
#include "market/trading/TradingLook.h"
#include "market/trading/TradingReplies.h"
#include "session/ProcessObjects.h"

namespace {

// Pads the key's StockCode to six digits, so 600 prints as 000600.
std::string Code(StockKey key) { return Printf("%06d", static_cast<int>(StockCode(key))); }

StockListRow Plain(std::vector<std::string> cells) {
  StockListRow row;
  // Colours are sized from the cells before the cells are moved away, so each cell has a colour
  // that callers may overwrite by index.
  row.colours.assign(cells.size(), StockListLook().text);
  row.cells = std::move(cells);
  return row;
}

}  // namespace

StockNameLookup SessionNames() {
  // The lambda captures nothing and asks the session on each call. The name is copied up to its
  // terminator or the full field, so an unterminated field yields all its bytes.
  return [](int code) -> std::string {
    if (!HasProcessObjects()) return {};
    StockNameRecord r;
    if (!TheNetAsk().FindStockName(r, code)) return {};
    return std::string(r.name, strnlen(r.name, sizeof r.name));
  };
}

const ListColumns& DealColumns() {
  // Each table is built on first call, and its caption order must match the cell order of its row
  // builder; for example, OrderColumns' seven entries match OrderRow with the status cell.
  static const ListColumns c{{"股票代码", 100}, {"股票名称", 100}, {"买卖标志", 100},
                             {"成交价格", 100}, {"成交数量", 100}, {"成交时间", 200}};
  return c;
}
const ListColumns& OrderColumns() {
  static const ListColumns c{{"股票代码", 100}, {"股票名称", 100}, {"买卖标志", 100}, {"委托价格", 100},
                             {"委托数量", 100}, {"成交时间", 200}, {"委托状态", 100}};
  return c;
}
const ListColumns& CancelledColumns() {
  static const ListColumns c{{"股票代码", 100}, {"股票名称", 100}, {"买入/卖出", 100},
                             {"委托价格", 100}, {"委托数量", 100}, {"委托时间", 200}};
  return c;
}
const ListColumns& FundFlowColumns() {
  static const ListColumns c{{"日期", 100},       {"时间", 100},     {"发生前余额", 100}, {"发生金额", 100},
                             {"发生后余额", 100}, {"股票代码", 100}, {"股票名称", 100},   {"买卖标志", 100},
                             {"成交价格", 100},   {"成交数量", 100}};
  return c;
}
const ListColumns& PositionColumns() {
  static const ListColumns c{{"股票代码", 100}, {"股票名称", 100}, {"当前持股", 100},
                             {"可用股数", 100}, {"成本价", 100},   {"最新价", 100},
                             {"持股市值", 100}, {"浮动盈亏", 100}, {"盈亏比例", 100}};
  return c;
}
const ListColumns& WithdrawColumns() {
  static const ListColumns c{{"选择", 60},      {"股票代码", 100}, {"股票名称", 100}, {"买入/卖出", 100},
                             {"委托价格", 100}, {"委托数量", 100}, {"成交数量", 100}, {"委托时间", 200}};
  return c;
}

void SortDealsOldestFirst(std::vector<DealRecord>& deals) {
  SortInExchangeOrder(deals, [](const DealRecord& d) { return d.time; });
}

void SortFundFlowOldestFirst(std::vector<FundFlowRecord>& records) {
  SortInExchangeOrder(records, [](const FundFlowRecord& r) { return r.time; });
}

StockListRow DealRow(const DealRecord& d, const StockNameLookup& names) {
  const int code = static_cast<int>(StockCode(d.key));
  return Plain({Code(d.key), names(code), TradeFlagText(d.direction), Printf("%.2f", d.price), Printf("%d", d.quantity),
                FormatRecordTime(d.time)});
}

StockListRow OrderRow(const OrderRecord& o, const StockNameLookup& names, bool withStatus) {
  const int code = static_cast<int>(StockCode(o.key));
  std::vector<std::string> cells{Code(o.key),
                                 names(code),
                                 TradeFlagText(o.direction),
                                 Printf("%.2f", o.price),
                                 Printf("%.d", o.quantity),
                                 FormatRecordTime(o.time)};
  if (withStatus) cells.emplace_back(OrderStatusText(o.status));
  return Plain(std::move(cells));
}

StockListRow FundFlowRow(const FundFlowRecord& r, const StockNameLookup& names) {
  const int code = static_cast<int>(StockCode(r.key));
  // The before-balance is derived in double as balanceAfter − amount: an after-balance of 1000.00
  // with an amount of −250.00 shows 1250.00. The date prints as its raw yyyymmdd integer.
  return Plain({Printf("%d", r.date), FormatTimeOfDay(r.time), Printf("%.2f", BalanceBefore(r)),
                Printf("%.2f", static_cast<double>(r.amount)), Printf("%.2f", static_cast<double>(r.balanceAfter)),
                Code(r.key), names(code), TradeFlagText(r.direction), Printf("%.2f", static_cast<double>(r.price)),
                Printf("%d", r.quantity)});
}

StockListRow WithdrawRow(const OrderRecord& o, const StockNameLookup& names) {
  const int code = static_cast<int>(StockCode(o.key));
  return Plain({"", Code(o.key), names(code), TradeFlagText(o.direction), Printf("%.2f", o.price),
                Printf("%d", o.quantity), Printf("%d", o.filled), FormatRecordTime(o.time)});
}

PositionFigures ComputePosition(const PositionRecord& p) {
  PositionFigures f;
  f.price = ValuationPrice(p);
  // Profit is value less the cost amount: 100 shares at 12.00 with a cost of 1000 give a value of
  // 1200, a profit of 200 and a ratio of 20%. A zero holding shows 0.00%, and a non-positive cost
  // with shares held shows "--".
  f.value = p.holding * f.price;
  f.profit = f.value - p.costAmount;
  if (p.holding == 0) {
    f.hasRatio = true;
    f.ratio = 0;
  } else if (p.costAmount > 0) {
    f.hasRatio = true;
    f.ratio = f.profit / p.costAmount * 100;
  }
  return f;
}

PositionRows MakePositionRows(const std::vector<PositionRecord>& positions, const StockNameLookup& names) {
  PositionRows out;
  for (const PositionRecord& p : positions) {
    const PositionFigures f = ComputePosition(p);
    StockListRow row =
        Plain({Code(p.key), names(static_cast<int>(StockCode(p.key))), Printf("%d", p.holding),
               Printf("%d", p.available), Printf("%.2f", p.costPrice), Printf("%.2f", f.price), Printf("%.2f", f.value),
               Printf("%.2f", f.profit), f.hasRatio ? Printf("%.2f%%", f.ratio) : std::string("--")});
    // Cells 7 and 8 are the profit and its ratio, both coloured by the profit's sign.
    row.colours[7] = row.colours[8] = PositionSignColour(f.profit);
    out.rows.push_back(std::move(row));
    // Totals add the unrounded figures, so they can differ from a sum of the printed cells.
    out.totalProfit += f.profit;
    out.totalValue += f.value;
  }
  return out;
}

int LocalDateNumber(std::time_t t) {
  std::tm tm{};
  // A moment localtime_r cannot convert yields 0 rather than a partial date.
  if (!localtime_r(&t, &tm)) return 0;
  return (tm.tm_year + 1900) * 10000 + (tm.tm_mon + 1) * 100 + tm.tm_mday;
}

std::time_t PickerTime(int yyyymmdd) {
  std::tm tm{};
  tm.tm_year = yyyymmdd / 10000 - 1900;
  tm.tm_mon = yyyymmdd / 100 % 100 - 1;
  tm.tm_mday = yyyymmdd % 100;
  // Noon keeps a daylight-saving shift from moving the moment onto another calendar day, and
  // tm_isdst −1 lets mktime decide whether daylight saving applies.
  tm.tm_hour = 12;
  tm.tm_isdst = -1;
  return std::mktime(&tm);
}

DateRange DefaultDateRange(std::time_t now) {
  // The week is subtracted in seconds before converting, so the start is the Shanghai day seven
  // days earlier.
  constexpr std::int64_t kWeek = 7 * 86400;  // Shanghai has no daylight saving: a week of seconds
  return {true, ShanghaiDate(static_cast<std::int64_t>(now) - kWeek), ShanghaiDate(now)};
}

DateRange MakeDateRange(std::time_t start, std::time_t end) {
  DateRange r;
  // Both moments are compared as 64-bit values; equal moments give a valid one-day range. The days
  // are read in local time because the pickers hold local noon.
  if (static_cast<std::int64_t>(start) > static_cast<std::int64_t>(end)) return r;
  r.valid = true;
  r.from = LocalDateNumber(start);
  r.to = LocalDateNumber(end);
  return r;
}
