// libFuzzer target for the trading reply readers. The input is a packet header and the body that
// follows it; every reader runs over it and must stay inside the body and keep its promises.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "market/trading/TradingReplies.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

// The body is copied to a buffer of exactly its length, so that reading past it trips ASan.
template <class T>
void CheckFit(const std::vector<T>& records, int length, int offset) {
  Check(records.empty() || static_cast<std::int64_t>(records.size()) * sizeof(T) <= static_cast<std::size_t>(length - offset));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  _tag_pag_NET_HEAD head{};
  const bool hasHead = size >= sizeof head;
  if (hasHead) std::memcpy(&head, data, sizeof head);
  const std::size_t rest = hasHead ? size - sizeof head : size;
  std::vector<char> bytes(data + (size - rest), data + size);
  const int given = static_cast<int>(bytes.size());
  const int length = ReplyBodyLength(hasHead ? &head : nullptr, given);
  Check(length >= 0 && length <= given);
  const char* body = bytes.data();
  using namespace reply_layout;

  const StatusReply status = ReadStatusReply(body, length);
  Check(status.message.size() <= 128 && status.message.find('\0') == std::string::npos);

  const OrdersReply orders = ReadOrdersReply(body, length);
  Check(orders.head.ok() || orders.orders.empty());
  CheckFit(orders.orders, length, kListRecords);

  const DealsReply today = ReadTodayDealsReply(body, length);
  CheckFit(today.deals, length, kListRecords);
  const DealsReply history = ReadHistoryDealsReply(body, length);
  Check(history.head.ok() || history.deals.empty());
  CheckFit(history.deals, length, kRecords);

  const FundsReply funds = ReadFundsReply(body, length);
  Check(funds.valid || funds.positions.empty());
  CheckFit(funds.positions, length, kPositions);

  const QuoteReply quotes = ReadQuoteReply(body, length);
  CheckFit(quotes.quotes, length, kQuotes);
  Check(quotes.quotes.size() <= static_cast<std::size_t>(quotes.count < 0 ? 0 : quotes.count));
  if (quotes.Single() != nullptr) Check(quotes.count == 1);

  const FundFlowReply flow = ReadFundFlowReply(body, length);
  Check(flow.head.ok() || flow.records.empty());
  CheckFit(flow.records, length, kRecords);
  for (const auto& r : flow.records) (void)TradeFlagText(r.direction);
  for (const auto& o : orders.orders) {
    (void)OrderStatusText(o.status);
    (void)FormatRecordTime(o.time);
  }
  return 0;
}
