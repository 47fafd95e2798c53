/*
 * Loads up to four PNG resources as pictures, sizes the button to its caption and normal picture,
 * and paints the picture for the current state with the caption on top. The mouse handlers set the
 * hover, tracking and checked flags, repaint the button over its parent's background through
 * InvalidateInParent, and then pass each message on to CKitButton. A release inside the button
 * posts the notification.
 */
#include "ui/CPngButton.h"

#include <algorithm>

#include "comm/util/ImageUtil.h"
#include "platform/win/gdi/CDC.h"
#include "ui/InvalidateInParent.h"
#include "ui/MeasureText.h"

namespace {

// An id of 0 or a failed load gives a zero size, which is how the m_size* fields mark an absent
// picture; alpha is premultiplied only for a loaded picture.
CSize LoadPicture(CImage& picture, UINT id) {
  if (id == 0 || !LoadPngResource(picture, id)) return CSize();
  PremultiplyAlpha(picture);
  return CSize(picture.GetWidth(), picture.GetHeight());
}

}  // namespace

// Delegates with the installer's close pictures, hover standing in for pressed and checked, and
// mode 0.
CPngButton::CPngButton()
    : CPngButton({pic::installer::close::normal, pic::installer::close::hover, pic::installer::close::hover,
                  pic::installer::close::hover},
                 0) {}

CPngButton::CPngButton(UINT normalId, UINT hoverId, UINT pressedId, UINT checkedId, int mode,
                       const PictureButtonStyle& style)
    : m_style(style) {
  m_nMode = mode;
  m_sizeNormal = LoadPicture(m_imgNormal, normalId);
  m_sizeHover = LoadPicture(m_imgHover, hoverId);
  m_sizePressed = LoadPicture(m_imgPressed, pressedId);
  m_sizeChecked = LoadPicture(m_imgChecked, checkedId);
}

void CPngButton::SizeToContent() {
  const std::string caption = GetWindowTextString();
  const bool picture = !m_imgNormal.IsNull();
  if (caption.empty() && !picture) return;
  // Example: a caption 40 wide beside a picture 16 wide gives 40 + 10 + 16 = 66; a picture alone
  // gives 16, a caption alone 40. The height is the taller of the two.
  const CSize text = caption.empty() ? CSize() : MeasureText(*m_style.font, caption);
  int width = text.cx;
  if (!caption.empty() && picture) width += 10 + m_sizeNormal.cx;
  else if (picture) width = m_sizeNormal.cx;
  const int height = std::max(text.cy, picture ? m_sizeNormal.cy : 0);
  SetWindowPos(nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);
}

void CPngButton::DrawItem(LPDRAWITEMSTRUCT dis) {
  CDC* dc = CDC::FromHandle(dis->hDC);
  if (!dc) return;
  // DrawItem recomputes the state from the item state at every paint: 1 hover, 2 pressed, 3
  // checked, any other value normal.
  m_nState = StateOnPaint(dis->itemState);
  const CRect item(dis->rcItem);
  // The state's own picture or none: the normal picture does not stand in for a missing one.
  const CImage* picture = m_nState == 1   ? &m_imgHover
                          : m_nState == 2 ? &m_imgPressed
                          : m_nState == 3 ? &m_imgChecked
                                          : &m_imgNormal;
  if (!picture->IsNull()) {
    // Every state is centred by the hover picture's height, so pictures of another height are not
    // centred; without a hover picture the picture sits at y 0. Example: item 30 high, hover 20
    // high gives y 5.
    const int y = m_imgHover.IsNull() ? 0 : (item.Height() - m_sizeHover.cy) / 2;
    picture->Draw(*dc, item.left, y);
  }
  // The caption is drawn after the picture so that it lies over it.
  DrawCaption(*dc, item);
}

void CPngButton::DrawCaption(CDC& dc, const CRect& item) {
  const std::string caption = GetWindowTextString();
  if (caption.empty()) return;
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(m_style.text);
  CFont* old = dc.SelectObject(m_style.font);
  // A caption position of 0, or one below -2, draws no caption.
  if (m_nCaptionPos == -2) {
    CRect r = item;
    dc.DrawText(caption, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  } else if (m_nCaptionPos == -1) {
    // Two lines under a centred picture: a box half as wide as the caption.
    const CSize ext = dc.GetTextExtent(caption);
    // Example: a caption 120 x 16 in an item 100 x 80 gives a box 60 wide from left + 20 and 32
    // high from top + 45, so the text wraps onto two lines.
    const int w = ext.cx / 2;
    const int left = item.left + (item.Width() - w) / 2, top = item.top + item.Height() / 2 + 5;
    CRect r(left, top, left + w, top + 2 * ext.cy);
    dc.DrawText(caption, &r, DT_WORDBREAK);
  } else if (m_nCaptionPos > 0) {
    const CSize ext = dc.GetTextExtent(caption);
    // Vertically centred on one line, starting that many pixels right of the normal picture's
    // width; with no normal picture that width is 0.
    dc.TextOut(item.left + m_sizeNormal.cx + m_nCaptionPos, item.top + item.Height() / 2 - ext.cy / 2, caption);
  }
  // The previous font is put back only if selecting the style's font returned one.
  if (old) dc.SelectObject(old);
}

void CPngButton::OnMouseMove(UINT flags, CPoint point) {
  // With hover tracking on, a move outside the client area clears the hover flag; TrackHover is
  // called on each move either way.
  if (m_bTrackHover) {
    if (!InClient(point)) m_bHover = 0;
    TrackHover();
  }
  CKitButton::OnMouseMove(flags, point);
}

void CPngButton::OnMouseHover(UINT flags, CPoint point) {
  m_bHover = 1;
  InvalidateInParent(this);
  CKitButton::OnMouseHover(flags, point);
}

void CPngButton::OnMouseLeave() {
  m_bHover = 0;
  m_bTracking = 0;
  InvalidateInParent(this);
  // The parent is told of the leave as well, by a posted WM_MOUSELEAVE with no parameters.
  if (CWnd* parent = GetParent()) parent->PostMessage(WM_MOUSELEAVE, 0, 0);
  CKitButton::OnMouseLeave();
}

void CPngButton::OnLButtonDown(UINT flags, CPoint point) {
  // The press marks the button checked; the state set here is replaced by StateOnPaint at the next
  // DrawItem.
  m_bChecked = 1;
  m_nState = 3;
  InvalidateInParent(this);
  CKitButton::OnLButtonDown(flags, point);
}

void CPngButton::OnLButtonUp(UINT flags, CPoint point) {
  // A release outside the button, or on a button without a parent, posts no notification and does
  // not repaint.
  if (InClient(point) && GetParent()) {
    PostNotify();
    InvalidateInParent(this);
  }
  CKitButton::OnLButtonUp(flags, point);
}
