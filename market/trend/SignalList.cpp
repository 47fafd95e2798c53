/*
 * Reads the signal-list reply and turns a stock key into the list's text line, cut on GBK
 * character boundaries.
 */
#include "market/trend/SignalList.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "comm/protocol/WireCodec.h"
#include "market/trend/TrendData.h"

SignalListReply ReadSignalList(const char* body, int length) {
  SignalListReply r;
  if (body == nullptr || length < 0) return r;
  r.status = wire::GetAt<std::int32_t>(body, length, 0);
  const std::int32_t n = wire::GetAt<std::int32_t>(body, length, 136);
  if (n <= 0 || length < kSignalItemsOffset) return r;
  // Items start at byte 140, 12 bytes each, and only whole items are read: a 176-byte body
  // announcing 5 yields 3 keys.
  const int count = std::min(n, (length - kSignalItemsOffset) / kSignalItemSize);
  for (int i = 0; i < count; ++i)
    r.keys.push_back(wire::Get<StockKey>(body + kSignalItemsOffset + i * kSignalItemSize));
  return r;
}

std::string CutGbk(const std::string& text, std::size_t limit) {
  std::size_t i = 0;
  while (i < text.size()) {
    // A byte of 0x81 or more with a byte after it opens a two-byte character; a lone lead byte at
    // the end counts as one.
    const bool wide = static_cast<unsigned char>(text[i]) >= 0x81 && i + 1 < text.size();
    const std::size_t next = i + (wide ? 2 : 1);
    if (next > limit) break;
    i = next;
  }
  return text.substr(0, i);
}

std::string SignalLine(StockKey key, const StockNameMap& names) {
  const auto it = names.find(StockCode(key));
  // The table is keyed by code; the two markets share codes, so the record must be this key's.
  if (it == names.end() || it->second.key != key) return {};
  // One byte longer than the record's field and zeroed, so a name filling the field still ends.
  char name[sizeof it->second.name + 1] = {};
  std::memcpy(name, it->second.name, sizeof it->second.name);
  char line[64];
  std::snprintf(line, sizeof line, "%06u   ", StockCode(key));
  return CutGbk(std::string(line) + name, 31);
}

bool InSignalHours(const std::tm& local) { return InTrendHours(local); }
