/*
 * Reads, writes and parses the stock-name table, whose 36-byte records are the same in a reply, in
 * memory and on disk. Records from the file or from a reply are rebuilt field by field by
 * CleanRecord and keyed by their 24-bit code in a std::map. A later record with the same code
 * therefore replaces an earlier one, and writing emits the records in ascending code order.
 */
#include "comm/trading/StockNameRecord.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "comm/protocol/WireCodec.h"
#include "platform/sys/atomic_file.h"
#include "platform/sys/own_file.h"

namespace {
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

StockNameRecord CleanRecord(const char* raw) {
  StockNameRecord r;
  r.key = wire::Get<StockKey>(raw);
  wire::CopyText(r.name, raw + sizeof(StockKey), sizeof r.name);
  return r;
}
}  // namespace

StockNameFile ReadStockNameFile(const std::string& path) {
  StockNameFile out;
  File f(sys::OpenOwnStream(path, "rb"));
  if (!f) return out;
  out.opened = true;
  char head[8];
  // A header shorter than 8 bytes leaves opened true but date, count and records empty.
  if (std::fread(head, 1, sizeof head, f.get()) != sizeof head) return out;
  out.date = wire::Get<std::int32_t>(head);
  out.count = wire::Get<std::int32_t>(head + 4);
  char raw[sizeof(StockNameRecord)];
  while (std::fread(raw, 1, sizeof raw, f.get()) == sizeof raw) {
    const StockNameRecord r = CleanRecord(raw);
    out.records[StockCode(r.key)] = r;
  }
  return out;
}

void WriteStockNameFile(const std::string& path, int date, const StockNameMap& table) {
  // Built whole and renamed over the old file: a reader never meets half a table.
  std::string contents;
  // The size is 8 bytes plus 36 per record, so 1001 records give 36044 bytes; with 1000 or fewer,
  // contents stays empty and the file is replaced by an empty one.
  if (table.size() > static_cast<std::size_t>(kStockNameFreshCount)) {
    contents.resize(8 + table.size() * sizeof(StockNameRecord));
    wire::Put<std::int32_t>(contents.data(), date);
    wire::Put<std::int32_t>(contents.data() + 4, static_cast<std::int32_t>(table.size()));
    char* out = contents.data() + 8;
    for (const auto& [code, record] : table) {
      std::memcpy(out, &record, sizeof record);
      out += sizeof record;
    }
  }
  sys::ReplaceFile(path, contents);
}

StockNameMap ParseStockNameReply(const char* body, int length) {
  StockNameMap table;
  const int count = wire::GetAt<std::int32_t>(body, length, 0);
  // For example, a length of 112 fits 3 records, so a count of 5 reads 3. A negative count, or a
  // body under 4 bytes, reads none.
  const int fits = length >= 4 ? (length - 4) / static_cast<int>(sizeof(StockNameRecord)) : 0;
  const int n = count < 0 ? 0 : (count < fits ? count : fits);
  for (int i = 0; i < n; ++i) {
    const StockNameRecord r = CleanRecord(body + 4 + i * static_cast<int>(sizeof(StockNameRecord)));
    const std::uint32_t code = StockCode(r.key);
    if (KeepsStockName(static_cast<int>(code), StockMarket(r.key))) table[code] = r;
  }
  return table;
}
