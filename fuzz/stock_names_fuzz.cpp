// libFuzzer target for stockname.data, the cached stock-name table: any file is read without
// reading past it, every name ends within its field, and a table of more than 1000 names written
// back reads again the same.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "comm/trading/StockNameRecord.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > (1u << 20)) return 0;
  const std::string path = fuzz::ScratchFolder() + "/stockname.data";
  fuzz::WriteFile(path, std::string(reinterpret_cast<const char*>(data), size));
  const StockNameFile file = ReadStockNameFile(path);
  fuzz::Check(file.opened, "the file opens");
  fuzz::Check(file.records.size() <= (size < 8 ? 0 : (size - 8) / sizeof(StockNameRecord)),
              "no more records than the file holds");
  for (const auto& [code, record] : file.records) {
    fuzz::Check(code == StockCode(record.key), "a record keyed by its code");
    fuzz::Check(std::memchr(record.name, 0, sizeof record.name) != nullptr, "a name ends within its field");
  }
  // The writer keeps only a table big enough to trust; a smaller one leaves an empty file.
  const std::string again = fuzz::ScratchFolder() + "/stockname-again.data";
  WriteStockNameFile(again, file.date, file.records);
  const StockNameFile read = ReadStockNameFile(again);
  if (file.records.size() > static_cast<std::size_t>(kStockNameFreshCount)) {
    fuzz::Check(read.date == file.date && read.count == static_cast<int>(file.records.size()), "the head as written");
    fuzz::Check(read.records.size() == file.records.size(), "every record reads back");
    for (const auto& [code, record] : file.records)
      fuzz::Check(std::memcmp(&read.records.at(code), &record, sizeof record) == 0, "the same record");
  } else {
    fuzz::Check(read.records.empty(), "a small table is not kept");
  }
  return 0;
}
