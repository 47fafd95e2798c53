// The owner-drawn list of every trading page: a flat dark 35-pixel header, 35-pixel rows in two
// alternating greys, optional check boxes in the first column and a text colour for every cell.
#pragma once

#include <map>
#include <string>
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

  // Replaces every row with `rows`, redraw off while filling; every row starts unchecked.
  void Fill(const std::vector<StockListRow>& rows);
  // Removes every row (and their flags and colours).
  void Clear();
  // Replaces the columns: (caption, width), centred.
  void SetColumns(const std::vector<std::pair<const char*, int>>& columns);

  int GetCheck(int row) const;
  void SetCheck(int row, int flag);
  // The colour of a cell: as stored, or the default text colour. The store grows with the rows.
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
  static constexpr int kColourStride = 100;  // columns per row in the colour store
  std::vector<COLORREF> m_colours;           // row-major, kColourStride a row
  CStockListHeader m_header;
};
