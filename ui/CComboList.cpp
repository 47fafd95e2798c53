/*
 * A pop-up list of key-and-text rows of fixed height that sizes itself to its rows when shown and
 * paints them with row m_nCurSel highlighted. The mouse moves m_nCurSel, and a click posts
 * WM_COMBO_CHOSEN to m_hNotifyWnd and hides the list; the mouse leaving also hides it.
 */
#include "ui/CComboList.h"

#include <iterator>

#include "platform/win/cursor.h"
#include "platform/win/gdi/CDC.h"
#include "ui/BufferedPaint.h"
#include "ui/KitTemplates.h"
#include "ui/UiMessages.h"

// Template 518: an empty pop-up; the list takes its height from its rows when shown.
static const bool kTemplate518 = RegisterKitTemplate(CComboList::kTemplateId, RECT{0, 0, 160, 18}, WS_POPUP);

CComboList::CComboList(CWnd* parent) : CDialogEx(kTemplateId, parent) {}

void CComboList::GetSelectedItem(std::string& key, std::string& text) const {
  // An out-of-range selection, such as -1 or a row below the last one that the mouse may set,
  // leaves key and text unchanged.
  if (m_nCurSel < 0 || m_nCurSel >= RowCount()) return;
  auto it = std::next(m_items.begin(), m_nCurSel);
  key = it->first;
  text = it->second;
}

BOOL CComboList::OnEraseBkgnd(CDC*) { return TRUE; }

void CComboList::OnPaint() {
  BufferedPaint paint(*this, m_memDC);
  if (!paint) return;
  CDC& dc = paint.dc();
  const CRect& client = paint.area();
  const ComboListStyle& s = m_style;
  dc.FillSolidRect(&client, s.back);
  CFont* oldFont = dc.SelectObject(s.font);
  dc.SetBkMode(TRANSPARENT);
  int i = 0;
  for (const auto& [key, text] : m_items) {
    const CRect row(client.left, client.top + kRowHeight * i, client.right, client.top + kRowHeight * (i + 1));
    dc.FillSolidRect(&row, i == m_nCurSel ? s.currentRow : s.back);
    CRect textRect = row;
    textRect.left += 10;
    dc.DrawText(text, &textRect, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
    ++i;
  }
  CBrush frame(s.lines);
  dc.FrameRect(&client, &frame);
  CPen line(PS_SOLID, 1, s.lines);
  CPen* oldPen = dc.SelectObject(&line);
  // Draws one separator for each gap between rows: four rows give three lines, at 1, 2 and 3 row
  // heights from the top.
  for (int r = 0; r + 1 < RowCount(); ++r) {
    const int y = client.top + kRowHeight * (r + 1);
    dc.MoveTo(client.left, y);
    dc.LineTo(client.right, y);
  }
  if (oldPen) dc.SelectObject(oldPen);
  if (oldFont) dc.SelectObject(oldFont);
}

void CComboList::OnShowWindow(BOOL show, UINT status) {
  CDialogEx::OnShowWindow(show, status);
  if (!show) return;
  CRect rc;
  GetWindowRect(&rc);
  SetWindowPos(nullptr, 0, 0, rc.Width(), kRowHeight * RowCount(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CComboList::OnMouseMove(UINT flags, CPoint point) {
  const int row = point.y / kRowHeight;
  if (row != m_nCurSel) {
    m_nCurSel = row;
    Invalidate();
  }
  // Leave tracking ends after each WM_MOUSELEAVE, so it is requested again on every move; the
  // leave then hides the list.
  TRACKMOUSEEVENT track;
  track.dwFlags = TME_LEAVE;
  track.hwndTrack = m_hWnd;
  TrackMouseEvent(&track);
  CDialogEx::OnMouseMove(flags, point);
}

void CComboList::OnMouseLeave() {
  ShowWindow(SW_HIDE);
  CDialogEx::OnMouseLeave();
}

void CComboList::OnLButtonDown(UINT flags, CPoint point) {
  m_nCurSel = point.y / kRowHeight;
  // m_nCurSel is set before the post, so the clicked row is already stored when the notified
  // window handles the posted message.
  if (m_hNotifyWnd) ::PostMessage(m_hNotifyWnd, WM_COMBO_CHOSEN, 0, 0);
  ShowWindow(SW_HIDE);
  CDialogEx::OnLButtonDown(flags, point);
}
