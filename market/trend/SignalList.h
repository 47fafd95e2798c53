// The trend-signal list: the reply of the signalled stocks and the lines the floating list shows.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "comm/trading/StockNameRecord.h"

constexpr int kSignalItemsOffset = 140;
constexpr int kSignalItemSize = 12;

struct SignalListReply {
  std::int32_t status = 0;
  std::vector<StockKey> keys;  // in reply order; at most the announced number, as many as fit
};
SignalListReply ReadSignalList(const char* body, int length);

// The text cut to at most `limit` bytes, never inside a GBK character.
std::string CutGbk(const std::string& text, std::size_t limit);

// "%06d   %s" of the code and the name, at most 31 bytes; empty when the table has no record of
// that exact key (market and code).
std::string SignalLine(StockKey key, const StockNameMap& names);

// Weekdays, "%H:%M" within 09:30-11:30 or 13:00-15:30: the list polls then.
bool InSignalHours(const std::tm& local);
