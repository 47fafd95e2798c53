// One row of the stock-name table: the same 36 bytes in replies, in memory and in stockname.data.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "comm/trading/StockKey.h"

#pragma pack(push, 1)
struct StockNameRecord {
  StockKey key = 0;
  char name[32] = {};  // GBK, zero-terminated, zero-padded
};
#pragma pack(pop)
static_assert(sizeof(StockNameRecord) == 36);

// Keyed by the 24-bit code.
using StockNameMap = std::map<std::uint32_t, StockNameRecord>;

// stockname.data: i32 yyyymmdd, i32 count, count records in ascending code order.
struct StockNameFile {
  int date = 0;
  int count = 0;
  StockNameMap records;  // every record read, up to the end of the file
  bool opened = false;
};

// Reads the file; a file that ends early yields the records read so far.
StockNameFile ReadStockNameFile(const std::string& path);
// Replaces the file in one step (a fresh file renamed over it): date, count and records when the
// table holds more than 1000, else an empty file.
void WriteStockNameFile(const std::string& path, int date, const StockNameMap& table);
// Builds the table from a 200008 reply body (count at 0, records from 4), keeping only the
// records of the client's markets; a count beyond the body takes the records that fit.
StockNameMap ParseStockNameReply(const char* body, int length);

// Records needed to trust a cached file: more than this many actually read (the header's count
// is not trusted).
constexpr int kStockNameFreshCount = 1000;
