// The records of the funds reply that the trading session caches for the order form: one holding
// of the account and the funds summary.
#pragma once

#include <cstdint>

#include "comm/trading/StockKey.h"

#pragma pack(push, 1)
struct PositionRecord {
  std::int32_t holding = 0;    // shares
  std::int32_t available = 0;  // shares that may be sold
  std::int32_t unused1 = 0;
  double costAmount = 0;
  double costPrice = 0;
  StockKey key = 0;
  double latestPrice = 0;
  double fallbackPrice = 0;  // used where the latest price is below 0.001
  double unused2 = 0;
};

struct FundsSummary {
  double availableCash = 0;
  double unused1 = 0;
  double totalAssets = 0;
  double unused2 = 0;
};
#pragma pack(pop)
static_assert(sizeof(PositionRecord) == 56);
static_assert(sizeof(FundsSummary) == 32);
