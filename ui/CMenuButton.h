// A flat rectangular (or window-region shaped) button with a centred caption: page tabs and
// dialog buttons. Push (mode 0) or sticky (mode 1).
#pragma once

#include "ui/CFlatButton.h"
#include "ui/SkinNames.h"

struct MenuButtonStyle {
  COLORREF face = palette::menuGrey, text = palette::white;
  COLORREF checkedFace = palette::menuGrey, checkedText = palette::white;
  COLORREF disabledFace = palette::disabledGrey;
  CFont* font = SkinFontOf(SkinFont::text);
};

class CMenuButton : public CFlatButton {
 public:
  explicit CMenuButton(int mode, const MenuButtonStyle& style = {});

  MenuButtonStyle m_style;

 protected:
  void DrawItem(LPDRAWITEMSTRUCT dis) override;
};
