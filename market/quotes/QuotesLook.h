// The colours and fonts of the quotes module's windows, named once.
#pragma once

#include "ui/CMenuButton.h"
#include "ui/SkinNames.h"

struct QuotesStyle {
  // The pane that holds an outside quote program, and its prompt while it holds none.
  COLORREF viewBack = palette::quotesViewBack;
  COLORREF back = palette::black, text = palette::white, link = palette::quotesLink;
  CFont* font = SkinFontOf(SkinFont::text);
  CFont* linkFont = SkinFontOf(SkinFont::heading);
  // The chooser of the quote program and the restart prompt: a grey band over a white form.
  COLORREF formBack = palette::white, band = palette::dimGrey, bandText = palette::white, formText = palette::black;
  COLORREF found = palette::black, scanning = palette::rise;  // the chooser's status line
  MenuButtonStyle primary{.face = palette::quotesOrange,
                          .text = palette::white,
                          .checkedFace = palette::quotesOrange,
                          .checkedText = palette::white};
  MenuButtonStyle secondary{
      .face = palette::olive, .text = palette::white, .checkedFace = palette::olive, .checkedText = palette::white};
  MenuButtonStyle restart{
      .face = palette::azure, .text = palette::white, .checkedFace = palette::azure, .checkedText = palette::white};
};

inline const QuotesStyle& QuotesLook() {
  static const QuotesStyle style;
  return style;
}
