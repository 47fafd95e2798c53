/*
 * The stock search box and its result list. The box owns an edit line and a child list dialog.
 * Each EN_CHANGE of the edit refills the list from a search table that is shared across openings.
 * Up, Down, Enter and a double-click pick a row: the row's key goes to the active
 * CTrendPasswordView as WM_SHOW_STOCK_LINE, and then WM_CLOSE is posted to the box. The list keeps
 * the table its row positions point into, so a newer session table cannot change rows already
 * shown.
 */
#include "market/trend/CResearchStockDlg.h"

#include "comm/trading/CNetAsk.h"
#include "market/trend/CTrendPasswordView.h"
#include "market/trend/TrendLook.h"
#include "market/trend/TrendMessages.h"
#include "platform/win/gdi/CGdiObject.h"
#include "session/ProcessObjects.h"
#include "session/ProgramParts.h"
#include "ui/BufferedPaint.h"
#include "ui/KitTemplates.h"
#include "ui/SkinResources.h"
#include "ui/UiMessages.h"

namespace {
// The constant exists only so registration runs during static initialisation; the list is a
// visible child of 200 x 230.
const bool kListTemplate = RegisterKitTemplate(CInputStockListDlg::IDD, RECT{0, 0, 200, 230}, WS_CHILD | WS_VISIBLE);
// The box is registered as a visible popup; OnInitDialog then sets its size to 300 x 400.
const bool kBoxTemplate = RegisterKitTemplate(CResearchStockDlg::IDD, RECT{0, 0, 200, 267}, WS_POPUP | WS_VISIBLE);
}  // namespace

// -- the list ------------------------------------------------------------------------------------

CInputStockListDlg::CInputStockListDlg() : CDialogEx(IDD) {}

BOOL CInputStockListDlg::OnInitDialog() {
  CDialogEx::OnInitDialog();
  CRect client;
  GetClientRect(&client);
  // LBS_NOTIFY makes the list send LBN_DBLCLK, which the box's WindowProc turns into a choice.
  m_list.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_NOTIFY, client, this, kSearchListId);
  m_list.SetFont(*TrendLook().font);
  return TRUE;
}

void CInputStockListDlg::OnSize(UINT type, int cx, int cy) {
  CDialogEx::OnSize(type, cx, cy);
  // A size that arrives while the list has no window yet is skipped.
  if (m_list.GetSafeHwnd()) m_list.MoveWindow(0, 0, cx, cy);
}

namespace {

// The session's table as the search last indexed it: copied and indexed once per version of it,
// not at every opening of the box. An empty table in the session leaves the last one in use.
std::shared_ptr<StockSearchTable> SessionSearchTable() {
  // It starts as an empty, unindexed table and is replaced or re-versioned by the calls below.
  static std::shared_ptr<StockSearchTable> table = std::make_shared<StockSearchTable>();
  static bool made = false;
  // With no process objects, the current table is returned as it is; on the first call this is the
  // empty one.
  if (!HasProcessObjects()) return table;
  // The version first: a table swapped in meanwhile is copied at the next keystroke.
  const std::uint64_t version = TheNetAsk().GetStockNameVersion();
  // The cheap version check comes first, so an unchanged version skips copying the whole map.
  if (made && version == table->version) return table;
  StockNameMap fresh = TheNetAsk().GetStockNameMap();
  // An empty map replaces the table only on the first build. Later, for example when the version
  // moves from 5 to 6 with an empty map, the old index stays and only its version becomes 6.
  if (!fresh.empty() || !made) {
    auto next = std::make_shared<StockSearchTable>();
    next->index = StockSearchIndex(fresh, TheRomSpell());
    // A new object is used, not an in-place rebuild, so a list still holding the previous table
    // keeps valid positions.
    table = std::move(next);
  }
  // The version is stored even when the index was kept, so the same empty version is not fetched
  // again.
  table->version = version;
  made = true;
  return table;
}

}  // namespace

// The position must be below RowCount(); it goes through m_found into the table saved at the same
// refill.
SearchRow CInputStockListDlg::Row(std::size_t at) const { return m_table->index.Row(m_found[at]); }

void CInputStockListDlg::Refill(const std::string& typed) {
  if (m_list.GetSafeHwnd()) m_list.ResetContent();
  m_found.clear();
  // Empty text hides the list and leaves no rows, so ChooseSelected finds nothing.
  if (typed.empty()) {
    if (IsWindowVisible()) ShowWindow(SW_HIDE);
    return;
  }
  if (!IsWindowVisible()) ShowWindow(SW_SHOW);
  // The table and its search results are taken together at each refill, so m_found always indexes
  // m_table.
  m_table = SessionSearchTable();
  m_found = m_table->index.Search(typed);
  // With no matches, the list stays shown but empty.
  if (!m_list.GetSafeHwnd() || m_found.empty()) return;
  // The list asks for the lines of the rows it shows only.
  m_list.SetRows(static_cast<int>(m_found.size()), [this](int at) { return Row(static_cast<std::size_t>(at)).line; });
  // The first match is preselected, so Enter picks it without an arrow key.
  m_list.SetCurSel(0);
}

// -- the box -------------------------------------------------------------------------------------

CResearchStockDlg::CResearchStockDlg(CWnd* parent) : CDialogEx(IDD, parent) {}

BOOL CResearchStockDlg::OnInitDialog() {
  CDialogEx::OnInitDialog();
  // The box is placed at the opener's screen point with a fixed 300 x 400 size.
  SetWindowPos(nullptr, m_ptOrigin.x, m_ptOrigin.y, 300, 400, SWP_NOZORDER);
  m_edit.Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, CRect(1, 31, 299, 54), this, kSearchEditId);
  m_edit.SetFont(*TrendLook().font);
  m_listDlg.Create(CInputStockListDlg::IDD, this);
  m_listDlg.MoveWindow(1, 55, 298, 344);
  m_edit.SetWindowText(m_strInitial.c_str());  // refills the list through EN_CHANGE
  m_edit.SetFocus();
  // The caret goes after the initial character, so further typing extends it.
  m_edit.SetSel(static_cast<int>(m_strInitial.size()), static_cast<int>(m_strInitial.size()));
  // The callback runs from a posted message, so it fires once the modal loop is pumping rather
  // than inside initialisation.
  if (m_onOpen) PostMessage(WM_TREND_DIALOG_OPENED);
  // FALSE keeps the focus on the edit set above.
  return FALSE;
}

BOOL CResearchStockDlg::PreTranslateMessage(MSG* msg) {
  // Arrow keys and Enter are handled here before the edit sees them. With no selection (-1), Down
  // selects row 0; Up and Down stop at the ends.
  if (msg && msg->message == WM_KEYDOWN) {
    CListBox& list = m_listDlg.m_list;
    if (msg->wParam == VK_UP) {
      const int at = list.GetCurSel();
      if (at > 0) list.SetCurSel(at - 1);
      return TRUE;
    }
    if (msg->wParam == VK_DOWN) {
      const int at = list.GetCurSel();
      if (at + 1 < list.GetCount()) list.SetCurSel(at + 1);
      return TRUE;
    }
    if (msg->wParam == VK_RETURN) {
      ChooseSelected();
      return TRUE;
    }
  }
  return CDialogEx::PreTranslateMessage(msg);
}

void CResearchStockDlg::ChooseSelected() {
  // -1 stands for a list with no window, the same as no selection.
  const int at = m_listDlg.m_list.GetSafeHwnd() ? m_listDlg.m_list.GetCurSel() : -1;
  // This rejects no selection and any index past the rows of the last refill.
  if (at < 0 || static_cast<std::size_t>(at) >= m_listDlg.RowCount()) return;
  const StockKey key = m_listDlg.Row(static_cast<std::size_t>(at)).key;
  // With no active trend view, nothing is sent, but the box still closes.
  if (CView* view = FindActiveViewOfClass(RUNTIME_CLASS(CTrendPasswordView))) {
    view->PostMessage(WM_SHOW_STOCK_LINE, key, 0);
  }
  PostMessage(WM_CLOSE);
}

LRESULT CResearchStockDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND) {
    const UINT id = LOWORD(wParam), code = HIWORD(wParam);
    if (id == kSearchEditId && code == EN_CHANGE) {
      const std::string text = m_edit.GetWindowTextString();
      // Clearing the edit closes the box with IDCANCEL.
      if (text.empty()) {
        EndDialog(IDCANCEL);
      } else {
        m_listDlg.Refill(text);
        ShowWindow(SW_SHOW);
        m_listDlg.ShowWindow(SW_SHOW);
      }
      return 0;
    }
    if (id == kSearchListId && code == LBN_DBLCLK) {
      ChooseSelected();
      return 0;
    }
  }
  if (message == WM_BUTTON_NOTIFY) {
    // lParam carries the button's id; a notification from any other button is swallowed as well.
    if (lParam == kTrendCloseButtonId) EndDialog(IDCANCEL);
    return 0;
  }
  if (message == WM_TREND_DIALOG_OPENED) {
    if (m_onOpen) m_onOpen(*this);
    return 0;
  }
  return CDialogEx::WindowProc(message, wParam, lParam);
}

LRESULT CResearchStockDlg::OnNcHitTest(CPoint point) {
  CPoint p = point;
  ScreenToClient(&p);
  // The 30-pixel title strip from the last paint acts as a caption, so it drags the box.
  if (m_rcTitle.PtInRect(p)) return HTCAPTION;
  return CDialogEx::OnNcHitTest(point);
}

void CResearchStockDlg::OnPaint() {
  BufferedPaint paint(*this, m_memDC);
  if (!paint) return;
  CDC& dc = paint.dc();
  const CRect& client = paint.area();
  m_rcTitle = CRect(client.left, client.top, client.right, client.top + 30);
  // The close button is made lazily at the first paint, as a child of 30 x 30.
  if (!m_close) {
    m_close = std::make_unique<CPngButton>(kClosePictures, 0);
    m_close->Create("", WS_CHILD | WS_VISIBLE, RECT{0, 0, 30, 30}, this, kTrendCloseButtonId);
  }
  CRect b;
  m_close->GetWindowRect(&b);
  // It is right-aligned 13 pixels from the edge and centred in the 30-pixel title. FALSE moves it
  // without a repaint, since one is under way.
  m_close->MoveWindow(client.right - b.Width() - 13, client.top + (30 - b.Height()) / 2, b.Width(), b.Height(), FALSE);
  dc.FillSolidRect(&client, TrendLook().searchBack);
  dc.FillSolidRect(&m_rcTitle, TrendLook().searchTitle);
  // The list and edit follow the client size at every paint, under the title and edit bands.
  if (m_listDlg.GetSafeHwnd()) m_listDlg.MoveWindow(1, 55, client.Width() - 2, client.Height() - 56, FALSE);
  if (m_edit.GetSafeHwnd()) m_edit.MoveWindow(client.left + 1, client.top + 31, client.Width() - 2, 23, FALSE);
  CBrush black(TrendLook().searchFrame);
  // The frame goes around the edit's band, from 30 to 55 pixels down.
  CRect around(client.left, client.top + 30, client.right, client.top + 55);
  dc.FrameRect(&around, &black);
  dc.FrameRect(&client, &black);
}
