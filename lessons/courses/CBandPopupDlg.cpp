/*
 * Gives pop-ups a top band. PlaceBand sizes the band and makes the close button once. PaintFrame
 * draws the frame and title for subclasses that call it. OnNcHitTest lets the band drag the
 * window, and WindowProc ends the dialog when the close button reports. PlaceBand needs the window
 * to exist, as in OnInitDialog.
 */
#include "lessons/courses/CBandPopupDlg.h"

#include "platform/win/gdi/CDC.h"
#include "ui/SkinNames.h"
#include "ui/SkinResources.h"
#include "ui/UiMessages.h"

void CBandPopupDlg::PlaceBand(int height, int inset) {
  CRect client;
  GetClientRect(&client);
  m_rcBand = CRect(client.left, client.top, client.right, client.top + height);
  if (!m_pCloseBtn) m_pCloseBtn = std::make_unique<CPngButton>(kClosePictures, 0);
  // On a later call only m_rcBand is updated; the button keeps its first place.
  if (m_pCloseBtn->m_hWnd) return;
  const CSize size = m_pCloseBtn->m_sizeNormal;
  // With a band 30 tall and a button 20 tall, the button's top sits 5 below the band's top.
  const int top = m_rcBand.top + (height - size.cy) / 2;
  m_pCloseBtn->Create("", WS_CHILD | WS_VISIBLE,
                      CRect(client.right - inset - size.cx, top, client.right - inset, top + size.cy), this, kCloseId);
}

void CBandPopupDlg::PaintFrame(CDC& dc, const BandPopupFrame& look) {
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, look.back);
  CPen frame(PS_SOLID, 1, look.frame);
  CPen* oldPen = dc.SelectObject(&frame);
  // A null brush makes Rectangle draw only the outline over the fill just made.
  CBrush* oldBrush = static_cast<CBrush*>(dc.SelectStockObject(NULL_BRUSH));
  dc.Rectangle(&client);
  dc.FillSolidRect(&m_rcBand, look.band);
  dc.SetBkMode(TRANSPARENT);
  CFont* oldFont = dc.SelectObject(SkinFontOf(SkinFont::heading));
  dc.SetTextColor(look.text);
  CRect band = m_rcBand;
  dc.DrawText(look.title, &band, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  dc.SelectObject(oldFont);
  dc.SelectObject(oldPen);
  dc.SelectObject(oldBrush);
}

LRESULT CBandPopupDlg::OnNcHitTest(CPoint screenPoint) {
  CPoint p = screenPoint;
  ScreenToClient(&p);
  // HTCAPTION makes Windows treat a press on the band as one on a caption, so dragging the band
  // moves the window.
  if (m_rcBand.PtInRect(p)) return HTCAPTION;
  return CDialogEx::OnNcHitTest(screenPoint);
}

LRESULT CBandPopupDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_BUTTON_NOTIFY && static_cast<UINT>(lParam) == kCloseId) {
    EndDialog(IDCANCEL);
    return 0;
  }
  return CDialogEx::WindowProc(message, wParam, lParam);
}
