// The mouse behaviour CArcBtn and CMenuButton share: hover shown by repainting the button, the
// click reported on any mouse-up in push mode and on the mouse-down in sticky mode.
#pragma once

#include "ui/CKitButton.h"

class CFlatButton : public CKitButton {
 public:
  StateBitmaps m_bitmaps;  // normal, hover, checked, pressed; empty unless the owner loads them

 protected:
  // `moveToParent`: every mouse move is also sent to the parent as WM_MOUSEMOVE (0, 0).
  explicit CFlatButton(bool moveToParent) : CKitButton(WS_CLIPCHILDREN), moveToParent_(moveToParent) {}

  void OnMouseMove(UINT flags, CPoint point) override;
  void OnMouseHover(UINT flags, CPoint point) override;
  void OnMouseLeave() override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;

 private:
  bool moveToParent_;
};
