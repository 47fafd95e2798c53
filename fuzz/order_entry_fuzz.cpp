// libFuzzer target for the order form's and the quote panel's arithmetic on the server's numbers:
// the largest quantity the cash buys and its fractions, the daily limits, the five levels'
// volumes and bars, the change, and the form's checks of typed texts.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "market/trading/TradingFigures.h"

namespace {

// What the order is charged: the system's rates (0.1 %, 0.0006 a share in Shanghai).
double Cost(StockKey key, double price, std::int64_t n) {
  const double fee = StockMarket(key) == kMarketShanghai ? 0.0006 : 0.0;
  return n * price * 1.001 + n * fee;
}

void CheckMaxBuy(StockKey key, double price, double cash) {
  const int q = MaxBuyQuantity(key, price, cash);
  fuzz::Check(q >= 0 && q % 100 == 0, "whole lots");
  if (q > 0) fuzz::Check(Cost(key, price, q) <= cash, "the quantity is paid for");
  // One lot more is not: it costs more than the cash or would be more shares than the cash buys.
  if (q > 0 && q <= 2147483547 && std::isfinite(cash))
    fuzz::Check(Cost(key, price, q + 100) > cash || (q + 100) * price > cash, "the largest quantity");
  for (int d = 1; d <= 5; ++d) {
    const int part = FractionQuantity(q, d);
    fuzz::Check(part >= 0 && part <= q && (d == 1 || part % 100 == 0), "a fraction of the largest quantity");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::InputReader in(data, size);
  const auto key = in.Take<StockKey>();
  const auto price = in.Take<double>();
  const auto cash = in.Take<double>();
  CheckMaxBuy(key, price, cash);
  const auto commission = in.Take<double>();
  const auto unit = in.Take<std::int32_t>();
  const int q = ComputeMaxBuyQuantity(key, price, cash, commission, 0.0, 0.0006, unit);
  fuzz::Check(q >= 0 && (unit <= 0 || q % unit == 0), "whole units");

  const auto previousClose = in.Take<float>();
  const auto last = in.Take<float>();
  const DailyLimits limits = ComputeDailyLimits(previousClose);
  fuzz::Check(limits.upper >= limits.lower && limits.lower >= 0, "limits in order");
  if (limits.upper > 0) fuzz::Check(limits.upper <= previousClose * 1.1 + 0.02, "upper limit near 110 %");
  fuzz::Check(std::isfinite(QuoteChangePercent(last, previousClose)), "a finite change");

  // The five levels of a side as the panel draws them: bars against the largest volume.
  int volumes[5];
  for (int& v : volumes) {
    const auto raw = in.Take<float>();
    v = LevelVolume(raw);
    if (std::isfinite(raw) && std::fabs(raw) < 2147483520.0f)
      fuzz::Check(v == static_cast<int>(std::trunc(raw)), "a volume truncated");
  }
  const int largest = *std::max_element(volumes, volumes + 5);
  const int fullWidth = in.Take<std::uint16_t>();
  for (int v : volumes) {
    const int w = VolumeBarWidth(v, largest, fullWidth);
    fuzz::Check(w >= 1 && w <= std::max(1, fullWidth), "a bar within its width");
  }

  const bool buy = (in.Take<std::uint8_t>() & 1) != 0;
  const std::string code = in.TakeText();
  const std::string priceText = in.TakeText();
  const std::string quantity = in.TakeText();
  const OrderInput order = CheckOrderInput(code, priceText, quantity, buy);
  if (order.error == OrderInputError::kNone) {
    fuzz::Check(IsStockCodeText(code) && order.code >= 0 && order.code <= 999999, "a six-digit code");
    fuzz::Check(order.price >= 0.001, "a price");
    fuzz::Check(buy ? order.quantity >= 100 && order.quantity % 100 == 0 : order.quantity >= 0, "a quantity");
  }
  return 0;
}
