/*
 * Turns a quote snapshot and the strip's client rectangle into each cell's boxes, texts, arrow
 * picture and colour, keeping no state beyond the style that is built once. LayOutIndexCell splits
 * the strip into cells and boxes, and PlaceIndexChange then fits the change text inside its box.
 * FormatIndexCell produces the direction that IndexArrowPicture and IndexDirectionColour map to a
 * picture and a colour.
 */
#include "market/quotes/IndexStrip.h"

#include <algorithm>

#include "PictureIds.h"
#include "comm/util/TextUtil.h"
#include "ui/SkinNames.h"
#include "ui/SkinResources.h"

const char* const kIndexLabels[kIndexCells] = {"沪", "深", "中小板", "创"};
const StockKey kIndexKeys[kIndexCells] = {0x01000001, 0x02061699, 0x0206169D, 0x0206169E};

const IndexStripStyle& IndexStripLook() {
  static const IndexStripStyle s{
      palette::black, palette::indexLabelBack,   palette::white, palette::rise, palette::fall,
      palette::white, SkinFontOf(SkinFont::text)};
  return s;
}

IndexCellLayout LayOutIndexCell(const CRect& client, int index, int labelWidth) {
  // Integer division: a client 802 wide gives w = 200 and q = 50, and the 2 leftover pixels on the
  // right stay unused.
  const int w = client.Width() / kIndexCells;
  const int q = w / 4;
  const int x = client.left + index * w;
  IndexCellLayout l;
  l.cell = CRect(x, client.top, x + w, client.bottom);
  // The label box is inset 2 pixels from the cell and reaches 10 pixels past the label's width.
  l.label = CRect(x + 2, client.top + 2, x + labelWidth + 10, client.bottom - 2);
  const int left = l.label.right;
  // The three boxes are each q wide and start at the label's right edge. They are not clipped to
  // the cell.
  l.value = CRect(left, client.top, left + q, client.bottom);
  l.change = CRect(left + q, client.top, left + 2 * q, client.bottom);
  l.percent = CRect(left + 2 * q, client.top, left + 3 * q, client.bottom);
  return l;
}

IndexChangePlace PlaceIndexChange(const CRect& box, int arrowWidth, int textWidth) {
  constexpr int kGap = 10, kLeast = 2;
  const int arrowRight = box.left + arrowWidth;
  const int right = box.right - kLeast;  // kept clear of the percent text
  IndexChangePlace place;
  int left = arrowRight + kGap;
  // Example: box 100..150, arrow 12, text 30 gives arrowRight 112 and right 148. Left 122 would
  // end at 152, so left becomes max(114, 118) = 118, which fits and needs no ellipsis.
  if (left + textWidth > right) {
    left = std::max(arrowRight + kLeast, right - textWidth);
    place.ellipsis = left + textWidth > right;
  }
  // The right edge is never left of `left`, so the rectangle's width is never negative.
  place.rect = CRect(left, box.top, std::max(left, right), box.bottom);
  return place;
}

IndexCellTexts FormatIndexCell(const QuoteSnapshot& quote) {
  IndexCellTexts t;
  // Single-precision fields, compared with the threshold in double.
  const float change = quote.lastPrice - quote.previousClose;
  // A previous close below 0.001, zero included, gives a ratio of 0 rather than a division by it.
  const double ratio = quote.previousClose < 0.001 ? 0.0 : static_cast<double>(change) / quote.previousClose;
  t.direction = change > 0.001 ? 1 : change < -0.001 ? -1 : 0;
  t.last = Printf("%.2f", quote.lastPrice);
  t.change = Printf("%.2f", change);
  // Only rises get an explicit "+". A flat cell always reads "0.00%", even if the tiny ratio would
  // round otherwise.
  t.percent = t.direction > 0   ? Printf("+%.2f%%", ratio * 100.0)
              : t.direction < 0 ? Printf("%.2f%%", ratio * 100.0)
                                : std::string("0.00%");
  return t;
}

UINT IndexArrowPicture(int direction) {
  return direction > 0 ? pic::indexStrip::rise : direction < 0 ? pic::indexStrip::fall : pic::indexStrip::flat;
}

COLORREF IndexDirectionColour(int direction) {
  const IndexStripStyle& s = IndexStripLook();
  return direction > 0 ? s.rise : direction < 0 ? s.fall : s.neutral;
}
