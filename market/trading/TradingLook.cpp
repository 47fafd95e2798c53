/*
 * Builds each trading window's colour-and-font bundle once, as a function-local static, from the
 * shared palette and the skin's fonts and pens, and hands out const references. The frame builders
 * and the sign-colour helpers read these bundles rather than the palette. The font and pen
 * pointers taken on the first call are kept for the life of the process.
 */
#include "market/trading/TradingLook.h"

#include "market/trading/TradingFigures.h"
#include "ui/CFrameDlg.h"
#include "ui/SkinNames.h"

const OrderFormStyle& OrderFormLook() {
  // Aggregate initialisation fills members in declaration order: band, title, content, label, then
  // the button faces and texts, the edit colours, tagText and the two fonts. Reordering the
  // struct's members would silently recolour the form.
  static const OrderFormStyle s{palette::bandGrey,
                                palette::white,
                                palette::pageGrey,
                                palette::black,
                                palette::buttonBlue,
                                palette::white,
                                palette::bandGrey,
                                palette::white,
                                palette::menuGrey,
                                palette::white,
                                palette::black,
                                palette::black,
                                palette::accentBlue,
                                SkinFontOf(SkinFont::text),
                                SkinFontOf(SkinFont::small)};
  return s;
}

const QuotePanelStyle& QuotePanelLook() {
  // In declaration order, the ask colour is palette::fall and the bid colour palette::rise,
  // followed by the last-price text and the rise and fall colours.
  static const QuotePanelStyle s{palette::white,
                                 palette::bandGrey,
                                 palette::white,
                                 palette::pageGrey,
                                 palette::fall,
                                 palette::rise,
                                 palette::paleGrey,
                                 palette::black,
                                 palette::rise,
                                 palette::fall,
                                 SkinFontOf(SkinFont::text)};
  return s;
}

const SummaryStyle& SummaryLook() {
  // The last colour, neutral, is black, and it is what SummarySignColour returns for a zero sign.
  static const SummaryStyle s{
      palette::summaryBack, palette::bandGrey, palette::white, palette::pageGrey,           palette::black,
      palette::rise,        palette::fall,     palette::black, SkinPenOf(SkinPen::divider), SkinFontOf(SkinFont::text)};
  return s;
}

const TabStripStyle& TabStripLook() {
  static const TabStripStyle s{palette::panelDark, palette::accentBlue, palette::white, SkinFontOf(SkinFont::heading)};
  return s;
}

const TradingViewStyle& TradingViewLook() {
  static const TradingViewStyle s{palette::viewGrey, palette::listGrey, palette::dimGrey};
  return s;
}

COLORREF SummarySignColour(double value) {
  const SummaryStyle& s = SummaryLook();
  const int sign = SignOf(value, 0.0001);
  // A positive sign picks rise and a negative sign picks fall. Anything SignOf reports as zero at
  // the 0.0001 tolerance draws in the neutral colour.
  return sign > 0 ? s.rise : sign < 0 ? s.fall : s.neutral;
}

const StockListStyle& StockListLook() {
  // The fourth and fifth colours are rise and fall. The third, text, is the plain cell colour used
  // by the rows and the zero case of PositionSignColour.
  static const StockListStyle s{palette::disabledGrey,
                                palette::white,
                                palette::black,
                                palette::rise,
                                palette::fall,
                                palette::white,
                                palette::viewGrey,
                                palette::pageGrey,
                                palette::buttonGrey,
                                palette::buttonBlue,
                                palette::white,
                                palette::buttonBlue,
                                palette::refreshPressed,
                                SkinFontOf(SkinFont::text),
                                SkinPenOf(SkinPen::separator)};
  return s;
}

COLORREF PositionSignColour(double value) {
  const StockListStyle& s = StockListLook();
  // This uses a coarser tolerance than the summary, and the zero case falls back to the list's
  // text colour because StockListStyle has no neutral member.
  const int sign = SignOf(value, 0.001);
  return sign > 0 ? s.rise : sign < 0 ? s.fall : s.text;
}

namespace {
// Shared by the three side panels: no band bitmap, no tag, and a single-line title centred both
// ways. Members not set here keep FrameStyle's defaults.
FrameStyle SidePanelFrame(COLORREF back, COLORREF band, COLORREF title) {
  FrameStyle f;
  f.back = back;
  f.band = band;
  f.title = title;
  f.bandBitmap = 0;
  f.showTag = false;
  f.titleFormat = DT_SINGLELINE | DT_VCENTER | DT_CENTER;
  return f;
}
}  // namespace

FrameStyle OrderFormFrame() {
  const OrderFormStyle& s = OrderFormLook();
  // The order form passes tagText as the title colour and also copies it into the frame's tagText.
  FrameStyle f = SidePanelFrame(s.content, s.band, s.tagText);
  f.tagText = s.tagText;
  return f;
}

FrameStyle QuotePanelFrame() {
  const QuotePanelStyle& s = QuotePanelLook();
  return SidePanelFrame(s.frameBack, s.band, s.title);
}

FrameStyle SummaryFrame() {
  const SummaryStyle& s = SummaryLook();
  return SidePanelFrame(s.frameBack, s.band, s.title);
}

FrameStyle AccountPanelFrame() {
  // Unlike the side panels, this does not set titleFormat, so the account panels keep FrameStyle's
  // default title format.
  FrameStyle f;
  f.back = palette::white;
  f.band = palette::bandGrey;
  f.title = palette::white;
  f.bandBitmap = 0;
  f.showTag = false;
  return f;
}
