// The colours, fonts and pictures of the trend-signal windows, named once.
#pragma once

#include "PictureIds.h"
#include "ui/CPngButton.h"
#include "ui/SkinNames.h"

struct TrendStyle {
  // The charts (the index's trend line and a stock's small chart): their own rise and fall.
  COLORREF back = palette::white, band = palette::chartBand, frameText = palette::black;
  COLORREF rise = palette::chartRise, fall = palette::chartFall, neutral = palette::black;
  COLORREF grid = palette::listGrey, middle = palette::chartMiddle, highPen = palette::chartHighPen;
  COLORREF priceLine = palette::black;
  COLORREF area = palette::chartArea;  // under a stock's price line
  BYTE areaAlpha = 150;
  COLORREF crosshair = palette::black;
  COLORREF timeBox = palette::chartTimeBox, timeText = palette::white, changeBox = palette::white;
  CBrush* frame = SkinBrushOf(SkinBrush::frameGrey);
  CFont* font = SkinFontOf(SkinFont::text);
  CFont* countsFont = SkinFontOf(SkinFont::heading);
  CFont* priceFont = SkinFontOf(SkinFont::heavy);
  // Header arrows, the high and low marks and the pictures that blink after a low and a high.
  UINT upArrow = pic::trend::rise, downArrow = pic::trend::fall;
  UINT highMark = pic::trend::high, lowMark = pic::trend::low;
  UINT afterLow = pic::trend::blinkLow, afterHigh = pic::trend::blinkHigh;
  ButtonPictures close = ButtonPictures::All(pic::trend::close);
  // The side panel, the signal list and the stock search.
  UINT sidePicture = pic::trend::sidePanel;
  COLORREF listBack = palette::remindBack;
  COLORREF searchBack = palette::searchBack, searchTitle = palette::panelDark, searchFrame = palette::black;
};

inline const TrendStyle& TrendLook() {
  static const TrendStyle style;
  return style;
}
