// libFuzzer target for the minute-trend and trend-signal readers. The input is a packet header and
// the body that follows it; both readers, the chart's update and the signal lines run over it and
// must stay inside the body and keep their promises.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "market/trading/TradingReplies.h"
#include "market/trend/SignalList.h"
#include "market/trend/TrendData.h"

using fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzz::ReplyInput in = fuzz::SplitReply(data, size, ReplyBodyLength);
  const int length = in.length;
  const char* body = in.body();
  const std::vector<char>& bytes = in.bytes;

  const TrendReply trend = ReadTrendReply(body, length);
  Check(trend.points.empty() ||
        kTrendPointsOffset + static_cast<std::int64_t>(trend.points.size()) * kTrendPointSize <= length);
  TrendChartData chart;
  if (ApplyTrendReply(chart, body, length)) {
    Check(chart.priceLabels.size() == 9);
    Check(chart.rows.size() <= trend.points.size());
    for (const TrendRow& row : chart.rows) Check(row.time != "11:30");
    // Geometry and the crosshair stay finite for whatever the reply holds.
    const TrendGeometry g = TrendChartGeometry(CRect(0, 0, 800, 600), false);
    const double pc = std::strtod(chart.previousClose.c_str(), nullptr);
    const double top = std::strtod(chart.priceLabels[0].c_str(), nullptr);
    for (const TrendRow& row : chart.rows) TrendPriceY(g, std::strtod(row.price.c_str(), nullptr), pc, top);
    TrendCrosshairAt(g, chart, 300, 300);
    MakeTrendHeader(chart.lastPrice, chart.previousClose);
  } else {
    Check(trend.status == 2);
  }

  const SignalListReply signals = ReadSignalList(body, length);
  Check(signals.keys.empty() ||
        kSignalItemsOffset + static_cast<std::int64_t>(signals.keys.size()) * kSignalItemSize <= length);
  StockNameMap names;
  for (StockKey key : signals.keys) {
    StockNameRecord r;
    r.key = key;
    const std::size_t n = std::min<std::size_t>(bytes.size(), sizeof r.name - 1);
    std::memcpy(r.name, body, n);
    if (n) r.name[n - 1] = 0;
    names[StockCode(key)] = r;
  }
  for (StockKey key : signals.keys) Check(SignalLine(key, names).size() <= 31);
  return 0;
}
