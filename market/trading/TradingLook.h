// The colours and fonts of the simulated-trading windows, named once and built from the skin.
#pragma once

#include "platform/win/gdi/CGdiObject.h"
#include "ui/CFrameDlg.h"

struct OrderFormStyle {
  COLORREF band, title, content, label;
  COLORREF submitFace, submitText, resetFace, resetText, allFace;
  COLORREF editBack, editText, editCue;
  COLORREF tagText;
  const CFont* font;  // labels and values
  const CFont* editFont;
};
struct QuotePanelStyle {
  COLORREF frameBack, band, title, content;
  COLORREF ask, bid, highlightBand, lastText, rise, fall;
  const CFont* font;
};
struct SummaryStyle {
  COLORREF frameBack, band, title, content, text, rise, fall, neutral;
  const CPen* divider;
  const CFont* font;
};
struct TabStripStyle {
  COLORREF back, band, title;
  const CFont* titleFont;
};
struct TradingViewStyle {
  COLORREF viewBack, pageBack, loadingFrame;
};

// Built on first use from g_skin (the skin must exist by then).
const OrderFormStyle& OrderFormLook();
const QuotePanelStyle& QuotePanelLook();
const SummaryStyle& SummaryLook();
const TabStripStyle& TabStripLook();
const TradingViewStyle& TradingViewLook();
// The frames of the order form, the quote panel and the trading summary beside it: a centred
// title on a flat band, no tag.
FrameStyle OrderFormFrame();
FrameStyle QuotePanelFrame();
FrameStyle SummaryFrame();
// The account page's panels (statistics, ranking): a grey flat band over a white panel.
FrameStyle AccountPanelFrame();
// The summary's colour of a signed figure (the +/-0.0001 threshold).
COLORREF SummarySignColour(double value);

// The record lists and their pages (list pages, position page, cancel page).
struct StockListStyle {
  COLORREF headerBack, headerText, text, rise, fall, bandNeutral, pageBack, band, bandLine;
  COLORREF buttonFace, buttonText, refreshFace, refreshPressed;
  const CFont* font;
  const CPen* separator;
};
const StockListStyle& StockListLook();
// A position row's colour of its profit (the +/-0.001 threshold).
COLORREF PositionSignColour(double value);
