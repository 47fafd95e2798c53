#include "market/trading/TradingFigures.h"

#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

int ComputeMaxBuyQuantity(StockKey key, double price, double cash, double commissionRate, double extraRate,
                          double feePerShare, int unit) {
  // An infinite price buys nothing (cash / price is 0), as the loop below would find.
  if (!(price >= 0.01) || !std::isfinite(price) || !(cash >= 1) || StockCode(key) == 0 || unit <= 0) return 0;
  const double fee = StockMarket(key) == kMarketShanghai ? feePerShare : 0.0;
  auto cost = [&](std::int64_t n) { return n * price * (1 + commissionRate + extraRate) + n * fee; };
  // At most what the cash buys without costs, in 64 bits, kept to what an int can report.
  const double plain = std::floor(cash / price);
  std::int64_t top = plain >= static_cast<double>(INT_MAX) ? INT_MAX : static_cast<std::int64_t>(plain);
  top -= top % unit;
  // Straight to the answer, then a step either way for rounding at the edge. The estimate is taken
  // to `top` while still a double: past 2^63 the conversion has no value, and a wild start would
  // leave the steps below billions of units to walk.
  const double perShare = price * (1 + commissionRate + extraRate) + fee;
  const double estimate = perShare > 0 ? std::floor(cash / perShare) : static_cast<double>(top);
  std::int64_t n = estimate >= static_cast<double>(top) ? top : estimate > 0 ? static_cast<std::int64_t>(estimate) : 0;
  n -= n % unit;
  while (n + unit <= top && cost(n + unit) <= cash) n += unit;
  while (n > 0 && cost(n) > cash) n -= unit;
  return static_cast<int>(std::max<std::int64_t>(0, n));
}

int MaxBuyQuantity(StockKey key, double price, double cash) {
  return ComputeMaxBuyQuantity(key, price, cash, 0.001, 0.0, 0.0006, 100);
}

bool IsStockCodeText(const std::string& text) {
  if (text.size() != 6) return false;
  for (unsigned char c : text) {
    if (!std::isdigit(c)) return false;
  }
  return true;
}

OrderInput CheckOrderInput(const std::string& code, const std::string& price, const std::string& quantity, bool buy) {
  OrderInput in;
  if (!IsStockCodeText(code)) {
    in.error = OrderInputError::kCode;
    return in;
  }
  in.code = std::atoi(code.c_str());
  in.price = std::atof(price.c_str());
  if (!(in.price >= 0.001)) {
    in.error = OrderInputError::kPrice;
    return in;
  }
  const long q = std::atol(quantity.c_str());
  in.quantity = static_cast<int>(std::max<long>(std::min<long>(q, INT_MAX), INT_MIN));
  if (buy ? (q < 100 || q % 100 != 0 || q > INT_MAX) : q < 0) in.error = OrderInputError::kQuantity;
  return in;
}

const char* OrderInputText(OrderInputError error) {
  switch (error) {
    case OrderInputError::kCode: return "请输入正确的股票代码";
    case OrderInputError::kPrice: return "请输入正确的价格信息";
    case OrderInputError::kQuantity: return "请输入正确的数量";
    default: return "";
  }
}

int FractionQuantity(int maximum, int divisor) {
  if (divisor <= 1) return maximum;
  return maximum / (100 * divisor) * 100;
}

double QuoteChangePercent(float last, float previousClose) {
  // An infinite price from the server would make the change "inf" or "nan".
  if (!(last > 0.001f) || !(previousClose >= 0.001f) || !std::isfinite(last) || !std::isfinite(previousClose)) return 0;
  return (static_cast<double>(last) - previousClose) / previousClose * 100.0;
}

DailyLimits ComputeDailyLimits(float previousClose) {
  DailyLimits l;
  if (!(previousClose > 0) || previousClose > 1e9f) return l;
  const long long cents = std::llround(static_cast<double>(previousClose) * 100.0);
  const long long upper = (cents * 11 + 5) / 10;  // x 1.1, half up
  const long long lower = (cents * 9 + 5) / 10;   // x 0.9, half up
  l.upper = upper >= 1 ? upper / 100.0 : 0;
  l.lower = lower >= 1 ? lower / 100.0 : 0;
  return l;
}

int LevelVolume(float volume) {
  // 2^31 is exact as a float; the largest float below it converts exactly.
  if (!(volume > -2147483648.0f && volume < 2147483648.0f)) return 0;
  return static_cast<int>(volume);
}

int VolumeBarWidth(int volume, int largest, int fullWidth) {
  if (largest <= 0 || volume <= 0) return 1;
  const int w = static_cast<int>(static_cast<double>(volume) / largest * fullWidth);
  return std::max(1, w);
}

int SignOf(double value, double threshold) {
  if (value > threshold) return 1;
  if (value < -threshold) return -1;
  return 0;
}

double PositionRatio(double marketValue, double totalAssets) {
  return totalAssets < 0.0001 ? 0.0 : marketValue / totalAssets * 100.0;
}

std::optional<int> RankDifference(std::int32_t a, std::int32_t b) {
  const std::int64_t d = std::int64_t{a} - b;
  if (d > INT_MAX || d < INT_MIN) return std::nullopt;
  return static_cast<int>(d);
}

std::optional<int> RankChange(int previousRank, int rank) {
  if (previousRank == 0) return rank;
  return RankDifference(previousRank, rank);
}

std::string RankChangeText(std::optional<int> change) {
  if (!change) return {};
  char text[24];
  std::snprintf(text, sizeof text, *change > 0 ? "+%d" : "%d", *change);
  return text;
}
