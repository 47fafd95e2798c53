// A security: the six-digit code as a number in bits 0-23, the market in bits 24-31.
#pragma once

#include <cstdint>

using StockKey = std::uint32_t;

constexpr std::uint32_t kMarketShanghai = 1;
constexpr std::uint32_t kMarketShenzhen = 2;

constexpr StockKey MakeStockKey(std::uint32_t market, std::uint32_t code) {
  return (market << 24) | (code & 0xFFFFFFu);
}
constexpr std::uint32_t StockCode(StockKey key) { return key & 0xFFFFFFu; }
constexpr std::uint32_t StockMarket(StockKey key) { return key >> 24; }

// The kind of a code by its prefix (first matching rule wins); -1 for none.
int ClassifyStockCode(int code);
// Whether a name-table record of this code and market is kept by the client.
bool KeepsStockName(int code, std::uint32_t market);
