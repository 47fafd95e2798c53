// The rows of the record lists, built from copied reply records: texts (GBK) and colours per
// cell, the orders of the rows, and the position totals. Pure functions; names come from a lookup.
#pragma once

#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "market/trading/CStockList.h"
#include "market/trading/TradingRecords.h"

// The name of a 24-bit code, empty when it is not known.
using StockNameLookup = std::function<std::string(int code)>;
// The session's name table (empty names without process objects).
StockNameLookup SessionNames();

// Columns of the pages: (caption, width).
using ListColumns = std::vector<std::pair<const char*, int>>;
const ListColumns& DealColumns();       // today's and history deals, and the deals sub-page
const ListColumns& OrderColumns();      // today's orders, with the status
const ListColumns& CancelledColumns();  // the cancelled-orders sub-page
const ListColumns& FundFlowColumns();
const ListColumns& PositionColumns();
const ListColumns& WithdrawColumns();

// Oldest first, equal times in the order of exchanging records i and j (j from i) whenever time i >
// time j (market/trading/ExchangeOrder.h), in O(n log n).
void SortDealsOldestFirst(std::vector<DealRecord>& deals);
// The same by the 32-bit time.
void SortFundFlowOldestFirst(std::vector<FundFlowRecord>& records);

StockListRow DealRow(const DealRecord& d, const StockNameLookup& names);
// Today's orders: the quantity printed with "%.d" (nothing for 0); the status cell when asked.
StockListRow OrderRow(const OrderRecord& o, const StockNameLookup& names, bool withStatus);
StockListRow FundFlowRow(const FundFlowRecord& r, const StockNameLookup& names);
// The cancel page: the first cell holds only the check box.
StockListRow WithdrawRow(const OrderRecord& o, const StockNameLookup& names);

struct PositionFigures {
  double price = 0, value = 0, profit = 0;
  bool hasRatio = false;  // false: the cost amount is 0 or below while shares are held
  double ratio = 0;       // percent
};
PositionFigures ComputePosition(const PositionRecord& p);
struct PositionRows {
  std::vector<StockListRow> rows;
  double totalProfit = 0, totalValue = 0;
};
PositionRows MakePositionRows(const std::vector<PositionRecord>& positions, const StockNameLookup& names);

// Which orders the pages keep: "已报" or "部成" may still be cancelled; "部撤" or "已撤" were.
inline bool IsCancellable(std::int16_t status) { return status == 2 || status == 7; }
inline bool IsCancelled(std::int16_t status) { return status == 5 || status == 6; }

// The date pickers show calendar days of the machine's zone; the pages set them to exchange
// (Shanghai) days and send the days they show.
// year x 10000 + month x 100 + day of a moment's local date; 0 for a part that cannot be converted.
int LocalDateNumber(std::time_t t);
// The moment a picker holds for the day yyyymmdd: local noon of that calendar day.
std::time_t PickerTime(int yyyymmdd);
// The range the dated pages send, or nothing when the start is later than the end.
struct DateRange {
  bool valid = false;
  int from = 0, to = 0;
};
DateRange MakeDateRange(std::time_t start, std::time_t end);
// The pickers' first range: the exchange day a week before `now`'s, and `now`'s.
DateRange DefaultDateRange(std::time_t now);
