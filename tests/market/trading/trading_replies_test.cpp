// The trading reply readers against bodies built at the offsets of the protocol tables.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>

#include "market/trading/TradingReplies.h"
#include "tests/market/trading/trading_test_bytes.h"
#include "tests/support/machine_zone.h"

using tradetest::Bytes;
using tradetest::Prefix;

namespace {

// The market sits in the top byte and the code in the low 24 bits, the same split SearchStocks
// uses with key & 0xFFFFFF.
constexpr std::uint32_t kPufa = 0x01000000u | 600000u;
constexpr std::uint32_t kPingan = 0x02000000u | 1u;

// An order record at `at`: every field the pages read.
void PutOrder(Bytes& b, int at, std::uint32_t key, const char* number, std::int32_t filled, double price,
              std::int16_t status, std::int16_t direction, std::int32_t quantity, std::int64_t time) {
  // The order record is 140 bytes: key at 0, number text at 36, filled at 76, a double price at
  // 80, 16-bit status and direction at 112 and 114, quantity at 124 and a 64-bit time at 128.
  b.At(at, key)
      .Text(at + 36, number)
      .At(at + 76, filled)
      .At(at + 80, price)
      .At(at + 112, status)
      .At(at + 114, direction)
      .At(at + 124, quantity)
      .At(at + 128, time);
  // The -1 fields sit beside read fields, so a reader using a wrong offset returns a visibly wrong
  // value.
  b.At<std::int32_t>(at + 4, -1).At<std::int32_t>(at + 68, -1);  // not read
  // Pads to the full record so the reader sees a complete record even when the last field written
  // ends early.
  b.Size(std::max(b.size(), at + 140));
}

void PutDeal(Bytes& b, int at, std::uint32_t key, double price, std::int32_t quantity, std::int16_t direction,
             std::int64_t time) {
  // The deal record is 134 bytes: key at 0, price at 68, quantity at 76, direction at 88 and a
  // 64-bit time at 126.
  b.At(at, key).At(at + 68, price).At(at + 76, quantity).At(at + 88, direction).At(at + 126, time);
  b.At<double>(at + 80, 99.0);  // not read
  b.Size(std::max(b.size(), at + 134));
}

TEST(TradingReplies, StatusReplyTakesStatusAndMessage) {
  // The prefix holds a 32-bit status at 0 and the message text at 8.
  Bytes refused = Prefix(-3, "可用资金不足");
  const StatusReply r = ReadStatusReply(refused.data(), refused.size());
  // Unary plus turns each field into a plain value before the macro takes it by reference.
  EXPECT_EQ(+r.status, -3);
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(r.message, "可用资金不足");

  // A message that fills its 128 bytes without a terminator stops at the prefix's end.
  Bytes full = Prefix(0);
  // The message fills bytes 8 to 135 and a nonzero word follows at 136; the reader must stop at
  // 136.
  full.Text(8, std::string(128, 'x')).At<std::int32_t>(136, 0x41414141);
  EXPECT_EQ(ReadStatusReply(full.data(), full.size()).message, std::string(128, 'x'));
  // A body cut inside the message keeps what arrived; one without a whole status is a failure.
  EXPECT_EQ(ReadStatusReply(full.data(), 12).message, "xxxx");
  Bytes one = Prefix(1);
  // Three bytes cannot hold the 4-byte status, so the status reads as 0.
  EXPECT_EQ(ReadStatusReply(one.data(), 3).status, 0);
}

TEST(TradingReplies, TodayOrdersGoldenBytes) {
  Bytes b = Prefix(1);
  // Today's orders have their count at 144 and records from 148, each 140 bytes, so the second
  // starts at 288.
  b.At<std::int32_t>(144, 2);
  PutOrder(b, 148, kPufa, "W1001", 100, 10.55, 7, 7, 300, 1700000000);
  PutOrder(b, 288, kPingan, "W1002", 0, 9.01, 2, 8, 1000, 1700000123);
  const OrdersReply r = ReadOrdersReply(b.data(), b.size());
  ASSERT_EQ(r.orders.size(), 2u);
  const OrderRecord& o = r.orders[0];
  EXPECT_EQ(+o.key, kPufa);
  EXPECT_STREQ(o.orderNumber, "W1001");
  EXPECT_EQ(+o.filled, 100);
  EXPECT_DOUBLE_EQ(+o.price, 10.55);
  EXPECT_EQ(+o.status, 7);
  EXPECT_EQ(+o.direction, 7);
  EXPECT_EQ(+o.quantity, 300);
  EXPECT_EQ(+o.time, 1700000000);
  EXPECT_EQ(+r.orders[1].key, kPingan);
  EXPECT_STREQ(r.orders[1].orderNumber, "W1002");
  EXPECT_EQ(+r.orders[1].direction, 8);
  EXPECT_EQ(+r.orders[1].time, 1700000123);
}

TEST(TradingReplies, DealsGoldenBytesAndStatusRules) {
  // Today's deals are taken whatever the status; history deals only with status 1.
  Bytes today = Prefix(0, "失败");
  today.At<std::int32_t>(144, 1);
  PutDeal(today, 148, kPingan, 12.34, 500, 8, 1700000500);
  const DealsReply t = ReadTodayDealsReply(today.data(), today.size());
  ASSERT_EQ(t.deals.size(), 1u);
  EXPECT_EQ(+t.deals[0].key, kPingan);
  EXPECT_DOUBLE_EQ(+t.deals[0].price, 12.34);
  EXPECT_EQ(+t.deals[0].quantity, 500);
  EXPECT_EQ(+t.deals[0].direction, 8);
  EXPECT_EQ(+t.deals[0].time, 1700000500);

  for (int status : {1, 0}) {
    Bytes history = Prefix(status);
    // History deals have their count at 136 and their first record at 140, eight bytes earlier
    // than today's deals.
    history.At<std::int32_t>(136, 1);
    PutDeal(history, 140, kPufa, 10.0, 200, 7, 1690000000);
    const DealsReply h = ReadHistoryDealsReply(history.data(), history.size());
    ASSERT_EQ(h.deals.size(), status == 1 ? 1u : 0u);
    if (status == 1) {
      EXPECT_EQ(+h.deals[0].time, 1690000000);
    }
  }
}

TEST(TradingReplies, FundsGoldenBytesAndMarketValue) {
  Bytes b = Prefix(1);
  // The count is at 144, available cash at 148 and total assets at 164; the -1 at 156 is never
  // checked.
  b.At<std::int32_t>(144, 2).At<double>(148, 5000.25).At<double>(156, -1).At<double>(164, 18150.0);
  // Latest price 0.0005 falls back; exactly 0.001 does not.
  const struct {
    int at;
    std::int32_t holding, available;
    double cost, costPrice;
    std::uint32_t key;
    double latest, fallback;
  } rows[] = {
      {180, 300, 100, 3150.0, 10.5, kPufa, 0.0005, 10.6},
      {236, 1000, 1000, 1.0, 0.001, kPingan, 0.001, 50.0},
  };
  for (const auto& p : rows) {
    b.At(p.at, p.holding)
        .At(p.at + 4, p.available)
        .At(p.at + 12, p.cost)
        .At(p.at + 20, p.costPrice)
        .At(p.at + 28, p.key)
        .At(p.at + 32, p.latest)
        .At(p.at + 40, p.fallback);
  }
  // 292 = 236 + 56, the end of the second row.
  b.Size(292);
  const FundsReply r = ReadFundsReply(b.data(), b.size());
  ASSERT_TRUE(r.valid);
  EXPECT_DOUBLE_EQ(+r.funds.availableCash, 5000.25);
  EXPECT_DOUBLE_EQ(+r.funds.totalAssets, 18150.0);
  ASSERT_EQ(r.positions.size(), 2u);
  EXPECT_EQ(+r.positions[0].holding, 300);
  EXPECT_EQ(+r.positions[0].available, 100);
  EXPECT_DOUBLE_EQ(+r.positions[0].costAmount, 3150.0);
  EXPECT_DOUBLE_EQ(+r.positions[0].costPrice, 10.5);
  EXPECT_EQ(+r.positions[1].key, kPingan);
  EXPECT_DOUBLE_EQ(ValuationPrice(r.positions[0]), 10.6);
  EXPECT_DOUBLE_EQ(ValuationPrice(r.positions[1]), 0.001);
  // Market value uses each row's valuation price: 300 * 10.6 + 1000 * 0.001 = 3181.
  EXPECT_DOUBLE_EQ(+r.marketValue, 300 * 10.6 + 1000 * 0.001);

  Bytes failed = b;
  // A status of 0 makes the reply invalid and its positions are dropped.
  failed.At<std::int32_t>(0, 0);
  const FundsReply f = ReadFundsReply(failed.data(), failed.size());
  EXPECT_FALSE(f.valid);
  EXPECT_TRUE(f.positions.empty());
}

TEST(TradingReplies, QuoteGoldenBytesInSinglePrecision) {
  // The quote reply has no message prefix: the count is at 0, the status at 4 and the first
  // 120-byte record at 140.
  Bytes b(140);
  b.At<std::int32_t>(0, 1).At<std::int32_t>(4, 0);  // status 0 is still taken
  const int at = 140;
  b.At(at, kPufa).At<float>(at + 8, 10.0f).At<float>(at + 24, 10.5f);
  for (int i = 0; i < 5; ++i) {
    // Bid prices are at +40, bid volumes at +60, ask prices at +80 and ask volumes at +100, each
    // five floats. The values are stored and compared as float, so exact equality holds.
    b.At<float>(at + 40 + 4 * i, 10.49f - 0.01f * i)
        .At<float>(at + 60 + 4 * i, 100.7f * (i + 1))
        .At<float>(at + 80 + 4 * i, 10.51f + 0.01f * i)
        .At<float>(at + 100 + 4 * i, 2000.0f + i);
  }
  const QuoteReply r = ReadQuoteReply(b.data(), b.size());
  ASSERT_NE(r.Single(), nullptr);
  const QuoteSnapshot& q = *r.Single();
  EXPECT_EQ(+q.key, kPufa);
  EXPECT_EQ(+q.previousClose, 10.0f);
  EXPECT_EQ(+q.lastPrice, 10.5f);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(+q.bidPrice[i], 10.49f - 0.01f * i);
    EXPECT_EQ(+q.bidVolume[i], 100.7f * (i + 1));
    EXPECT_EQ(+q.askPrice[i], 10.51f + 0.01f * i);
    EXPECT_EQ(+q.askVolume[i], 2000.0f + i);
  }
  // Count 2 or 0 is no single quote, even when the body holds one record.
  for (int count : {0, 2}) {
    Bytes other = b;
    other.At<std::int32_t>(0, count);
    EXPECT_EQ(ReadQuoteReply(other.data(), other.size()).Single(), nullptr) << count;
  }
}

TEST(TradingReplies, FundFlowGoldenBytes) {
  Bytes b = Prefix(1);
  b.At<std::int32_t>(136, 1);
  const int at = 140;
  // The record has time at 0, date at 4, direction at 8, key at 16, amount at 20, quantity at 60,
  // price at 64 and balance at 104.
  b.At<std::int32_t>(at, 1700000000)
      .At<std::int32_t>(at + 4, 20231114)
      .At<std::int32_t>(at + 8, 7)
      .At(at + 16, kPufa)
      .At<float>(at + 20, -1000.0f)
      .At<std::int32_t>(at + 60, 100)
      .At<float>(at + 64, 10.0f)
      .At<float>(at + 104, 5000.0f);
  const FundFlowReply r = ReadFundFlowReply(b.data(), b.size());
  ASSERT_EQ(r.records.size(), 1u);
  const FundFlowRecord& f = r.records[0];
  EXPECT_EQ(+f.time, 1700000000);
  EXPECT_EQ(+f.date, 20231114);
  EXPECT_EQ(+f.direction, 7);
  EXPECT_EQ(+f.key, kPufa);
  EXPECT_EQ(+f.amount, -1000.0f);
  EXPECT_EQ(+f.quantity, 100);
  EXPECT_EQ(+f.price, 10.0f);
  // The balance before is the balance minus the amount: 5000 - (-1000) = 6000.
  EXPECT_DOUBLE_EQ(BalanceBefore(f), 6000.0);
}

// Counts the body cannot hold: the records that fit, nothing past the body, none for a negative
// count or a short failure. The packet's own length bounds the body too.
TEST(TradingReplies, CountsAreBoundedByTheBody) {
  Bytes b = Prefix(1);
  b.At<std::int32_t>(144, 1000);
  PutOrder(b, 148, kPufa, "W1", 0, 1.0, 2, 7, 100, 0);
  PutOrder(b, 288, kPufa, "W2", 0, 1.0, 2, 7, 100, 0);
  // The second record would end at 428, so 427 bytes holds only the first one, whatever the count
  // says.
  b.Size(288 + 139);  // the second record is one byte short
  EXPECT_EQ(ReadOrdersReply(b.data(), b.size()).orders.size(), 1u);

  b.At<std::int32_t>(144, -5);
  EXPECT_TRUE(ReadOrdersReply(b.data(), b.size()).orders.empty());

  // A bare 136-byte prefix has no room for a count, so it gives no deals.
  Bytes shortFailure = Prefix(0, "查询失败");
  EXPECT_TRUE(ReadTodayDealsReply(shortFailure.data(), shortFailure.size()).deals.empty());

  _tag_pag_NET_HEAD head{};
  head.bodyLength = 200;
  // The header's length of 200 is taken when 500 bytes were received; a negative length or a null
  // header gives 0.
  EXPECT_EQ(ReplyBodyLength(&head, 500), 200);
  head.bodyLength = -1;
  EXPECT_EQ(ReplyBodyLength(&head, 500), 0);
  EXPECT_EQ(ReplyBodyLength(nullptr, -4), 0);

  Bytes quotes(140);
  // A count of 1 with 259 bytes is one byte short of a 120-byte record, so there is no quote at
  // all.
  quotes.At<std::int32_t>(0, 1).Size(140 + 119);
  const QuoteReply q = ReadQuoteReply(quotes.data(), quotes.size());
  EXPECT_EQ(q.Single(), nullptr);
  EXPECT_TRUE(q.quotes.empty());
}

TEST(TradingReplies, CodeTables) {
  const struct {
    int value;
    const char* status;
    const char* flag;
  } cases[] = {
      {-1, "", ""},        {0, "未报", ""},  {1, "正报", "分红"}, {2, "已报", "送股"}, {3, "部成待撤", ""},
      {4, "已报待撤", ""}, {5, "部撤", ""},  {6, "已撤", ""},     {7, "部成", "买入"}, {8, "已成", "卖出"},
      {9, "废单", ""},     {10, "待报", ""}, {11, "正报", ""},    {12, "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_STREQ(OrderStatusText(static_cast<std::int16_t>(c.value)), c.status) << c.value;
    EXPECT_STREQ(TradeFlagText(c.value), c.flag) << c.value;
  }
}

TEST(TradingReplies, TimesInShanghaiTime) {
  // Each machine zone is set in turn, and the output must be eight hours ahead of UTC in every
  // one. Subtracting seven hours therefore crosses back to the previous day.
  for (const char* zone : vqtest::kMachineZones) {
    const vqtest::MachineZone machine(zone);
    EXPECT_EQ(FormatRecordTime(1700000000), "2023-11-15 06:13:20") << zone;
    EXPECT_EQ(FormatTimeOfDay(1700000000), "06:13:20") << zone;
    EXPECT_EQ(FormatRecordTime(1700000000 - 7 * 3600), "2023-11-14 23:13:20") << zone;
  }
}

// Order, deal and flow times are the server's 64-bit numbers: one outside the years the client
// shows leaves its cell empty instead of a wrapped year.
TEST(TradingReplies, TimesOutsideFourDigitYearsAreEmpty) {
  // These two times are the last and first seconds whose UTC+8 rendering has a four-digit year;
  // one second past the upper bound already gives an empty text.
  EXPECT_EQ(FormatRecordTime(253402300799 - 8 * 3600), "9999-12-31 23:59:59");
  EXPECT_EQ(FormatRecordTime(-62135596800 - 8 * 3600), "0001-01-01 00:00:00");
  for (const std::int64_t t :
       {std::int64_t{253402300799 - 8 * 3600 + 1}, std::int64_t{67767976233532799}, std::int64_t{-67768040609740800},
        std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::min()})
    EXPECT_EQ(FormatRecordTime(t), "") << t;
}

}  // namespace
