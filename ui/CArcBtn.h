// A flat button whose face is a filled rounded rectangle with an anti-aliased outline and a
// centred caption. Owners set the shape fields directly (radius, square extent, corner style).
#pragma once

#include "ui/CFlatButton.h"
#include "ui/CTGraphics.h"
#include "ui/SkinNames.h"

struct ArcButtonStyle {
  COLORREF face = palette::black, pressedFace = palette::black;
  COLORREF text = palette::white, pressedText = palette::white;
  CFont* font = SkinFontOf(SkinFont::text);
};

class CArcBtn : public CFlatButton {
 public:
  explicit CArcBtn(const ArcButtonStyle& style = {});
  // Face colour and pressed face colour; their pens and brushes are made anew.
  void SetColors(COLORREF face, COLORREF pressedFace);

  ArcButtonStyle m_style;  // SetColors changes its faces
  CPen m_penFace;
  CBrush m_brushFace;
  CPen m_penPressed;
  CBrush m_brushPressed;
  CTGraphics m_graphics;
  int m_nRadius = 0;        // corner width and height
  int m_nSquareExtent = 0;  // where styles 3 and 4 square off the corners
  // 0 round; 1 square right corners; 3 square bottom corners; 4 square top corners; 5 only the
  // top-left corner round; anything else: no face.
  int m_nCornerStyle = 0;

 protected:
  void DrawItem(LPDRAWITEMSTRUCT dis) override;

 private:
  void DrawFace(CDC& dc, const CRect& rect, CPen& pen, CBrush& brush, COLORREF face);
};
