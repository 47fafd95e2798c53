/*
 * Draws a flat button from its state: the face is filled, the caption centred, then any state
 * bitmap is stretched over the whole item.
 */
#include "ui/CMenuButton.h"

#include "platform/win/gdi/CDC.h"

CMenuButton::CMenuButton(int mode, const MenuButtonStyle& style) : CFlatButton(false), m_style(style) {
  m_nMode = mode;
}

void CMenuButton::DrawItem(LPDRAWITEMSTRUCT dis) {
  CDC* dc = CDC::FromHandle(dis->hDC);
  if (!dc) return;
  m_nState = StateOnPaint(dis->itemState);
  CFont* oldFont = dc->SelectObject(m_style.font);
  dc->SetBkMode(TRANSPARENT);
  dc->SetTextColor(m_nState == 3 ? m_style.checkedText : m_style.text);
  const CRect item(dis->rcItem);
  const std::string caption = GetWindowTextString();
  CRgn shape;
  shape.CreateRectRgn(0, 0, 0, 0);
  // A button that has a window region is filled through that region in the plain face colour,
  // whatever its state.
  const bool shaped = ::GetWindowRgn(m_hWnd, shape) != ERROR;
  CRect text = item;
  // When pressed, the caption moves one pixel down and right, and so does the fill of an unshaped
  // button.
  if (m_nState == 2) text.OffsetRect(1, 1);
  // Without a caption only the state bitmap is drawn.
  if (!caption.empty()) {
    if (shaped) {
      CBrush face(m_style.face);
      dc->FillRgn(&shape, &face);
    } else {
      COLORREF fill = m_nState == 3 ? m_style.checkedFace : m_style.face;
      if (dis->itemState & ODS_DISABLED) fill = m_style.disabledFace;
      dc->FillSolidRect(m_nState == 2 ? &text : &item, fill);
    }
    dc->DrawText(caption, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
  m_bitmaps.Draw(*dc, m_nState, item);
  if (oldFont) dc->SelectObject(oldFont);
}
