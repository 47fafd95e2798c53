#include "ui/CMenuButton.h"

#include "platform/win/gdi/CDC.h"
#include "ui/SkinResources.h"

CMenuButton::CMenuButton(int mode)
    : CFlatButton(false),
      m_clrFace(g_skin.colors[14]),
      m_clrText(g_skin.colors[3]),
      m_clrCheckedFace(g_skin.colors[14]),
      m_clrCheckedText(g_skin.colors[3]) {
  m_nMode = mode;
}

void CMenuButton::DrawItem(LPDRAWITEMSTRUCT dis) {
  CDC* dc = CDC::FromHandle(dis->hDC);
  if (!dc) return;
  m_nState = StateOnPaint(dis->itemState);
  CFont* oldFont = dc->SelectObject(&g_skin.fonts[1]);
  dc->SetBkMode(TRANSPARENT);
  dc->SetTextColor(m_nState == 3 ? m_clrCheckedText : m_clrText);
  const CRect item(dis->rcItem);
  const std::string caption = GetWindowTextString();
  CRgn shape;
  shape.CreateRectRgn(0, 0, 0, 0);
  const bool shaped = ::GetWindowRgn(m_hWnd, shape) != ERROR;
  CRect text = item;
  if (m_nState == 2) text.OffsetRect(1, 1);
  if (!caption.empty()) {
    if (shaped) {
      CBrush face(m_clrFace);
      dc->FillRgn(&shape, &face);
    } else {
      COLORREF fill = m_nState == 3 ? m_clrCheckedFace : m_clrFace;
      if (dis->itemState & ODS_DISABLED) fill = g_skin.colors[36];
      dc->FillSolidRect(m_nState == 2 ? &text : &item, fill);
    }
    dc->DrawText(caption, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
  m_bitmaps.Draw(*dc, m_nState, item);
  if (oldFont) dc->SelectObject(oldFont);
}
