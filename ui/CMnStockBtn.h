// A tab button of the left tab strips: a picture left of its caption, normal or checked look.
// Its owner checks it; a press on an unchecked tab reports WM_BUTTON_NOTIFY at once.
#pragma once

#include "platform/win/image/CImage.h"
#include "ui/CKitButton.h"
#include "ui/SkinNames.h"

struct StockButtonStyle {
  COLORREF checkedBack = palette::checkedTab, back = palette::panelDark;
  COLORREF checkedText = palette::accentBlue, text = palette::white;
  CFont* font = SkinFontOf(SkinFont::text);
};

class CMnStockBtn : public CKitButton {
 public:
  CMnStockBtn(UINT normalId, UINT hoverId, UINT pressedId, UINT checkedId, const StockButtonStyle& style = {});

  int m_nTextOffset = 0;                                       // caption x from the button's left edge
  int m_nGap = 10;                                             // between picture and caption
  CImage m_imgNormal, m_imgHover, m_imgPressed, m_imgChecked;  // only normal and checked are drawn
  StockButtonStyle m_style;

 protected:
  void DrawItem(LPDRAWITEMSTRUCT dis) override;
  void OnLButtonDown(UINT flags, CPoint point) override;
};
