// The record lists' order: the same as the exchange procedure's (for i, for j from i, exchange
// when time i > time j), equal times included, which is not arrival order.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "market/trading/ExchangeOrder.h"
#include "market/trading/TradingRows.h"

namespace {

// The procedure itself, as the lists did it: the reference.
std::vector<std::size_t> ByExchange(const std::vector<std::int64_t>& times) {
  std::vector<std::size_t> order(times.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  for (std::size_t i = 0; i < order.size(); ++i)
    for (std::size_t j = i; j < order.size(); ++j)
      if (times[order[i]] > times[order[j]]) std::swap(order[i], order[j]);
  return order;
}

TEST(ExchangeOrder, TiesAsTheExchangeLeavesThem) {
  struct Case {
    std::vector<std::int64_t> times;
    std::vector<std::size_t> order;
  };
  const Case cases[] = {
      {{}, {}},
      {{7}, {0}},
      {{5, 5, 5, 5}, {0, 1, 2, 3}},        // all equal: nothing moves
      {{1, 2, 3, 3, 4}, {0, 1, 2, 3, 4}},  // already in order
      {{2, 2, 1}, {2, 1, 0}},              // the later of two equal ones ahead
      {{1, 1, 0, 1}, {2, 1, 0, 3}},
      {{1, 1, 1, 0}, {3, 1, 2, 0}},
      {{1, 1, 2, 0}, {3, 1, 0, 2}},
      {{0, 1, 1, 0}, {0, 3, 2, 1}},
      {{1, 0, 1, 0}, {1, 3, 2, 0}},
      {{3, 3, 3, 1, 2, 1}, ByExchange({3, 3, 3, 1, 2, 1})},
      {{9, 8, 7, 6, 5}, {4, 3, 2, 1, 0}},  // newest first
      {{-1, 4, -1, 0x7fffffffffffLL, 4, -1}, ByExchange({-1, 4, -1, 0x7fffffffffffLL, 4, -1})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.times));
    EXPECT_EQ(ExchangeSortOrder(c.times), c.order);
    EXPECT_EQ(ExchangeSortOrder(c.times), ByExchange(c.times));
  }
}

// Many lists of many ties (few distinct times), and of none, against the procedure.
TEST(ExchangeOrder, RandomListsMatchTheProcedure) {
  std::mt19937 random(20261217);
  for (int round = 0; round < 400; ++round) {
    const std::size_t n = 1 + random() % 300;
    const int distinct = 1 + static_cast<int>(random() % (round % 4 == 3 ? 100000 : 8));
    std::vector<std::int64_t> times(n);
    for (auto& t : times) t = 1765863060 + static_cast<std::int64_t>(random() % distinct);
    ASSERT_EQ(ExchangeSortOrder(times), ByExchange(times)) << "round " << round;
  }
}

TEST(ExchangeOrder, DealsAndFundFlowMoveWholeRecords) {
  std::vector<DealRecord> deals(4);
  std::vector<FundFlowRecord> flow(4);
  const std::int64_t times[] = {20, 20, 10, 20};
  for (int i = 0; i < 4; ++i) {
    deals[i].time = times[i];
    deals[i].quantity = i;
    flow[i].time = static_cast<std::int32_t>(times[i]);
    flow[i].quantity = i;
  }
  SortDealsOldestFirst(deals);
  SortFundFlowOldestFirst(flow);
  const std::vector<std::size_t> expected = ByExchange({20, 20, 10, 20});
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(static_cast<std::size_t>(deals[k].quantity), expected[k]);
    EXPECT_EQ(static_cast<std::size_t>(flow[k].quantity), expected[k]);
    EXPECT_EQ(static_cast<std::int64_t>(deals[k].time), times[expected[k]]);
  }
}

}  // namespace
