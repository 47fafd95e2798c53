#include "market/trading/CStockList.h"

#include <algorithm>

#include "market/trading/TradingLook.h"
#include "platform/win/gdi/CDC.h"
#include "platform/win/gdi/gdi.h"

// -- header -------------------------------------------------------------------------------------

LRESULT CStockListHeader::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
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
  if (!CListCtrl::Create(style, rect, parent, id)) return FALSE;
  if (CHeaderCtrl* h = GetHeaderCtrl()) m_header.SubclassWindow(h->m_hWnd);
  return TRUE;
}

void CStockList::ApplyListStyle() {
  ModifyStyle(0, LVS_REPORT | LVS_OWNERDRAWFIXED | WS_CLIPCHILDREN);
  ModifyStyleEx(WS_EX_CLIENTEDGE, 0);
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
  if (hdr->code != NM_CLICK) return FALSE;
  const auto* nm = reinterpret_cast<NMITEMACTIVATE*>(hdr);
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

COLORREF CStockList::CellColour(int row, int column) const {
  const size_t at = static_cast<size_t>(row) * kColourStride + static_cast<size_t>(column);
  if (row < 0 || column < 0 || column >= kColourStride || at >= m_colours.size()) return StockListLook().text;
  return m_colours[at];
}

void CStockList::SetCellColour(int row, int column, COLORREF colour) {
  if (row < 0 || column < 0 || column >= kColourStride) return;
  const size_t need = (static_cast<size_t>(row) + 1) * kColourStride;
  if (m_colours.size() < need) m_colours.resize(need, StockListLook().text);
  m_colours[static_cast<size_t>(row) * kColourStride + static_cast<size_t>(column)] = colour;
}

void CStockList::Clear() {
  DeleteAllItems();
  m_checks.clear();
  m_colours.clear();
}

void CStockList::SetColumns(const std::vector<std::pair<const char*, int>>& columns) {
  SetRedraw(FALSE);
  while (GetColumnCount() > 0) DeleteColumn(0);
  for (size_t i = 0; i < columns.size(); ++i)
    InsertColumn(static_cast<int>(i), columns[i].first, LVCFMT_CENTER, columns[i].second);
  SetRedraw(TRUE);
  if (CHeaderCtrl* h = GetHeaderCtrl()) h->Invalidate();
}

void CStockList::Fill(const std::vector<StockListRow>& rows) {
  SetRedraw(FALSE);
  Clear();
  m_colours.reserve(rows.size() * kColourStride);
  for (size_t i = 0; i < rows.size(); ++i) {
    const int row = static_cast<int>(i);
    const StockListRow& r = rows[i];
    m_checks[row] = 0;
    InsertItem(row, r.cells.empty() ? "" : r.cells[0].c_str());
    for (size_t c = 1; c < r.cells.size(); ++c) SetItemText(row, static_cast<int>(c), r.cells[c].c_str());
    for (size_t c = 0; c < r.colours.size(); ++c) SetCellColour(row, static_cast<int>(c), r.colours[c]);
  }
  SetRedraw(TRUE);
  Invalidate();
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
    CRect box(label.left + (label.Width() - kCheckSize) / 2, label.top + (label.Height() - kCheckSize) / 2, 0, 0);
    box.right = box.left + kCheckSize;
    box.bottom = box.top + kCheckSize;
    dc->DrawFrameControl(&box, DFC_BUTTON,
                         DFCS_BUTTONCHECK | DFCS_ADJUSTRECT | DFCS_MONO | (GetCheck(row) ? DFCS_CHECKED : 0));
  }
  const int columns = GetColumnCount();
  for (int c = 0; c < columns; ++c) {
    const std::string text = GetItemText(row, c);
    if (text.empty()) continue;
    CRect cell;
    GetSubItemRect(row, c, LVIR_LABEL, cell);
    dc->SetTextColor(CellColour(row, c));
    dc->DrawText(text, &cell, DT_CENTER | DT_SINGLELINE | DT_VCENTER);
  }
  if (old) dc->SelectObject(old);
}
