// libFuzzer target for the record lists: a reply body (the first byte picks the reply: today's
// deals, history deals, today's orders, the fund flow or the funds) read as the list pages read
// it, its records put oldest first as the pages sort them, and every row built. A sort keeps the
// records and orders them by time; every row has a cell per column; a time cell is a full time
// or empty.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "market/trading/TradingReplies.h"
#include "market/trading/TradingRows.h"

namespace {

using fuzz::Check;

std::string Name(int code) { return code % 3 == 0 ? std::string() : "\xC6\xD6\xB7\xA2\xD2\xF8\xD0\xD0"; }

void CheckRow(const StockListRow& row, const ListColumns& columns, int timeCell) {
  Check(row.cells.size() == columns.size() && row.colours.size() == columns.size(), "a cell per column");
  if (timeCell >= 0) {
    const std::size_t n = row.cells[timeCell].size();
    Check(n == 0 || n == 19, "a time cell is a full time or empty");
  }
}

template <class Record, class Time>
void CheckSorted(std::vector<Record> records, void (*sort)(std::vector<Record>&), Time time) {
  std::vector<std::int64_t> before;
  for (const Record& r : records) before.push_back(time(r));
  sort(records);
  std::vector<std::int64_t> after;
  for (const Record& r : records) after.push_back(time(r));
  Check(std::is_sorted(after.begin(), after.end()), "oldest first");
  std::sort(before.begin(), before.end());
  Check(before == after, "the same records");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::vector<char> bytes(data + 1, data + size);
  const char* body = bytes.data();
  const int length = static_cast<int>(bytes.size());
  switch (data[0] % 5) {
    case 0:
    case 1: {
      const DealsReply r = data[0] % 5 == 0 ? ReadTodayDealsReply(body, length) : ReadHistoryDealsReply(body, length);
      CheckSorted(r.deals, &SortDealsOldestFirst, [](const DealRecord& d) { return d.time; });
      for (const DealRecord& d : r.deals) CheckRow(DealRow(d, Name), DealColumns(), 5);
      break;
    }
    case 2: {
      const OrdersReply r = ReadOrdersReply(body, length);
      for (const OrderRecord& o : r.orders) {
        CheckRow(OrderRow(o, Name, true), OrderColumns(), 5);
        CheckRow(OrderRow(o, Name, false), CancelledColumns(), 5);
        if (IsCancellable(o.status)) CheckRow(WithdrawRow(o, Name), WithdrawColumns(), 7);
      }
      break;
    }
    case 3: {
      const FundFlowReply r = ReadFundFlowReply(body, length);
      CheckSorted(r.records, &SortFundFlowOldestFirst, [](const FundFlowRecord& f) { return std::int64_t{f.time}; });
      for (const FundFlowRecord& f : r.records) CheckRow(FundFlowRow(f, Name), FundFlowColumns(), -1);
      break;
    }
    default: {
      const FundsReply r = ReadFundsReply(body, length);
      const PositionRows rows = MakePositionRows(r.positions, Name);
      Check(rows.rows.size() == r.positions.size(), "a row per position");
      for (const StockListRow& row : rows.rows) CheckRow(row, PositionColumns(), -1);
      break;
    }
  }
  return 0;
}
