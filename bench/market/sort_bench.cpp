// Sorting a deals reply oldest first, as the deal pages do where the reply is read: 64,000,
// 128,000 and 500,000 deals (about what a 64 MiB frame holds) over one trading day, so many share
// a second; beside the exchange procedure itself (n²/2 comparisons) at 16,000 and 64,000, and a
// stable sort of the same records (which orders equal times differently) for scale.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include "market/trading/TradingRows.h"

namespace {

std::vector<DealRecord> Deals(std::size_t n) {
  std::mt19937 random(7);
  std::vector<DealRecord> deals(n);
  for (std::size_t i = 0; i < n; ++i) {
    deals[i].time = 1765863000 + static_cast<std::int64_t>(random() % (4 * 3600));
    deals[i].quantity = static_cast<std::int32_t>(i);
  }
  return deals;
}

void BM_SortDealsOldestFirst(benchmark::State& state) {
  const std::vector<DealRecord> input = Deals(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<DealRecord> deals = input;
    state.ResumeTiming();
    SortDealsOldestFirst(deals);
    benchmark::DoNotOptimize(deals.data());
  }
}
BENCHMARK(BM_SortDealsOldestFirst)->Arg(64000)->Arg(128000)->Arg(500000)->Unit(benchmark::kMillisecond);

void BM_ExchangeProcedure(benchmark::State& state) {
  const std::vector<DealRecord> input = Deals(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<DealRecord> deals = input;
    state.ResumeTiming();
    for (std::size_t i = 0; i < deals.size(); ++i)
      for (std::size_t j = i; j < deals.size(); ++j)
        if (deals[i].time > deals[j].time) std::swap(deals[i], deals[j]);
    benchmark::DoNotOptimize(deals.data());
  }
}
BENCHMARK(BM_ExchangeProcedure)->Arg(16000)->Arg(64000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_StableSortForScale(benchmark::State& state) {
  const std::vector<DealRecord> input = Deals(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<DealRecord> deals = input;
    state.ResumeTiming();
    std::stable_sort(deals.begin(), deals.end(),
                     [](const DealRecord& a, const DealRecord& b) { return a.time < b.time; });
    benchmark::DoNotOptimize(deals.data());
  }
}
BENCHMARK(BM_StableSortForScale)->Arg(128000)->Arg(500000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
