/*
 * Draws an owner-drawn flat button as a filled rounded rectangle with an anti-aliased outline and
 * a centred caption. SetColors keeps a pen and brush for the normal and pressed faces, and
 * DrawItem picks one pair by state and hands it to DrawFace.
 */
#include "ui/CArcBtn.h"

#include "platform/win/gdi/CDC.h"

CArcBtn::CArcBtn(const ArcButtonStyle& style) : CFlatButton(true), m_style(style) {
  SetColors(m_style.face, m_style.pressedFace);
}

void CArcBtn::SetColors(COLORREF face, COLORREF pressedFace) {
  m_style.face = face;
  m_style.pressedFace = pressedFace;
  m_penFace.CreatePen(PS_SOLID, 1, face);
  m_brushFace.CreateSolidBrush(face);
  m_penPressed.CreatePen(PS_SOLID, 1, pressedFace);
  m_brushPressed.CreateSolidBrush(pressedFace);
}

void CArcBtn::DrawFace(CDC& dc, const CRect& rc, CPen& pen, CBrush& brush, COLORREF face) {
  const int style = m_nCornerStyle, r = m_nRadius, e = m_nSquareExtent;
  if (style != 0 && style != 1 && style != 3 && style != 4 && style != 5) return;
  CPen* oldPen = dc.SelectObject(&pen);
  CBrush* oldBrush = dc.SelectObject(&brush);
  // GDI RoundRect fills the shape and the CTGraphics call redraws its outline anti-aliased. The
  // fills then square corners off: style 1 covers from left + r rightwards, style 3 from top + e
  // downwards, and style 5 does both, leaving only the top-left corner round.
  dc.RoundRect(rc.left, rc.top, rc.right + 1, rc.bottom + 1, r, r);
  m_graphics.DrawRoundRect(dc, rc.left, rc.top, rc.right, rc.bottom, r, r, face);
  if (style == 1 || style == 5) dc.FillSolidRect(rc.left + r, rc.top, rc.right - rc.left - r, rc.Height(), face);
  if (style == 3 || style == 5) dc.FillSolidRect(rc.left, rc.top + e, rc.Width(), rc.bottom - rc.top - e, face);
  if (style == 4) dc.FillSolidRect(rc.left, rc.top, rc.right, rc.bottom - e, face);
  if (oldPen) dc.SelectObject(oldPen);
  if (oldBrush) dc.SelectObject(oldBrush);
}

void CArcBtn::DrawItem(LPDRAWITEMSTRUCT dis) {
  CDC* dc = CDC::FromHandle(dis->hDC);
  if (!dc) return;
  m_nState = StateOnPaint(dis->itemState);
  CFont* oldFont = dc->SelectObject(m_style.font);
  dc->SetBkMode(TRANSPARENT);
  dc->SetTextColor(m_nState == 2 ? m_style.pressedText : m_style.text);
  CRect rc(dis->rcItem);
  const std::string caption = GetWindowTextString();
  if (!caption.empty()) {
    const bool pressed = m_nState == 2;
    // A pressed button shifts its face and caption one pixel down and right; with an empty caption
    // no face is drawn, only the state bitmaps.
    if (pressed) rc.OffsetRect(1, 1);
    DrawFace(*dc, rc, pressed ? m_penPressed : m_penFace, pressed ? m_brushPressed : m_brushFace,
             pressed ? m_style.pressedFace : m_style.face);
    dc->DrawText(caption, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    rc.left += 10;
  }
  m_bitmaps.Draw(*dc, m_nState, rc);
  if (oldFont) dc->SelectObject(oldFont);
}
