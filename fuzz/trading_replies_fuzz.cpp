// libFuzzer target for the trading reply readers. The input is a packet header and the body that
// follows it; every reader runs over it and must stay inside the body and keep its promises.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "market/trading/TradingReplies.h"

namespace {

using fuzz::Check;

// An empty list passes whatever the length; otherwise the records must fit in the bytes from
// offset to the body's end. For example, 40-byte records at offset 16 of a 96-byte body leave 80
// bytes, so at most two records.
template <class T>
void CheckFit(const std::vector<T>& records, int length, int offset) {
  Check(records.empty() ||
        static_cast<std::int64_t>(records.size()) * sizeof(T) <= static_cast<std::size_t>(length - offset));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Every reader below gets the same body and length, so each check speaks of one reader over one
  // shared input.
  const fuzz::ReplyInput in = fuzz::SplitReply(data, size, ReplyBodyLength);
  const int length = in.length;
  const char* body = in.body();
  using namespace reply_layout;

  const StatusReply status = ReadStatusReply(body, length);
  Check(status.message.size() <= 128 && status.message.find('\0') == std::string::npos);

  const OrdersReply orders = ReadOrdersReply(body, length);
  // A list of orders may only come with a good head.
  Check(orders.head.ok() || orders.orders.empty());
  CheckFit(orders.orders, length, kListRecords);

  const DealsReply today = ReadTodayDealsReply(body, length);
  // Today's deals use the list layout's record offset but get no head check.
  CheckFit(today.deals, length, kListRecords);
  const DealsReply history = ReadHistoryDealsReply(body, length);
  Check(history.head.ok() || history.deals.empty());
  CheckFit(history.deals, length, kRecords);

  const FundsReply funds = ReadFundsReply(body, length);
  Check(funds.valid || funds.positions.empty());
  CheckFit(funds.positions, length, kPositions);

  const QuoteReply quotes = ReadQuoteReply(body, length);
  CheckFit(quotes.quotes, length, kQuotes);
  // There are never more quotes than the reply announces; a negative count allows none.
  Check(quotes.quotes.size() <= static_cast<std::size_t>(quotes.count < 0 ? 0 : quotes.count));
  // A single quote is only offered when the announced count is exactly one.
  if (quotes.Single() != nullptr) Check(quotes.count == 1);

  const FundFlowReply flow = ReadFundFlowReply(body, length);
  Check(flow.head.ok() || flow.records.empty());
  CheckFit(flow.records, length, kRecords);
  // The text helpers' results are thrown away: they run over any value the records hold, only to
  // show they cope.
  for (const auto& r : flow.records) (void)TradeFlagText(r.direction);
  for (const auto& o : orders.orders) {
    (void)OrderStatusText(o.status);
    (void)FormatRecordTime(o.time);
  }
  return 0;
}
