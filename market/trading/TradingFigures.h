// The arithmetic of the order form, the quote panel and the trading summary: pure functions.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "comm/trading/StockKey.h"

// The largest multiple of `unit` shares whose price plus commission and extra rate, plus the fee
// per share in Shanghai, fits the cash. 0 for a price below 0.01, cash below 1 or code 0.
int ComputeMaxBuyQuantity(StockKey key, double price, double cash, double commissionRate, double extraRate,
                          double feePerShare, int unit);
// With the system's rates: 0.1 % commission, 0.0006 per share in Shanghai, lots of 100.
int MaxBuyQuantity(StockKey key, double price, double cash);

// A code text the form can send: exactly six digits.
bool IsStockCodeText(const std::string& text);

enum class OrderInputError { kNone, kCode, kPrice, kQuantity };
struct OrderInput {
  OrderInputError error = OrderInputError::kNone;
  int code = 0;
  double price = 0;
  int quantity = 0;
};
// The form's checks in their order: code, price (at least 0.001), quantity (buy: a positive
// multiple of 100; sell: not negative).
OrderInput CheckOrderInput(const std::string& code, const std::string& price, const std::string& quantity, bool buy);
// The refusal text of a failed check (GBK).
const char* OrderInputText(OrderInputError error);

// What the full and fraction buttons write: m, or m / (100 d) lots of 100 for d = 2..5.
int FractionQuantity(int maximum, int divisor);

// Change against the previous close in percent; 0 unless last > 0.001 and previous close >= 0.001,
// both finite.
double QuoteChangePercent(float last, float previousClose);
// Daily limits from the previous close taken to the cent, x 1.1 and x 0.9 rounded half up to the
// cent in exact (integer) arithmetic; 0 when below 0.01.
struct DailyLimits {
  double upper = 0, lower = 0;
};
DailyLimits ComputeDailyLimits(float previousClose);
// A level's volume as the panel draws it: truncated to an integer; 0 (a level without volume) when
// the server's float is not finite or does not fit an int.
int LevelVolume(float volume);
// Width of a level's volume bar: v / m of the full width, at least 1.
int VolumeBarWidth(int volume, int largest, int fullWidth);

// +1 above +threshold, -1 below -threshold, else 0.
int SignOf(double value, double threshold);
// Position ratio in percent; 0 when the assets are below 0.0001.
double PositionRatio(double marketValue, double totalAssets);
// a - b of two ranks from the server, or none when the difference does not fit an int (two wild
// ranks); a change that is none is drawn as a missing figure: no text, no arrow.
std::optional<int> RankDifference(std::int32_t a, std::int32_t b);
// The rank change: previous - rank, or the rank itself when there is no previous rank.
std::optional<int> RankChange(int previousRank, int rank);
// "+%d" above 0, else "%d"; empty for none.
std::string RankChangeText(std::optional<int> change);
