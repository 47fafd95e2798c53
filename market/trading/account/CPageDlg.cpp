/*
 * Runs the pager strip. m_state holds the current page and the page count; LayOut turns it into
 * clickable cells through LayOutPager and places the two arrow buttons; OnPaint draws the cells
 * from m_cells. Arrow notifications and clicks on cells change m_state.current, then lay the strip
 * out again, repaint it and post the new page to the parent with WM_PAGE_CHANGED. A caller that
 * sets m_state from outside must call Refresh, or m_cells and the arrow pictures go stale.
 */
#include "market/trading/account/CPageDlg.h"

#include "PictureIds.h"
#include "comm/util/ImageUtil.h"
#include "market/trading/account/AccountMessages.h"
#include "platform/win/cursor.h"
#include "platform/win/gdi/CDC.h"
#include "ui/BufferedPaint.h"
#include "ui/KitTemplates.h"
#include "ui/SkinNames.h"
#include "ui/SkinResources.h"

static const bool kTemplate517 = RegisterKitTemplate(CPageDlg::kTemplateId, RECT{0, 0, 300, 25}, WS_CHILD);

BOOL CPageDlg::OnInitDialog() {
  CDialogEx::OnInitDialog();
  // Created with the plain pictures; SetArrowPictures, run from LayOut, swaps in the pictures for
  // the current state.
  m_pPrevious = std::make_unique<CPngButton>(ButtonPictures::All(pic::ranking::pager::previous), 0);
  m_pPrevious->Create("", WS_CHILD | WS_VISIBLE, RECT{0, 0, 25, 25}, this, ID_PAGER_PREVIOUS);
  m_pNext = std::make_unique<CPngButton>(ButtonPictures::All(pic::ranking::pager::next), 0);
  m_pNext->Create("", WS_CHILD | WS_VISIBLE, RECT{0, 0, 25, 25}, this, ID_PAGER_NEXT);
  LayOut();
  return TRUE;
}

void CPageDlg::Refresh() {
  LayOut();
  Invalidate(FALSE);
}

void CPageDlg::OnSize(UINT type, int cx, int cy) {
  CDialogEx::OnSize(type, cx, cy);
  LayOut();
}

// The arrows' pictures and places follow the state and the size; they change here, never inside
// the paint (a child moved or given new pictures by its parent's paint is not painted again).
void CPageDlg::LayOut() {
  // OnSize can arrive before OnInitDialog has made the buttons.
  if (!m_pPrevious || !m_pNext) return;
  SetArrowPictures();
  CRect client;
  GetClientRect(&client);
  // The pictures are loaded first, so the sizes match the pictures for this state; the max keeps
  // both sizes at least 1 if a picture is empty.
  const int bw = std::max(1, m_pPrevious->m_imgNormal.GetWidth());
  const int bh = std::max(1, m_pPrevious->m_imgNormal.GetHeight());
  int x0 = 0;
  m_cells = LayOutPager(m_state, client.Width(), client.Height(), bw, &x0);
  const int by = (client.Height() - bh) / 2;
  m_pPrevious->MoveWindow(x0, by, bw, bh);
  // The next arrow mirrors the previous one, x0 from each edge: width 300, bw 25 and x0 5 put
  // previous at 5 and next at 270.
  m_pNext->MoveWindow(client.Width() - bw - x0, by, bw, bh);
  m_pPrevious->Invalidate(FALSE);
  m_pNext->Invalidate(FALSE);
}

void CPageDlg::SetArrowPictures() {
  // With pageCount 0 and current 0, both first and last are true, so both arrows show their end
  // pictures.
  const bool first = m_state.current <= 0;
  const bool last = m_state.current >= m_state.pageCount - 1;
  const UINT prev = first ? pic::ranking::pager::previousAtStart : pic::ranking::pager::previous;
  const UINT next = last ? pic::ranking::pager::nextAtEnd : pic::ranking::pager::next;
  for (auto [button, id] : {std::pair{m_pPrevious.get(), prev}, std::pair{m_pNext.get(), next}}) {
    if (!button) continue;
    // All four state images get the same picture, so an arrow looks the same hovered or pressed.
    for (CImage* image : {&button->m_imgNormal, &button->m_imgHover, &button->m_imgPressed, &button->m_imgChecked}) {
      image->Destroy();
      LoadPngResource(*image, id);
    }
  }
}

void CPageDlg::Report() {
  if (CWnd* parent = GetParent()) parent->PostMessage(WM_PAGE_CHANGED, m_state.current, 0);
}

// Any other id changes nothing here but still lays the strip out again and reports the unchanged
// page; an arrow at its end returns without reporting.
void CPageDlg::OnArrow(int id) {
  if (id == ID_PAGER_PREVIOUS) {
    if (m_state.current <= 0) return;
    --m_state.current;
  } else if (id == ID_PAGER_NEXT) {
    // With pageCount 0 or 1 this test blocks every move forward.
    if (m_state.current >= m_state.pageCount - 1) return;
    ++m_state.current;
  }
  Refresh();
  Report();
}

void CPageDlg::OnCellClick(CPoint point) {
  for (const PagerCell& cell : m_cells) {
    if (!cell.rect.PtInRect(point)) continue;
    // A negative result leaves the page, the strip and the parent untouched.
    const int page = PagerClickPage(cell.clickText, m_state.pageCount);
    if (page < 0) return;
    m_state.current = page;
    // Reporting before Refresh is harmless, because the message is posted: the parent reads
    // m_state.current only after this method has returned.
    Report();
    Refresh();
    return;
  }
}

LRESULT CPageDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_BUTTON_NOTIFY) {
    // lParam carries the id of the pressed button, which OnArrow sorts out.
    OnArrow(static_cast<int>(lParam));
    return 0;
  }
  return CDialogEx::WindowProc(message, wParam, lParam);
}

void CPageDlg::OnLButtonDown(UINT flags, CPoint point) {
  OnCellClick(point);
  CDialogEx::OnLButtonDown(flags, point);
}

BOOL CPageDlg::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
  CPoint p;
  GetCursorPos(&p);
  ScreenToClient(&p);
  for (const PagerCell& cell : m_cells) {
    if (cell.rect.PtInRect(p)) {
      // The hand cursor marks only the clickable cells; elsewhere the base handler picks the
      // cursor.
      SetCursor(LoadCursor(nullptr, IDC_HAND));
      return TRUE;
    }
  }
  return CDialogEx::OnSetCursor(wnd, hitTest, message);
}

void CPageDlg::OnPaint() {
  // Paints into m_memDC through BufferedPaint; when that yields no context, nothing is drawn.
  BufferedPaint paint(*this, m_memDC);
  if (!paint) return;
  CDC& dc = paint.dc();
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, palette::pageGrey);
  dc.SetBkMode(TRANSPARENT);
  CFont* old = dc.SelectObject(SkinFontOf(SkinFont::small));
  for (const PagerCell& cell : m_cells) {
    CRect r = cell.rect;
    // The current page's cell is gold and the others are white.
    if (cell.current) {
      dc.FillSolidRect(&r, palette::pagerGold);
    } else {
      dc.FillRect(&r, SkinBrushOf(SkinBrush::white));
    }
    dc.SetTextColor(palette::black);
    dc.DrawText(cell.text, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
  dc.SelectObject(old);
}
