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
  m_pPrevious = std::make_unique<CPngButton>(ButtonPictures::All(pic::ranking::pager::previous), 0);
  m_pPrevious->Create("", WS_CHILD | WS_VISIBLE, RECT{0, 0, 25, 25}, this, ID_PAGER_PREVIOUS);
  m_pNext = std::make_unique<CPngButton>(ButtonPictures::All(pic::ranking::pager::next), 0);
  m_pNext->Create("", WS_CHILD | WS_VISIBLE, RECT{0, 0, 25, 25}, this, ID_PAGER_NEXT);
  return TRUE;
}

void CPageDlg::SetArrowPictures() {
  const bool first = m_state.current <= 0;
  const bool last = m_state.current >= m_state.pageCount - 1;
  const UINT prev = first ? pic::ranking::pager::previousAtStart : pic::ranking::pager::previous;
  const UINT next = last ? pic::ranking::pager::nextAtEnd : pic::ranking::pager::next;
  for (auto [button, id] : {std::pair{m_pPrevious.get(), prev}, std::pair{m_pNext.get(), next}}) {
    if (!button) continue;
    for (CImage* image : {&button->m_imgNormal, &button->m_imgHover, &button->m_imgPressed, &button->m_imgChecked}) {
      image->Destroy();
      LoadPngResource(*image, id);
    }
  }
}

void CPageDlg::Report() {
  if (CWnd* parent = GetParent()) parent->PostMessage(WM_PAGE_CHANGED, m_state.current, 0);
}

void CPageDlg::OnArrow(int id) {
  if (id == ID_PAGER_PREVIOUS) {
    if (m_state.current <= 0) return;
    --m_state.current;
  } else if (id == ID_PAGER_NEXT) {
    if (m_state.current >= m_state.pageCount - 1) return;
    ++m_state.current;
  }
  Invalidate(FALSE);
  Report();
}

void CPageDlg::OnCellClick(CPoint point) {
  for (const PagerCell& cell : m_cells) {
    if (!cell.rect.PtInRect(point)) continue;
    const int page = PagerClickPage(cell.clickText, m_state.pageCount);
    if (page < 0) return;
    m_state.current = page;
    Report();
    Invalidate(FALSE);
    return;
  }
}

LRESULT CPageDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_BUTTON_NOTIFY) {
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
      SetCursor(LoadCursor(nullptr, IDC_HAND));
      return TRUE;
    }
  }
  return CDialogEx::OnSetCursor(wnd, hitTest, message);
}

void CPageDlg::OnPaint() {
  BufferedPaint paint(*this, m_memDC);
  if (!paint) return;
  CDC& dc = paint.dc();
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, palette::pageGrey);
  SetArrowPictures();
  const int bw = m_pPrevious ? std::max(1, m_pPrevious->m_imgNormal.GetWidth()) : 25;
  const int bh = m_pPrevious ? std::max(1, m_pPrevious->m_imgNormal.GetHeight()) : 25;
  int x0 = 0;
  m_cells = LayOutPager(m_state, client.Width(), client.Height(), bw, &x0);
  const int by = (client.Height() - bh) / 2;
  if (m_pPrevious) m_pPrevious->MoveWindow(x0, by, bw, bh);
  if (m_pNext) m_pNext->MoveWindow(client.Width() - bw - x0, by, bw, bh);
  dc.SetBkMode(TRANSPARENT);
  CFont* old = dc.SelectObject(SkinFontOf(SkinFont::small));
  for (const PagerCell& cell : m_cells) {
    CRect r = cell.rect;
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
