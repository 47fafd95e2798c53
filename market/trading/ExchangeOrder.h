// The order the record lists have always put their rows in: oldest first, and equal times in the
// order the exchange procedure leaves them (for i, for j from i, exchange i and j when time i >
// time j). That procedure makes n²/2 comparisons whatever the input; this gives the same order in
// O(n log n).
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

// order[k] is the index of the record that the procedure puts at position k.
std::vector<std::size_t> ExchangeSortOrder(const std::vector<std::int64_t>& times);

// Puts `records` in that order by `timeOf` (an integer time of a record).
template <typename Record, typename TimeOf>
void SortInExchangeOrder(std::vector<Record>& records, TimeOf timeOf) {
  std::vector<std::int64_t> times;
  times.reserve(records.size());
  for (const Record& r : records) times.push_back(static_cast<std::int64_t>(timeOf(r)));
  std::vector<Record> sorted;
  sorted.reserve(records.size());
  for (std::size_t i : ExchangeSortOrder(times)) sorted.push_back(std::move(records[i]));
  records = std::move(sorted);
}
