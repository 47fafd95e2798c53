// Readers of the trading replies: pure functions from a reply body to copied records. Each takes
// the length it may read (ReplyBodyLength) and never reads beyond it; a count larger than the body
// holds yields the records that fit, a negative count none.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "comm/protocol/WireHeaders.h"
#include "market/trading/TradingRecords.h"

// Offsets inside the reply bodies.
namespace reply_layout {
constexpr int kPrefixSize = 136;  // status, 4 unused bytes, 128-byte message
constexpr int kMessageOffset = 8;
constexpr int kListCount = 144;  // today's orders, today's deals, funds (positions)
constexpr int kListRecords = 148;
constexpr int kFundsSummary = 148;
constexpr int kPositions = 180;
constexpr int kQuoteCount = 0;
constexpr int kQuoteStatus = 4;
constexpr int kQuotes = 140;
constexpr int kRecordCount = 136;  // fund flow and history deals of the record server
constexpr int kRecords = 140;
}  // namespace reply_layout

// What a handler may read: the length the channel handed over, bounded by the packet's own body
// length; never negative.
int ReplyBodyLength(const _tag_pag_NET_HEAD* head, int length);

// Status at 0 and the message at 8 (GBK, up to its terminator or the end of the body). A body too
// short for the status reads as status 0.
struct StatusReply {
  std::int32_t status = 0;
  std::string message;
  bool ok() const { return status == 1; }
};
StatusReply ReadStatusReply(const char* body, int length);

struct OrdersReply {
  StatusReply head;
  std::vector<OrderRecord> orders;
};
// Records only with status 1.
OrdersReply ReadOrdersReply(const char* body, int length);

struct DealsReply {
  StatusReply head;
  std::vector<DealRecord> deals;
};
// Today's deals: the records whatever the status.
DealsReply ReadTodayDealsReply(const char* body, int length);
// History deals (record server): records only with status 1.
DealsReply ReadHistoryDealsReply(const char* body, int length);

struct FundsReply {
  StatusReply head;
  bool valid = false;  // status 1 and the funds summary is in the body
  FundsSummary funds;
  std::vector<PositionRecord> positions;
  double marketValue = 0;  // sum of holding x valuation price
};
FundsReply ReadFundsReply(const char* body, int length);

struct QuoteReply {
  std::int32_t count = 0;  // as sent
  std::int32_t status = 0;
  std::vector<QuoteSnapshot> quotes;  // the ones the body holds
  // The one quote of a reply whose count is exactly 1 (whatever its status).
  const QuoteSnapshot* Single() const { return count == 1 && quotes.size() == 1 ? &quotes[0] : nullptr; }
};
QuoteReply ReadQuoteReply(const char* body, int length);

struct FundFlowReply {
  StatusReply head;
  std::vector<FundFlowRecord> records;
};
FundFlowReply ReadFundFlowReply(const char* body, int length);

// The two code tables; other values give an empty text. GBK.
const char* OrderStatusText(std::int16_t status);
const char* TradeFlagText(int direction);

// Record times in Shanghai time: "%04d-%02d-%02d %02d:%02d:%02d", and the fund flow's "%02d:%02d:%02d".
std::string FormatRecordTime(std::int64_t secondsUtc);
std::string FormatTimeOfDay(std::int32_t secondsUtc);
