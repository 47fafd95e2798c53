// Self-describing typed table: numbered columns of fixed type and byte length, fixed-size rows.
// Every usage-event message and the installer's report is one of these, serialised.
//
// Serialised form, little-endian, packed:
//   u32 row size, u32 row count, u32 column count n, u32 0,
//   n ColumnDesc of 16 bytes, then row count x row size bytes of rows (cells in column order).
//
// Operations report success as a bool; a failure leaves an English text in the table
// (GetError), which a later success does not clear.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "comm/protocol/WireHeaders.h"

struct ColumnDesc {
  std::uint32_t typeAndLength;  // bits 0-5 type code, bits 6-31 byte length
  std::uint32_t reserved;
  std::uint32_t id;
  std::uint32_t zero;

  int Type() const { return static_cast<int>(typeAndLength & 0x3F); }
  std::uint32_t Length() const { return typeAndLength >> 6; }
};
static_assert(sizeof(ColumnDesc) == 16);

class CNetPack {
 public:
  // Type codes of a column. Codes 3, 5 and 7 are accepted by Load but written by nothing.
  static constexpr int kTypePack = 1;
  static constexpr int kTypeBytes = 2;
  static constexpr int kTypeInt64 = 4;
  static constexpr int kTypeInt32 = 6;
  static constexpr int kTypeHeader = 8;
  static constexpr int kMaxType = 8;

  static constexpr std::uint32_t kMaxBytesLength = 60000000;
  static constexpr std::size_t kHeaderSize = 16;
  static constexpr std::size_t kColumnSize = 16;

  // States: 0 new, 1 defining columns (row 0), 2 adding rows (or loaded), 3 read from.
  static constexpr int kStateNew = 0;
  static constexpr int kStateDefining = 1;
  static constexpr int kStateAdding = 2;
  static constexpr int kStateReading = 3;

  // Setters: locate or create the cell (row, column id) and write the value.
  bool SetBytes(int row, std::uint32_t columnId, std::string_view bytes);
  bool SetInt32(int row, std::uint32_t columnId, std::int32_t value);
  bool SetInt64(int row, std::uint32_t columnId, std::int64_t value);
  bool SetHeader(int row, std::uint32_t columnId, const _tag_pag_NET_HEAD& header);
  // Stores `pack` serialised; when the column already exists the serialised table must have the
  // column's length exactly (it is read back by that length).
  bool SetPack(int row, std::uint32_t columnId, const CNetPack& pack);

  // Getters: the cell must exist and be of the getter's type.
  bool GetHeader(int row, std::uint32_t columnId, _tag_pag_NET_HEAD& header);
  bool GetPack(int row, std::uint32_t columnId, CNetPack& pack);
  // GetPack by the column's position (0-based, in creation order): a walk over every column of
  // a large table stays linear.
  bool GetPackAt(int row, std::size_t columnIndex, CNetPack& pack);

  // Serialises the whole table into `out` (replacing its contents).
  bool Save(std::string& out) const;
  // Replaces the table with a serialised one; on failure the table is left empty.
  bool Load(const void* bytes, std::size_t length);
  bool Load(std::string_view bytes) { return Load(bytes.data(), bytes.size()); }

  const std::string& GetError() const { return m_szError; }
  int RowCount() const { return m_nRows; }
  int RowSize() const { return m_nRowSize; }
  int State() const { return m_nState; }
  const std::vector<ColumnDesc>& Columns() const { return m_columns; }
  // Size of the serialised form.
  std::size_t SavedSize() const;

 private:
  struct Cell {
    char* data = nullptr;
    const ColumnDesc* desc = nullptr;
  };

  // Offset of the column within a row, or -1 when the table has no such column.
  int ColumnOffset(std::uint32_t columnId, const ColumnDesc** desc) const;
  bool SetCell(int row, std::uint32_t columnId, int type, std::uint32_t length, Cell& cell);
  bool GetCell(int row, std::uint32_t columnId, Cell& cell);
  bool CellAt(int row, std::size_t index, Cell& cell);
  bool LoadFromCell(const Cell& cell, CNetPack& pack);
  bool RowDataComplete() const;
  bool Fail(const char* text);
  void Clear();

  std::int32_t m_nRows = 0;
  std::int32_t m_nRowSize = 0;
  std::int32_t m_nState = kStateNew;
  std::vector<ColumnDesc> m_columns;
  std::vector<std::int32_t> m_offsets;  // offset of each column within a row
  std::string m_szError;
  std::string m_data;
};
