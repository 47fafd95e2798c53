// A flat rectangular (or window-region shaped) button with a centred caption: page tabs and
// dialog buttons. Push (mode 0) or sticky (mode 1).
#pragma once

#include "ui/CFlatButton.h"

class CMenuButton : public CFlatButton {
 public:
  explicit CMenuButton(int mode);

  COLORREF m_clrFace, m_clrText, m_clrCheckedFace, m_clrCheckedText;

 protected:
  void DrawItem(LPDRAWITEMSTRUCT dis) override;
};
