// The index strip's colours, cell geometry and cell texts: named once, pure functions.
#pragma once

#include <string>

#include "market/trading/TradingRecords.h"
#include "platform/win/gdi/CGdiObject.h"
#include "platform/win/types.h"

struct IndexStripStyle {
  COLORREF back, labelBack, label, rise, fall, neutral;
  const CFont* font;
};
// Built on first use from g_skin (the skin must exist by then).
const IndexStripStyle& IndexStripLook();

// The four cells: their labels (GBK) and keys, in cell order.
constexpr int kIndexCells = 4;
extern const char* const kIndexLabels[kIndexCells];
extern const StockKey kIndexKeys[kIndexCells];

// One cell of the strip: [i*w, (i+1)*w) with w = client width / 4, then the label box and three
// boxes of w / 4 each from the label box's right edge.
struct IndexCellLayout {
  CRect cell, label, value, change, percent;
};
IndexCellLayout LayOutIndexCell(const CRect& client, int index, int labelWidth);

// The change text's rectangle in its box: 10 pixels right of the arrow; where a wide text would
// run into the percent text, the gap narrows (down to 2) and the text keeps 2 pixels clear of the
// percent box; where even that is short, it is cut with an ellipsis.
struct IndexChangePlace {
  CRect rect;
  bool ellipsis = false;
};
IndexChangePlace PlaceIndexChange(const CRect& box, int arrowWidth, int textWidth);

// +1 rise, -1 fall, 0 unchanged (within +/-0.001), and the texts of a cell.
struct IndexCellTexts {
  int direction = 0;
  std::string last, change, percent;
};
IndexCellTexts FormatIndexCell(const QuoteSnapshot& quote);
// The arrow picture and the colour of a direction.
UINT IndexArrowPicture(int direction);
COLORREF IndexDirectionColour(int direction);
