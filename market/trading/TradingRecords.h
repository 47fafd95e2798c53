// The records of the trading replies as the servers send them: packed, little-endian, read only.
// PositionRecord and FundsSummary live with the trading session, which caches them.
#pragma once

#include <cstdint>

#include "comm/trading/PositionRecord.h"
#include "comm/trading/StockKey.h"

#pragma pack(push, 1)
// One stock's current quote; prices and volumes single precision.
struct QuoteSnapshot {
  StockKey key = 0;
  std::uint32_t unused1 = 0;
  float previousClose = 0;
  char unused2[12] = {};
  float lastPrice = 0;
  char unused3[12] = {};
  float bidPrice[5] = {};
  float bidVolume[5] = {};  // shares
  float askPrice[5] = {};
  float askVolume[5] = {};
};

// One order of today.
struct OrderRecord {
  StockKey key = 0;
  char unused1[32] = {};
  char orderNumber[32] = {};  // sent back unchanged in a cancel
  char unused2[8] = {};
  std::int32_t filled = 0;
  double price = 0;
  char unused3[24] = {};
  std::int16_t status = 0;     // OrderStatusText
  std::int16_t direction = 0;  // TradeFlagText
  char unused4[8] = {};
  std::int32_t quantity = 0;
  std::int64_t time = 0;  // seconds since 1970 UTC
  char unused5[4] = {};
};

// One deal, today's or historical.
struct DealRecord {
  StockKey key = 0;
  char unused1[32] = {};
  char unused2[32] = {};
  double price = 0;
  std::int32_t quantity = 0;
  double unused3 = 0;
  std::int16_t direction = 0;
  std::int16_t unused4 = 0;
  std::int16_t unused5 = 0;
  char unused6[32] = {};
  std::int64_t time = 0;
};

// One movement of cash.
struct FundFlowRecord {
  std::int32_t time = 0;  // seconds since 1970 UTC, 32-bit
  std::int32_t date = 0;  // yyyymmdd
  std::int32_t direction = 0;
  std::int32_t unused1 = 0;
  StockKey key = 0;
  float amount = 0;  // signed
  char unused2[36] = {};
  std::int32_t quantity = 0;
  float price = 0;
  char unused3[36] = {};
  float balanceAfter = 0;
};
#pragma pack(pop)

static_assert(sizeof(QuoteSnapshot) == 120);
static_assert(sizeof(OrderRecord) == 140);
static_assert(sizeof(DealRecord) == 134);
static_assert(sizeof(FundFlowRecord) == 108);

// The price a holding is valued at: the latest, or the fallback where the latest is below 0.001.
inline double ValuationPrice(const PositionRecord& p) {
  return p.latestPrice < 0.001 ? p.fallbackPrice : p.latestPrice;
}
inline double BalanceBefore(const FundFlowRecord& r) {
  return static_cast<double>(r.balanceAfter) - static_cast<double>(r.amount);
}
