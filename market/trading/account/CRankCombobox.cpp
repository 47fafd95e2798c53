/*
 * Runs the class chooser. The box paints m_strText and owns a drop button and a CComboList popup
 * whose items map value to text. The drop button's notification opens the list under the box's
 * right edge. After the list sends WM_COMBO_CHOSEN, the box takes the chosen value and text and
 * posts the value's address to the parent. The list follows the box when it moves and is hidden
 * when the mouse leaves the box anywhere outside the list.
 */
#include "market/trading/account/CRankCombobox.h"

#include "PictureIds.h"
#include "market/trading/account/AccountMessages.h"
#include "platform/win/cursor.h"
#include "platform/win/gdi/CDC.h"
#include "ui/BufferedPaint.h"
#include "ui/KitTemplates.h"
#include "ui/SkinNames.h"
#include "ui/SkinResources.h"
#include "ui/UiMessages.h"

static const bool kTemplate513 = RegisterKitTemplate(CRankCombobox::kTemplateId, RECT{0, 0, 100, 18}, WS_CHILD);

BOOL CRankCombobox::OnInitDialog() {
  CDialogEx::OnInitDialog();
  m_pDrop =
      std::make_unique<CPngButton>(ButtonPictures{pic::ranking::classDrop::normal, pic::ranking::classDrop::hover,
                                                  pic::ranking::classDrop::normal, pic::ranking::classDrop::normal},
                                   0);
  m_pDrop->Create("", WS_CHILD | WS_VISIBLE, RECT{0, 0, 40, 30}, this, ID_RANK_DROP);
  // The list's notify window is set to this box before the list is created.
  m_list.m_hNotifyWnd = GetSafeHwnd();
  m_list.Create(CComboList::kTemplateId, this);
  return TRUE;
}

void CRankCombobox::OnDestroy() {
  // The list is destroyed together with the box, before the base handler runs.
  if (m_list.GetSafeHwnd()) m_list.DestroyWindow();
  CDialogEx::OnDestroy();
}

void CRankCombobox::AddItem(const std::string& text, const std::string& value, bool makeCurrent) {
  // Keyed by value, so adding a value a second time replaces its text and adds no row.
  m_list.m_items[value] = text;
  if (makeCurrent) {
    m_strText = text;
    m_strValue = value;
    // Before the window exists the text is only stored; the first paint shows it.
    if (GetSafeHwnd()) Invalidate(FALSE);
  }
}

void CRankCombobox::DropDown() {
  if (!m_list.GetSafeHwnd()) return;
  CRect r;
  GetWindowRect(&r);
  // One row per item: five items give a list 5 × kRowHeight high. The list is 240 wide, with its
  // right edge on the box's right edge and its top at the box's bottom; a box whose window ends at
  // x 500 puts the list from 260 to 500.
  const int height = CComboList::kRowHeight * static_cast<int>(m_list.m_items.size());
  m_list.SetWindowPos(nullptr, r.right - 240, r.bottom, 240, height, SWP_NOZORDER | SWP_NOACTIVATE);
  m_list.ShowWindow(SW_SHOWNOACTIVATE);
}

LRESULT CRankCombobox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_BUTTON_NOTIFY) {
    DropDown();
    return 0;
  }
  if (message == WM_COMBO_CHOSEN) {
    // Starts from the current choice, so whatever GetSelectedItem leaves unfilled keeps the box's
    // previous value or text.
    std::string value = m_strValue, text = m_strText;
    m_list.GetSelectedItem(value, text);
    m_strValue = value;
    m_strText = text;
    m_posted = value;
    // The address stays valid until the next choice; the parent reads it when the message comes.
    if (CWnd* parent = GetParent()) parent->PostMessage(WM_RANK_CLASS_SELECTED, reinterpret_cast<WPARAM>(&m_posted), 0);
    Invalidate(FALSE);
    return 0;
  }
  return CDialogEx::WindowProc(message, wParam, lParam);
}

void CRankCombobox::OnMove(int x, int y) {
  CDialogEx::OnMove(x, y);
  // An open list is moved along with the box; a hidden one is placed by DropDown when it next
  // opens.
  if (m_list.GetSafeHwnd() && m_list.IsWindowVisible()) DropDown();
}

void CRankCombobox::OnSize(UINT type, int cx, int cy) {
  CDialogEx::OnSize(type, cx, cy);
  if (m_pDrop && m_pDrop->GetSafeHwnd()) m_pDrop->MoveWindow(cx - 40, 0, 40, cy);
}

void CRankCombobox::OnMouseMove(UINT flags, CPoint point) {
  // Leave tracking is asked for on every move, so WM_MOUSELEAVE comes each time the cursor leaves
  // the box.
  TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, GetSafeHwnd(), 0};
  TrackMouseEvent(&track);
  CDialogEx::OnMouseMove(flags, point);
}

void CRankCombobox::OnMouseLeave() {
  if (!m_list.GetSafeHwnd() || !m_list.IsWindowVisible()) return;
  CPoint p;
  GetCursorPos(&p);
  CRect r;
  m_list.GetWindowRect(&r);
  // Leaving the box into the list keeps the list open, so an item can still be chosen.
  if (!r.PtInRect(p)) m_list.ShowWindow(SW_HIDE);
}

void CRankCombobox::OnPaint() {
  BufferedPaint paint(*this, m_memDC);
  if (!paint) return;
  CDC& dc = paint.dc();
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, palette::comboGold);
  dc.SetBkMode(TRANSPARENT);
  CFont* old = dc.SelectObject(SkinFontOf(SkinFont::small));
  dc.SetTextColor(palette::black);
  // The text stops 40 pixels from the right, where OnSize places the drop button.
  CRect text(10, 0, client.right - 40, client.bottom);
  dc.DrawText(m_strText, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
  dc.SelectObject(old);
}
