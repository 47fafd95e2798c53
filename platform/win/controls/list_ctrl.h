// Report list (CListCtrl) with its header (CHeaderCtrl): columns with widths and alignment, rows
// of GBK cell texts, fixed row heights (asked of the owner with WM_MEASUREITEM when owner-drawn),
// rows drawn by the owner (WM_DRAWITEM, reflected to the list) or by the list, a vertical scroll
// bar when the rows overflow and a horizontal one when the columns do (the header scrolls with
// the cells), hit tests, NM_CLICK / NM_DBLCLK to the parent (reflected to the list first), the
// keyboard of a report list (LVN_KEYDOWN; LVN_ITEMCHANGED for what the user changes), and redraw
// switched off while filling (SetRedraw). An owner-data list (LVS_OWNERDATA) holds only a row
// count and the rows' states; it asks its owner for a text when it needs one (LVN_GETDISPINFO).
#pragma once

#include <string>

#include "platform/win/notify.h"
#include "platform/win/wnd.h"

// List styles.
constexpr DWORD LVS_REPORT = 0x0001;
constexpr DWORD LVS_SINGLESEL = 0x0004;
constexpr DWORD LVS_SHOWSELALWAYS = 0x0008;
constexpr DWORD LVS_OWNERDRAWFIXED = 0x0400;
constexpr DWORD LVS_OWNERDATA = 0x1000;
constexpr DWORD LVS_NOCOLUMNHEADER = 0x4000;
constexpr DWORD LVS_EX_GRIDLINES = 0x0001;
constexpr DWORD LVS_EX_CHECKBOXES = 0x0004;
constexpr DWORD LVS_EX_FULLROWSELECT = 0x0020;
// Column alignment.
constexpr int LVCFMT_LEFT = 0;
constexpr int LVCFMT_RIGHT = 1;
constexpr int LVCFMT_CENTER = 2;
// GetItemRect / GetSubItemRect parts.
constexpr int LVIR_BOUNDS = 0;
constexpr int LVIR_ICON = 1;
constexpr int LVIR_LABEL = 2;
// Hit test results.
constexpr UINT LVHT_NOWHERE = 0x0001;
constexpr UINT LVHT_ONITEMLABEL = 0x0004;
constexpr UINT LVHT_ONITEM = 0x000E;
constexpr UINT LVHT_ABOVE = 0x0008;
constexpr UINT LVHT_BELOW = 0x0010;
// Item states. The state image (bits 12-15) holds the check box: 1 unchecked, 2 checked.
constexpr UINT LVIS_FOCUSED = 0x0001;
constexpr UINT LVIS_SELECTED = 0x0002;
constexpr UINT LVIS_STATEIMAGEMASK = 0xF000;
constexpr UINT INDEXTOSTATEIMAGEMASK(UINT index) { return index << 12; }
constexpr UINT LVIF_STATE = 0x0008;
// List notifications.
constexpr int LVN_ITEMCHANGED = -101;
constexpr int LVN_KEYDOWN = -155;
constexpr int LVN_GETDISPINFO = -150;
constexpr UINT LVIF_TEXT = 0x0001;
// Owner-draw type of a list.
constexpr UINT ODT_LISTVIEW = 102;
// Header layout request: the header answers where it goes and takes its height off the area.
constexpr UINT HDM_LAYOUT = 0x1205;
constexpr UINT WM_SETREDRAW = 0x000B;

struct HDLAYOUT {
  RECT* prc = nullptr;         // in: the list's client area; out: what is left under the header
  WINDOWPOS* pwpos = nullptr;  // out: the header's place
};

struct LVHITTESTINFO {
  POINT pt{};
  UINT flags = 0;
  int iItem = -1;
  int iSubItem = -1;
};

// NM_CLICK and NM_DBLCLK of a list.
struct NMITEMACTIVATE {
  NMHDR hdr;
  int iItem = -1;
  int iSubItem = -1;
  UINT uNewState = 0;
  UINT uOldState = 0;
  UINT uChanged = 0;
  POINT ptAction{};
  LPARAM lParam = 0;
  UINT uKeyFlags = 0;
};
using LPNMITEMACTIVATE = NMITEMACTIVATE*;

// LVN_ITEMCHANGED.
struct NMLISTVIEW {
  NMHDR hdr;
  int iItem = -1;
  int iSubItem = 0;
  UINT uNewState = 0;
  UINT uOldState = 0;
  UINT uChanged = 0;
  POINT ptAction{};
  LPARAM lParam = 0;
};
using LPNMLISTVIEW = NMLISTVIEW*;

// LVN_GETDISPINFO of an owner-data list: the owner copies the text into pszText (cchTextMax
// bytes) or points pszText at a text of its own, which must live until the notification returns.
struct LVITEM {
  UINT mask = 0;
  int iItem = -1;
  int iSubItem = 0;
  UINT state = 0;
  UINT stateMask = 0;
  LPSTR pszText = nullptr;
  int cchTextMax = 0;
  int iImage = 0;
  LPARAM lParam = 0;
};
struct NMLVDISPINFO {
  NMHDR hdr;
  LVITEM item;
};

// LVN_KEYDOWN: sent before the list acts on the key.
struct NMLVKEYDOWN {
  NMHDR hdr;
  WORD wVKey = 0;
  UINT flags = 0;
};

class CHeaderCtrl : public CWnd {
 public:
  static constexpr int kDefaultHeight = 24;
  using CWnd::Create;  // the window-class form stays callable beside this one
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  int GetItemCount() const;
  BOOL GetItemRect(int index, LPRECT rect) const;
  std::string GetItemText(int index) const;  // GBK
  int GetItemWidth(int index) const;
  int GetItemFormat(int index) const;
  // Layout: see HDM_LAYOUT.
  BOOL Layout(HDLAYOUT* layout);

 protected:
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  friend class CListCtrl;
};

class CListCtrl : public CWnd {
 public:
  static constexpr int kScrollBarWidth = 17;  // both bars: the vertical one's width, the horizontal one's height
  // What an arrow of the horizontal bar, Left / Right and a third of a wheel notch scroll, in pixels.
  static constexpr int kScrollLine = 10;
  CListCtrl();
  ~CListCtrl() override;
  using CWnd::Create;  // the window-class form stays callable beside this one
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

  DWORD GetExtendedStyle() const;
  DWORD SetExtendedStyle(DWORD exStyle);  // returns the former one
  CHeaderCtrl* GetHeaderCtrl() const;

  // Columns.
  int InsertColumn(int index, LPCSTR heading, int format = LVCFMT_LEFT, int width = -1, int subItem = -1);
  BOOL DeleteColumn(int index);
  int GetColumnWidth(int index) const;
  BOOL SetColumnWidth(int index, int width);
  int GetColumnCount() const;

  // Rows.
  int InsertItem(int index, LPCSTR text);  // the row's index, -1 on failure
  BOOL DeleteItem(int index);
  BOOL DeleteAllItems();
  int GetItemCount() const;
  // Owner data: `count` rows, the states of the first ones kept (no texts are stored: SetItemText
  // fails, GetItemText asks the owner).
  BOOL SetItemCountEx(int count);
  BOOL SetItemText(int item, int subItem, LPCSTR text);
  std::string GetItemText(int item, int subItem) const;
  int GetItemText(int item, int subItem, LPSTR buffer, int length) const;
  BOOL SetItemData(int item, UINT_PTR data);
  UINT_PTR GetItemData(int item) const;
  BOOL SetItemState(int item, UINT state, UINT mask);
  UINT GetItemState(int item, UINT mask) const;
  int GetNextSelected(int after) const;  // the next selected row after `after` (-1: from the top)
  // The check box of a row (its state image), as LVS_EX_CHECKBOXES shows it and Space toggles it.
  BOOL GetCheck(int item) const;
  BOOL SetCheck(int item, BOOL check = TRUE);

  // Geometry, in client coordinates with the horizontal scroll applied (a row scrolled left by
  // 100 pixels starts at x = -100), as the owner gets it in DRAWITEMSTRUCT.rcItem.
  BOOL GetItemRect(int item, LPRECT rect, UINT code) const;
  BOOL GetSubItemRect(int item, int subItem, int code, CRect& rect) const;
  int GetRowHeight() const;
  int GetHeaderHeight() const;
  int GetTopIndex() const;
  int GetCountPerPage() const;  // whole rows that fit under the header
  BOOL EnsureVisible(int item, BOOL partialOk);
  BOOL Scroll(CSize size);  // cx in pixels; cy in pixels, rounded to rows
  // SB_HORZ: pixels scrolled to the left; SB_VERT: the top row.
  int GetScrollPos(int bar) const;
  bool HasScrollBar() const;       // the vertical one
  CRect GetScrollBarRect() const;  // empty without a scroll bar
  CRect GetScrollThumbRect() const;
  // The horizontal bar along the bottom, under the rows and left of the vertical bar: shown when
  // the columns are wider than the rows' area.
  bool HasHorzScrollBar() const;
  CRect GetHorzScrollBarRect() const;
  CRect GetHorzScrollThumbRect() const;
  int HitTest(CPoint point, UINT* flags = nullptr) const;
  int SubItemHitTest(LVHITTESTINFO* info) const;

  // Painting.
  BOOL RedrawItems(int first, int last);
  void SetRedraw(BOOL redraw = TRUE);
  bool IsRedrawOn() const;

 protected:
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  // The list's own notifications coming back from its parent (ON_NOTIFY_REFLECT); TRUE when handled.
  virtual BOOL OnReflectedNotify(NMHDR* /*hdr*/, LRESULT* /*result*/) { return FALSE; }

 private:
  struct State;
  State& St() const;
  void MeasureRows();
  void LayOutHeader();
  void Changed();  // repaint unless redraw is off
  void Notify(int code, CPoint point);
  void PaintRows();
  void OnButton(UINT message, CPoint point);
  bool OnScrollBarPress(CPoint point);
  void OnThumbDrag(CPoint point);
  void OnKey(UINT key);
  void ClampScroll();  // both scroll positions back within range
  void PlaceHeader();
  void ScrollHorz(int dx);
  int TotalColumnWidth() const;
  int MostLeft() const;
  struct Bars;
  Bars ScrollBars() const;
  // A change the user made: the state is set, the row repainted and the parent told.
  void ChangeState(int item, UINT state, UINT mask);
  // Selects and focuses `item` alone (scrolled into view when `show`), as a click or a key does.
  void SelectOnly(int item, bool show);
  int FocusedRow() const;
};
