/*
 * Sorts six-digit security codes into numbered kinds by their leading digits, and decides from the
 * kind and the market which name records are kept; a code of kind -1, or a market other than the
 * two, is never kept.
 */
#include "comm/trading/StockKey.h"

#include <initializer_list>

namespace {
bool In(int value, std::initializer_list<int> set) {
  for (int v : set) {
    if (v == value) return true;
  }
  return false;
}
bool Between(int value, int low, int high) { return value >= low && value <= high; }
}  // namespace

// Rules are tried in order, so an earlier one shadows a later one. For example, 10123 has k = 10
// and gets 3 before the t = 1 rule could give 4, and 2500 gets 10 before t = 0 could give 4.
int ClassifyStockCode(int code) {
  const int k = code / 1000;
  const int t = code / 10000;
  if (k == 2) return 10;
  if (code / 100000 == 6) return 0;
  if (k == 900) return 1;
  if (In(k, {500, 510})) return 2;
  if (In(k, {10, 120, 122, 126, 130, 110})) return 3;
  if (t == 52) return 3;
  if (In(t, {0, 1})) return 4;
  if (k == 200) return 5;
  if (Between(k, 159, 163) || In(k, {184, 150, 165, 166})) return 6;
  if (Between(k, 108, 112) || In(k, {100, 101, 115, 119, 125, 131})) return 7;
  if (t == 30) return 9;
  if (In(k, {580, 31})) return 11;
  if (k == 400) return 14;
  if (k == 420) return 15;
  if (k == 430) return 16;
  if (t == 20) return 13;
  return -1;
}

bool KeepsStockName(int code, std::uint32_t market) {
  const int kind = ClassifyStockCode(code);
  if (market == kMarketShanghai) return In(kind, {0, 2, 13});
  if (market == kMarketShenzhen) return In(kind, {4, 6, 9, 10});
  return false;
}
