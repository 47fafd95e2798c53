/*
 * Draws and feeds the owner-data list used by the trading pages, and its fixed-height header. No
 * row is stored as a list item: a fill keeps a count and a maker, and both the control's text
 * requests and DrawItem read rows through RowAt, which caches only the last row made. Check flags
 * and set colours live in maps keyed by row index, and Clear, which every fill runs, empties them
 * along with the maker. ApplyListStyle needs the window created, and sets the row height that
 * MeasureItem reports.
 */
#include "market/trading/CStockList.h"

#include <algorithm>

#include "market/trading/TradingLook.h"
#include "platform/win/gdi/CDC.h"
#include "platform/win/gdi/gdi.h"

// -- header -------------------------------------------------------------------------------------

LRESULT CStockListHeader::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Lets the header compute its layout, then forces its height to kHeight and starts the rows just
  // below it; e.g. a header at y 0 gives the rows a top of 35. A failed layout, or one with a
  // missing pointer, is passed back unchanged.
  if (message == HDM_LAYOUT) {
    const LRESULT r = CHeaderCtrl::WindowProc(message, wParam, lParam);
    auto* layout = reinterpret_cast<HDLAYOUT*>(lParam);
    if (r && layout && layout->prc && layout->pwpos) {
      layout->pwpos->cy = kHeight;
      layout->prc->top = layout->pwpos->y + kHeight;
    }
    return r;
  }
  return CHeaderCtrl::WindowProc(message, wParam, lParam);
}

void CStockListHeader::OnPaint() {
  CPaintDC dc(m_hWnd);
  const StockListStyle& s = StockListLook();
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, s.headerBack);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(s.headerText);
  CFont* old = dc.SelectObject(const_cast<CFont*>(s.font));
  for (int i = 0; i < GetItemCount(); ++i) {
    CRect item;
    GetItemRect(i, &item);
    dc.DrawText(GetItemText(i), &item, DT_CENTER | DT_SINGLELINE | DT_VCENTER);
  }
  if (old) dc.SelectObject(old);
}

// -- list ---------------------------------------------------------------------------------------

CStockList::CStockList() = default;
CStockList::~CStockList() {
  if (m_hWnd) DestroyWindow();
}

BOOL CStockList::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  // Owner-data mode is added to any style given, since rows come only from the maker; the built-in
  // header is then subclassed so CStockListHeader sizes and paints it.
  if (!CListCtrl::Create(style | LVS_OWNERDATA, rect, parent, id)) return FALSE;
  if (CHeaderCtrl* h = GetHeaderCtrl()) m_header.SubclassWindow(h->m_hWnd);
  return TRUE;
}

void CStockList::ApplyListStyle() {
  ModifyStyle(0, LVS_REPORT | LVS_OWNERDRAWFIXED | WS_CLIPCHILDREN);
  ModifyStyleEx(WS_EX_CLIENTEDGE, 0);
  // Set before the message below, which makes the list measure its rows again.
  m_nRowHeight = 35;
  // Makes the list ask for the row height again and lay its header out anew.
  CRect r;
  GetWindowRect(&r);
  if (CWnd* parent = GetParent()) parent->ScreenToClient(&r);
  WINDOWPOS pos;
  pos.hwnd = m_hWnd;
  pos.x = r.left;
  pos.y = r.top;
  pos.cx = r.Width();
  pos.cy = r.Height();
  pos.flags = SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER;
  SendMessage(WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
}

void CStockList::MeasureItem(LPMEASUREITEMSTRUCT mis) {
  if (mis) mis->itemHeight = static_cast<UINT>(m_nRowHeight);
}

BOOL CStockList::OnReflectedNotify(NMHDR* hdr, LRESULT* result) {
  // The text pointer handed back points into the cached row, so it stays valid only until RowAt
  // makes another row; a column beyond the row's cells gets an empty string.
  if (hdr->code == LVN_GETDISPINFO) {
    auto* info = reinterpret_cast<NMLVDISPINFO*>(hdr);
    if (info->item.mask & LVIF_TEXT) {
      const std::vector<std::string>& cells = RowAt(info->item.iItem).cells;
      const auto c = static_cast<size_t>(info->item.iSubItem);
      info->item.pszText = const_cast<char*>(info->item.iSubItem >= 0 && c < cells.size() ? cells[c].c_str() : "");
    }
    if (result) *result = 0;
    return TRUE;
  }
  if (hdr->code != NM_CLICK) return FALSE;
  const auto* nm = reinterpret_cast<NMITEMACTIVATE*>(hdr);
  // A click on the first column toggles that row's flag (an absent flag counts as 0, so the first
  // click sets 1) and repaints only that row.
  if (nm->iItem >= 0 && nm->iSubItem == 0) {
    m_checks[nm->iItem] = m_checks[nm->iItem] ? 0 : 1;
    RedrawItems(nm->iItem, nm->iItem);
  }
  if (result) *result = 0;
  return TRUE;
}

BOOL CStockList::OnEraseBkgnd(CDC* dc) {
  if (!dc) return TRUE;
  CRect client;
  GetClientRect(&client);
  dc->FillSolidRect(&client, kEvenRow);
  return TRUE;
}

int CStockList::GetCheck(int row) const {
  const auto it = m_checks.find(row);
  return it == m_checks.end() ? 0 : it->second;
}

void CStockList::SetCheck(int row, int flag) {
  m_checks[row] = flag;
  RedrawItems(row, row);
}

// An index outside [0, GetItemCount()) or a missing maker yields an empty row, which still
// replaces the cache.
const StockListRow& CStockList::RowAt(int row) const {
  if (row != m_madeIndex) {
    m_made = row >= 0 && row < GetItemCount() && m_make ? m_make(row) : StockListRow{};
    m_madeIndex = row;
  }
  return m_made;
}

// E.g. a row made with two colours and no set colour, asked for column 3, gets the style's text
// colour.
COLORREF CStockList::CellColour(int row, int column) const {
  if (row < 0 || column < 0 || column >= kMaxColumns) return StockListLook().text;
  if (const auto set = m_setColours.find({row, column}); set != m_setColours.end()) return set->second;
  const std::vector<COLORREF>& colours = RowAt(row).colours;
  return static_cast<size_t>(column) < colours.size() ? colours[static_cast<size_t>(column)] : StockListLook().text;
}

void CStockList::SetCellColour(int row, int column, COLORREF colour) {
  // Set colours are keyed by index and dropped by Clear, so a page sets them again after each
  // fill.
  if (row < 0 || column < 0 || column >= kMaxColumns) return;
  m_setColours[{row, column}] = colour;
}

void CStockList::Clear() {
  DeleteAllItems();
  m_checks.clear();
  m_setColours.clear();
  m_make = nullptr;
  // Forgetting the cached index keeps a later fill from showing this fill's row at the same index.
  m_madeIndex = -1;
  m_made = StockListRow{};
}

void CStockList::SetColumns(const std::vector<std::pair<const char*, int>>& columns) {
  SetRedraw(FALSE);
  while (GetColumnCount() > 0) DeleteColumn(0);
  for (size_t i = 0; i < columns.size(); ++i)
    InsertColumn(static_cast<int>(i), columns[i].first, LVCFMT_CENTER, columns[i].second);
  SetRedraw(TRUE);
  if (CHeaderCtrl* h = GetHeaderCtrl()) h->Invalidate();
}

void CStockList::Fill(int count, StockListRowMaker make) {
  SetRedraw(FALSE);
  Clear();
  m_make = std::move(make);
  SetItemCountEx(std::max(0, count));
  SetRedraw(TRUE);
  Invalidate();
}

void CStockList::Fill(const std::vector<StockListRow>& rows) {
  // The maker captures a shared copy, so the rows outlive the caller's vector.
  auto held = std::make_shared<const std::vector<StockListRow>>(rows);
  Fill(static_cast<int>(rows.size()), [held](int row) { return (*held)[static_cast<size_t>(row)]; });
}

void CStockList::DrawItem(LPDRAWITEMSTRUCT dis) {
  CDC* dc = dis ? CDC::FromHandle(dis->hDC) : nullptr;
  if (!dc) return;
  const StockListStyle& s = StockListLook();
  const int row = static_cast<int>(dis->itemID);
  dc->SetTextColor(s.text);
  dc->SetBkMode(TRANSPARENT);
  CFont* old = dc->SelectObject(const_cast<CFont*>(s.font));
  CRect item(dis->rcItem);
  dc->FillSolidRect(&item, row % 2 ? kOddRow : kEvenRow);
  if (GetExtendedStyle() & LVS_EX_CHECKBOXES) {
    CRect label;
    GetSubItemRect(row, 0, LVIR_LABEL, label);
    // Centres the square in the label; e.g. a label 60 by 35 at the origin puts the box at (22,
    // 10) to (37, 25).
    CRect box(label.left + (label.Width() - kCheckSize) / 2, label.top + (label.Height() - kCheckSize) / 2, 0, 0);
    box.right = box.left + kCheckSize;
    box.bottom = box.top + kCheckSize;
    dc->DrawFrameControl(&box, DFC_BUTTON,
                         DFCS_BUTTONCHECK | DFCS_ADJUSTRECT | DFCS_MONO | (GetCheck(row) ? DFCS_CHECKED : 0));
  }
  const int columns = GetColumnCount();
  const StockListRow& made = RowAt(row);
  // Only as many cells are drawn as both the columns and the made row hold; empty texts are
  // skipped.
  for (int c = 0; c < columns && static_cast<size_t>(c) < made.cells.size(); ++c) {
    const std::string& text = made.cells[static_cast<size_t>(c)];
    if (text.empty()) continue;
    CRect cell;
    GetSubItemRect(row, c, LVIR_LABEL, cell);
    dc->SetTextColor(CellColour(row, c));
    dc->DrawText(text, &cell, DT_CENTER | DT_SINGLELINE | DT_VCENTER);
  }
  if (old) dc->SelectObject(old);
}
