// A picture button: up to four PNG pictures (normal, hover, pressed, checked) and an optional
// caption, push (mode 0) or sticky (mode 1). Reports WM_BUTTON_NOTIFY on a mouse-up inside it.
#pragma once

#include "platform/win/image/CImage.h"
#include "ui/CKitButton.h"

class CPngButton : public CKitButton {
 public:
  // The installer's form: PNG 155 normal, PNG 154 hover, pressed and checked; push mode.
  CPngButton();
  // Each non-zero id is a "PNG" resource; 0 leaves that picture out.
  CPngButton(UINT normalId, UINT hoverId, UINT pressedId, UINT checkedId, int mode);

  // Caption width (font 1) plus 10 and the normal picture's width when it has both; nothing
  // without caption and picture. Resizes without moving, redrawing or activating.
  void SizeToContent();

  CSize m_sizeNormal, m_sizeHover, m_sizeChecked, m_sizePressed;  // 0 when the picture is absent
  int m_bHandCursor = 1;
  CImage m_imgNormal, m_imgHover, m_imgChecked, m_imgPressed;
  COLORREF m_clrText = 0;
  // -2 centred; -1 wrapped under the centre; > 0 one line this far right of the normal picture.
  int m_nCaptionPos = -2;
  int m_bTrackHover = 1;

 protected:
  void DrawItem(LPDRAWITEMSTRUCT dis) override;
  void OnMouseMove(UINT flags, CPoint point) override;
  void OnMouseHover(UINT flags, CPoint point) override;
  void OnMouseLeave() override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;
  bool ShowsHandCursor() const override { return m_bHandCursor != 0; }

 private:
  void DrawCaption(CDC& dc, const CRect& item);
};
