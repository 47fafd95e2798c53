/*
 * Decodes trading reply bodies into copied structs and vectors. Most readers first read the status
 * prefix, then a count and a run of packed records at fixed reply_layout offsets. Two helpers
 * enforce the bounds: Get returns a fallback when a value does not fit, and Records clips a count
 * to the whole records that fit. Besides the readers, the file maps code values to texts and
 * formats record times in Shanghai time.
 */
#include "market/trading/TradingReplies.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "comm/util/ShanghaiClock.h"

namespace {

// memcpy lets values be read at unaligned offsets in packed bodies. The check is written as length
// − offset so it cannot overflow. For example, an int32 at offset 144 of a 146-byte body has only
// 2 bytes left and yields the fallback.
template <class T>
T Get(const char* body, int length, int offset, T fallback = T{}) {
  if (offset < 0 || length < offset || length - offset < static_cast<int>(sizeof(T))) return fallback;
  T value;
  std::memcpy(&value, body + offset, sizeof value);
  return value;
}

// `count` records of T from `offset`, at most as many as the body holds.
template <class T>
std::vector<T> Records(const char* body, int length, int offset, std::int32_t count) {
  std::vector<T> out;
  if (count <= 0 || length <= offset) return out;
  // Only whole records are copied: a 500-byte body with records at 148 fits (500 − 148) / 140 = 2
  // OrderRecords, so a count of 5 yields 2.
  const int fit = (length - offset) / static_cast<int>(sizeof(T));
  const int n = std::min<std::int64_t>(count, fit);
  out.resize(n);
  if (n > 0) std::memcpy(out.data(), body + offset, sizeof(T) * n);
  return out;
}

}  // namespace

int ReplyBodyLength(const _tag_pag_NET_HEAD* head, int length) {
  // A negative channel length or a negative header body length clamps to 0. Without a header, the
  // channel length alone bounds the read.
  int n = std::max(0, length);
  if (head != nullptr) n = std::min(n, std::max(0, head->bodyLength));
  return n;
}

StatusReply ReadStatusReply(const char* body, int length) {
  using namespace reply_layout;
  StatusReply r;
  r.status = Get<std::int32_t>(body, length, 0);
  if (length > kMessageOffset) {
    // The message is bounded by the end of the 136-byte prefix or the end of the body, whichever
    // comes first. A 20-byte body gives room 12, and strnlen stops earlier at a terminator.
    const int room = std::min(length, kPrefixSize) - kMessageOffset;
    const char* text = body + kMessageOffset;
    r.message.assign(text, strnlen(text, room));
  }
  return r;
}

OrdersReply ReadOrdersReply(const char* body, int length) {
  using namespace reply_layout;
  OrdersReply r;
  r.head = ReadStatusReply(body, length);
  if (r.head.ok())
    r.orders = Records<OrderRecord>(body, length, kListRecords, Get<std::int32_t>(body, length, kListCount));
  return r;
}

DealsReply ReadTodayDealsReply(const char* body, int length) {
  using namespace reply_layout;
  DealsReply r;
  r.head = ReadStatusReply(body, length);
  r.deals = Records<DealRecord>(body, length, kListRecords, Get<std::int32_t>(body, length, kListCount));
  return r;
}

DealsReply ReadHistoryDealsReply(const char* body, int length) {
  using namespace reply_layout;
  DealsReply r;
  r.head = ReadStatusReply(body, length);
  if (r.head.ok()) r.deals = Records<DealRecord>(body, length, kRecords, Get<std::int32_t>(body, length, kRecordCount));
  return r;
}

FundsReply ReadFundsReply(const char* body, int length) {
  using namespace reply_layout;
  FundsReply r;
  r.head = ReadStatusReply(body, length);
  // The funds summary is read only when all of it lies inside the body. The position count reuses
  // the list count at 144.
  if (!r.head.ok() || length < kFundsSummary + static_cast<int>(sizeof(FundsSummary))) return r;
  r.valid = true;
  r.funds = Get<FundsSummary>(body, length, kFundsSummary);
  r.positions = Records<PositionRecord>(body, length, kPositions, Get<std::int32_t>(body, length, kListCount));
  // Positions whose latest price is below 0.001 add their fallback price times holding instead.
  for (const PositionRecord& p : r.positions) r.marketValue += p.holding * ValuationPrice(p);
  return r;
}

QuoteReply ReadQuoteReply(const char* body, int length) {
  using namespace reply_layout;
  QuoteReply r;
  // Quote replies have no status prefix: the count is at 0 and the status at 4, and the records
  // are read whatever the status.
  r.count = Get<std::int32_t>(body, length, kQuoteCount);
  r.status = Get<std::int32_t>(body, length, kQuoteStatus);
  r.quotes = Records<QuoteSnapshot>(body, length, kQuotes, r.count);
  return r;
}

FundFlowReply ReadFundFlowReply(const char* body, int length) {
  using namespace reply_layout;
  FundFlowReply r;
  r.head = ReadStatusReply(body, length);
  if (r.head.ok())
    r.records = Records<FundFlowRecord>(body, length, kRecords, Get<std::int32_t>(body, length, kRecordCount));
  return r;
}

const char* OrderStatusText(std::int16_t status) {
  static const char* const kTexts[] = {"未报", "正报", "已报", "部成待撤", "已报待撤", "部撤",
                                       "已撤", "部成", "已成", "废单",     "待报",     "正报"};
  // Only indices 0 to 11 are looked up; negative and larger values give an empty text. Entries 1
  // and 11 hold the same text.
  return status >= 0 && status < 12 ? kTexts[status] : "";
}

const char* TradeFlagText(int direction) {
  switch (direction) {
    case 1: return "分红";
    case 2: return "送股";
    case 7: return "买入";
    case 8: return "卖出";
    default: return "";
  }
}

std::string FormatRecordTime(std::int64_t secondsUtc) {
  std::tm tm{};
  // A time that ShanghaiTime cannot convert gives an empty string. tm_year counts from 1900 and
  // tm_mon from 0, hence the adjustments.
  if (!ShanghaiTime(secondsUtc, tm)) return {};
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                tm.tm_hour, tm.tm_min, tm.tm_sec);
  return text;
}

std::string FormatTimeOfDay(std::int32_t secondsUtc) {
  std::tm tm{};
  if (!ShanghaiTime(secondsUtc, tm)) return {};
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", tm.tm_hour, tm.tm_min, tm.tm_sec);
  return text;
}
