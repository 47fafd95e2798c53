// libFuzzer target for CNetPack::Load, the first thing that touches a usage-event server's bytes.
// Any input either fails and leaves an empty table, or gives a table that saves back to the same
// bytes, whose cells can all be read, and that takes a new row within its bounds.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "comm/usage/CNetPack.h"
#include "fuzz/FuzzSupport.h"

namespace {

using fuzz::Check;

// Reads every cell of the first rows the way the session reads envelopes and batches.
void ReadCells(CNetPack& pack) {
  const int rows = std::min(pack.RowCount(), 4);
  const std::size_t columns = pack.Columns().size();
  for (int row = 0; row < rows; ++row) {
    for (std::size_t i = 0; i < columns; ++i) {
      const ColumnDesc column = pack.Columns()[i];
      CNetPack nested;
      if (pack.GetPackAt(row, i, nested)) {
        std::string saved;
        Check(nested.Save(saved) && saved.size() == column.Length());
      }
      _tag_pag_NET_HEAD head;
      pack.GetHeader(row, column.id, head);
    }
  }
}

// Appends one row with a value in each column of a written type; the result must load again.
void AppendRow(CNetPack& pack) {
  const int row = pack.RowCount();
  if (pack.Columns().empty() || static_cast<std::size_t>(pack.RowSize()) * (row + 1u) > (1u << 20)) return;
  for (const ColumnDesc& column : pack.Columns()) {
    switch (column.Type()) {
      case CNetPack::kTypeBytes: pack.SetBytes(row, column.id, "xyz"); break;
      case CNetPack::kTypeInt32: pack.SetInt32(row, column.id, 1); break;
      case CNetPack::kTypeInt64: pack.SetInt64(row, column.id, 2); break;
      case CNetPack::kTypeHeader: pack.SetHeader(row, column.id, _tag_pag_NET_HEAD{}); break;
      case CNetPack::kTypePack: pack.SetPack(row, column.id, CNetPack()); break;
      default: break;
    }
  }
  std::string saved;
  Check(pack.Save(saved) && saved.size() == pack.SavedSize());
  CNetPack again;
  Check(again.Load(saved));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CNetPack pack;
  if (!pack.Load(data, size)) {
    Check(pack.Columns().empty() && pack.RowCount() == 0 && pack.RowSize() == 0 && !pack.GetError().empty());
    return 0;
  }
  // The same bytes again, but for header word 12, which is not read and written as 0.
  std::string saved;
  Check(pack.Save(saved) && saved.size() == size);
  std::string expected(reinterpret_cast<const char*>(data), size);
  std::memset(expected.data() + 12, 0, 4);
  Check(saved == expected);

  CNetPack grown;
  Check(grown.Load(data, size));
  AppendRow(grown);

  ReadCells(pack);
  return 0;
}
