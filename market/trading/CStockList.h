// The owner-drawn list of every trading page: a flat dark 35-pixel header, 35-pixel rows in two
// alternating greys, optional check boxes in the first column and a text colour for every cell.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/win/controls/list_ctrl.h"
#include "ui/SkinNames.h"

class CStockListHeader : public CHeaderCtrl {
 public:
  static constexpr int kHeight = 35;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
};

// One row as a page fills it: the cell texts (GBK) and their colours, column by column.
struct StockListRow {
  std::vector<std::string> cells;
  std::vector<COLORREF> colours;
};

// Builds the row of an index in [0, count) of a fill.
using StockListRowMaker = std::function<StockListRow(int row)>;

// An owner-data list: a fill hands over the row count and a maker, and a row's texts and colours
// are built only when it is drawn or read, so a fill costs the same for ten rows or a million.
class CStockList : public CListCtrl {
 public:
  static constexpr COLORREF kEvenRow = palette::pageGrey;
  static constexpr COLORREF kOddRow = palette::listHeaderGrey;
  static constexpr int kCheckSize = 15;

  CStockList();
  ~CStockList() override;
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  // Report style, owner-drawn fixed rows of 35 pixels, the custom header, no client edge.
  void ApplyListStyle();

  // Replaces every row with `count` rows made by `make` when shown or read; every row starts unchecked.
  void Fill(int count, StockListRowMaker make);
  // The same with rows already built (copied).
  void Fill(const std::vector<StockListRow>& rows);
  // The same with a row per record, made by `makeRow(record)` from the list's own copy of them.
  template <class Record, class MakeRow>
  void FillRecords(std::vector<Record> records, MakeRow makeRow) {
    const int count = static_cast<int>(records.size());
    auto held = std::make_shared<const std::vector<Record>>(std::move(records));
    Fill(count, [held, makeRow = std::move(makeRow)](int row) { return makeRow((*held)[static_cast<size_t>(row)]); });
  }
  // Removes every row (and their flags and colours).
  void Clear();
  // Replaces the columns: (caption, width), centred.
  void SetColumns(const std::vector<std::pair<const char*, int>>& columns);

  int GetCheck(int row) const;
  void SetCheck(int row, int flag);
  // The colour of a cell: as set, else as its row was made, else the default text colour.
  COLORREF CellColour(int row, int column) const;
  void SetCellColour(int row, int column, COLORREF colour);

  std::map<int, int> m_checks;  // row -> flag
  int m_nRowHeight = 30;

 protected:
  void DrawItem(LPDRAWITEMSTRUCT dis) override;
  void MeasureItem(LPMEASUREITEMSTRUCT mis) override;
  BOOL OnReflectedNotify(NMHDR* hdr, LRESULT* result) override;
  BOOL OnEraseBkgnd(CDC* dc) override;

 private:
  static constexpr int kMaxColumns = 100;  // columns a colour may be set for
  // The row made last: a paint or a run of reads of one row makes it once.
  const StockListRow& RowAt(int row) const;
  StockListRowMaker m_make;
  mutable int m_madeIndex = -1;
  mutable StockListRow m_made;
  std::map<std::pair<int, int>, COLORREF> m_setColours;  // (row, column) -> colour
  CStockListHeader m_header;
};
