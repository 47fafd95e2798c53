/*
 * Implements CNetPack as one flat buffer: m_data holds the rows back to back, each m_nRowSize
 * bytes long, and cell (row, column) starts at row times row size plus the column's offset.
 * Columns are made only while row 0 is being defined. The first write at row equal to the row
 * count appends a zeroed row and moves to the adding state, after which new columns are refused.
 * Any getter moves the table to the reading state, where every setter fails. Save writes the
 * header, the descriptors and the rows; Load checks every announced size before copying and, on
 * success, leaves the table in the adding state.
 */
#include "comm/usage/CNetPack.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>
#include <new>

// The header words and descriptors are copied as raw host integers, so they are little-endian only
// on a little-endian host.
static_assert(std::endian::native == std::endian::little, "the table is written in host order");

namespace {

// Bits 6-31 of a descriptor hold the length.
constexpr std::uint32_t kMaxColumnLength = (1u << 26) - 1;

// memcpy avoids an unaligned read from the peer's bytes.
std::uint32_t ReadU32(const unsigned char* p) {
  std::uint32_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// The byte length a column of a fixed-size type must have; 0 for the variable ones.
std::uint32_t FixedLength(int type) {
  // Load uses this to refuse a fixed type with the wrong length, such as an Int32 column
  // announcing 8 bytes.
  switch (type) {
    case CNetPack::kTypeInt64: return 8;
    case CNetPack::kTypeInt32: return 4;
    case CNetPack::kTypeHeader: return sizeof(_tag_pag_NET_HEAD);
    default: return 0;
  }
}

}  // namespace

// Returns false so callers can return Fail(...) directly; the text stays until the next failure.
bool CNetPack::Fail(const char* text) {
  m_szError = text;
  return false;
}

void CNetPack::Clear() {
  m_nRows = 0;
  m_nRowSize = 0;
  m_columns.clear();
  m_offsets.clear();
  m_data.clear();
}

// Example: an Int32 and an Int64 column with 3 rows give 16 + 2 × 16 + 12 × 3 = 84 bytes.
std::size_t CNetPack::SavedSize() const {
  return kHeaderSize + kColumnSize * m_columns.size() +
         static_cast<std::size_t>(m_nRowSize) * static_cast<std::size_t>(m_nRows);
}

// Setters refuse to run unless the buffer covers every row, so the cell addresses they compute
// stay inside m_data.
bool CNetPack::RowDataComplete() const {
  return m_data.size() >= static_cast<std::size_t>(m_nRowSize) * static_cast<std::size_t>(m_nRows);
}

// A linear scan; when a loaded table repeats an id, the first column with it wins.
int CNetPack::ColumnOffset(std::uint32_t columnId, const ColumnDesc** desc) const {
  for (std::size_t i = 0; i < m_columns.size(); ++i) {
    if (m_columns[i].id == columnId) {
      *desc = &m_columns[i];
      return m_offsets[i];
    }
  }
  return -1;
}

bool CNetPack::SetCell(int row, std::uint32_t columnId, int type, std::uint32_t length, Cell& cell) {
  // A row equal to the row count is allowed: it is the append case below.
  if (row < 0 || row > m_nRows) return Fail("index error");
  if (m_nState == kStateReading) return Fail("use state error");

  const ColumnDesc* desc = nullptr;
  const int offset = ColumnOffset(columnId, &desc);
  if (offset < 0) {
    // Once rows are being added, the row layout is fixed.
    if (m_nState == kStateAdding) return Fail("adDate etntype error");
    if (row != 0) return Fail("index error");
    // A new column of the single row that is still being defined.
    if (length > kMaxColumnLength || length > static_cast<std::uint32_t>(INT_MAX - m_nRowSize))
      return Fail("memory error");
    try {
      // Reserving first means the push_backs below cannot throw after m_data has grown, so a
      // failure leaves the table unchanged.
      m_columns.reserve(m_columns.size() + 1);
      m_offsets.reserve(m_columns.size() + 1);
      m_data.resize(static_cast<std::size_t>(m_nRowSize) + length);
    } catch (const std::bad_alloc&) {
      return Fail("memory error");
    }
    // The type goes in bits 0-5 and the length in bits 6-31. An Int32 column gives 6 | (4 << 6) =
    // 262.
    m_columns.push_back(ColumnDesc{static_cast<std::uint32_t>(type) | (length << 6), 0, columnId, 0});
    m_offsets.push_back(m_nRowSize);
    m_nState = kStateDefining;
    // Cell pointers point into m_data and stay valid only until its next resize.
    cell.data = m_data.data() + m_nRowSize;
    cell.desc = &m_columns.back();
    m_nRowSize += static_cast<std::int32_t>(length);
    m_nRows = 1;
    return true;
  }

  if (desc->Type() != type) return Fail("Datatype error");
  // Appends a zeroed row. With a 12-byte row and 1 row, m_data grows to 24 bytes and the row count
  // becomes 2.
  if (row == m_nRows) {
    m_nState = kStateAdding;
    if (m_nRows == INT_MAX) return Fail("memory error");
    try {
      m_data.resize(static_cast<std::size_t>(m_nRowSize) * (static_cast<std::size_t>(m_nRows) + 1));
    } catch (const std::bad_alloc&) {
      return Fail("memory error");
    }
    ++m_nRows;
  }
  // Example: row 2 of a 12-byte row, at column offset 4, starts at byte 28.
  cell.data = m_data.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(m_nRowSize) + offset;
  cell.desc = desc;
  return true;
}

bool CNetPack::GetCell(int row, std::uint32_t columnId, Cell& cell) {
  // Set even when the lookup fails, so any getter call blocks later setters.
  m_nState = kStateReading;
  if (m_columns.empty() || row < 0 || row >= m_nRows) return Fail("index error");
  const ColumnDesc* desc = nullptr;
  const int offset = ColumnOffset(columnId, &desc);
  if (offset < 0) return Fail("no type error");
  cell.data = m_data.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(m_nRowSize) + offset;
  cell.desc = desc;
  return true;
}

bool CNetPack::CellAt(int row, std::size_t index, Cell& cell) {
  m_nState = kStateReading;
  if (m_columns.empty() || row < 0 || row >= m_nRows) return Fail("index error");
  if (index >= m_columns.size()) return Fail("no type error");
  // By position, without the id scan.
  cell.data = m_data.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(m_nRowSize) + m_offsets[index];
  cell.desc = &m_columns[index];
  return true;
}

bool CNetPack::SetBytes(int row, std::uint32_t columnId, std::string_view bytes) {
  if (!RowDataComplete()) return false;
  if (bytes.size() > kMaxBytesLength) return Fail("length too big");
  Cell cell;
  if (!SetCell(row, columnId, kTypeBytes, static_cast<std::uint32_t>(bytes.size()), cell)) return false;
  // An existing column keeps its length. Writing 15 bytes to a 10-byte column keeps the first 10;
  // writing 4 leaves the other 6 as they were.
  const std::size_t n = std::min<std::size_t>(cell.desc->Length(), bytes.size());
  if (n > 0) std::memcpy(cell.data, bytes.data(), n);
  return true;
}

bool CNetPack::SetInt32(int row, std::uint32_t columnId, std::int32_t value) {
  if (!RowDataComplete()) return false;
  Cell cell;
  if (!SetCell(row, columnId, kTypeInt32, sizeof value, cell)) return false;
  std::memcpy(cell.data, &value, sizeof value);
  return true;
}

bool CNetPack::SetInt64(int row, std::uint32_t columnId, std::int64_t value) {
  if (!RowDataComplete()) return false;
  Cell cell;
  if (!SetCell(row, columnId, kTypeInt64, sizeof value, cell)) return false;
  std::memcpy(cell.data, &value, sizeof value);
  return true;
}

bool CNetPack::SetHeader(int row, std::uint32_t columnId, const _tag_pag_NET_HEAD& header) {
  if (!RowDataComplete()) return false;
  Cell cell;
  if (!SetCell(row, columnId, kTypeHeader, sizeof header, cell)) return false;
  std::memcpy(cell.data, &header, sizeof header);
  return true;
}

bool CNetPack::SetPack(int row, std::uint32_t columnId, const CNetPack& pack) {
  if (!RowDataComplete()) return false;
  // Refused: the table would be serialised into itself while it is being written.
  if (&pack == this) return Fail("this error");
  std::string bytes;
  if (!pack.Save(bytes)) return Fail("pack getallpackdata error");
  if (bytes.size() > kMaxColumnLength) return Fail("length too big");
  // A nested table is read back by the column's length: one longer would be cut, one shorter
  // would be read with the rest of the cell behind it. Neither could be read back.
  const ColumnDesc* desc = nullptr;
  // Checked before SetCell, so a mismatch appends no row.
  if (ColumnOffset(columnId, &desc) >= 0 && desc->Type() == kTypePack) {
    if (desc->Length() < bytes.size()) return Fail("length too big");
    if (desc->Length() > bytes.size()) return Fail("length too small");
  }
  Cell cell;
  if (!SetCell(row, columnId, kTypePack, static_cast<std::uint32_t>(bytes.size()), cell)) return false;
  std::memcpy(cell.data, bytes.data(), bytes.size());
  return true;
}

bool CNetPack::GetHeader(int row, std::uint32_t columnId, _tag_pag_NET_HEAD& header) {
  Cell cell;
  if (!GetCell(row, columnId, cell)) return false;
  if (cell.desc->Type() != kTypeHeader) return Fail("type does not match");
  std::memcpy(&header, cell.data, sizeof header);
  return true;
}

bool CNetPack::LoadFromCell(const Cell& cell, CNetPack& pack) {
  if (cell.desc->Type() != kTypePack) return Fail("type does not match");
  // The nested table is parsed from exactly the column's length.
  return pack.Load(cell.data, cell.desc->Length());
}

bool CNetPack::GetPack(int row, std::uint32_t columnId, CNetPack& pack) {
  if (&pack == this) return Fail("this error");
  Cell cell;
  return GetCell(row, columnId, cell) && LoadFromCell(cell, pack);
}

bool CNetPack::GetPackAt(int row, std::size_t columnIndex, CNetPack& pack) {
  if (&pack == this) return Fail("this error");
  Cell cell;
  return CellAt(row, columnIndex, cell) && LoadFromCell(cell, pack);
}

bool CNetPack::Save(std::string& out) const {
  const std::size_t rowBytes = static_cast<std::size_t>(m_nRowSize) * static_cast<std::size_t>(m_nRows);
  if (m_data.size() < rowBytes) return false;
  try {
    // The output is sized and zero-filled first, then overwritten in place.
    out.assign(SavedSize(), '\0');
  } catch (const std::bad_alloc&) {
    return false;
  }
  const std::uint32_t head[4] = {static_cast<std::uint32_t>(m_nRowSize), static_cast<std::uint32_t>(m_nRows),
                                 static_cast<std::uint32_t>(m_columns.size()), 0};
  char* p = out.data();
  std::memcpy(p, head, sizeof head);
  p += sizeof head;
  if (!m_columns.empty()) std::memcpy(p, m_columns.data(), kColumnSize * m_columns.size());
  p += kColumnSize * m_columns.size();
  if (rowBytes > 0) std::memcpy(p, m_data.data(), rowBytes);
  return true;
}

bool CNetPack::Load(const void* bytes, std::size_t length) {
  Clear();
  m_nState = kStateReading;
  // Clear runs first, so every failing path leaves an empty table.
  if (length < kHeaderSize || bytes == nullptr) return Fail("load length short");

  // Every size the peer announces is checked in 64 bits before anything is read behind it.
  const auto* p = static_cast<const unsigned char*>(bytes);
  const std::uint64_t rowSize = ReadU32(p);
  const std::uint64_t rows = ReadU32(p + 4);
  const std::uint64_t count = ReadU32(p + 8);
  const std::uint64_t available = length - kHeaderSize;
  // Dividing avoids overflowing count × 16, and two 32-bit values cannot overflow in 64 bits.
  // Example: 40 bytes with 1 column, row size 4 and 2 rows leaves 24 − 16 = 8 = 4 × 2.
  if (count > available / kColumnSize || rowSize * rows != available - kColumnSize * count || rowSize > INT_MAX ||
      rows > INT_MAX)
    return Fail("load length error");

  // Parsed into locals; the members are set only after every check passes.
  std::vector<ColumnDesc> columns;
  try {
    columns.resize(count);
  } catch (const std::bad_alloc&) {
    return Fail("memory error");
  }
  if (count > 0) std::memcpy(columns.data(), p + kHeaderSize, kColumnSize * count);
  std::vector<std::int32_t> offsets;
  try {
    offsets.resize(count);
  } catch (const std::bad_alloc&) {
    return Fail("memory error");
  }
  std::uint64_t sum = 0;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const int type = columns[i].Type();
    const std::uint32_t fixed = FixedLength(type);
    // Codes above 8 are refused, and a fixed type must have its exact length.
    if (type > kMaxType || (fixed != 0 && columns[i].Length() != fixed)) return Fail("data type error");
    // The clamp keeps the cast defined. A running sum past INT_MAX cannot equal a row size of at
    // most INT_MAX, so the check after the loop refuses it.
    offsets[i] = static_cast<std::int32_t>(std::min<std::uint64_t>(sum, INT_MAX));
    sum += columns[i].Length();
  }
  // The column lengths must add up to exactly the announced row size.
  if (sum != rowSize) return Fail("load length error");

  try {
    m_data.assign(reinterpret_cast<const char*>(p) + kHeaderSize + kColumnSize * count, rowSize * rows);
  } catch (const std::bad_alloc&) {
    return Fail("memory error");
  }
  m_columns = std::move(columns);
  m_offsets = std::move(offsets);
  m_nRowSize = static_cast<std::int32_t>(rowSize);
  m_nRows = static_cast<std::int32_t>(rows);
  // A loaded table can take new rows but not new columns.
  m_nState = kStateAdding;
  return true;
}
