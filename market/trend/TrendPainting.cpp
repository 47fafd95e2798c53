/*
 * Draws the parts both time-sharing charts share, using TrendData's geometry and text functions
 * and TrendLook's colours and fonts. PaintTrendGrid places the price and percentage labels and the
 * time axis. PaintTrendHeader lays out the header left to right and returns where it ended, so the
 * caller can continue drawing from there. Both put back the font they replaced when one was
 * returned.
 */
#include "market/trend/TrendPainting.h"

#include <cstdlib>

#include "market/trend/TrendLook.h"
#include "market/trend/TrendMessages.h"
#include "platform/win/gdi/CGdiObject.h"
#include "ui/SkinResources.h"

COLORREF TrendDirectionColour(int direction) {
  return direction > 0 ? TrendLook().rise : direction < 0 ? TrendLook().fall : TrendLook().neutral;
}

namespace {
void Line(CDC& dc, int x1, int y1, int x2, int y2) {
  dc.MoveTo(x1, y1);
  dc.LineTo(x2, y2);
}
}  // namespace

void PaintTrendGrid(CDC& dc, const TrendGeometry& g, const TrendChartData& data) {
  const CRect& p = g.plot;
  CFont* old = dc.SelectObject(TrendLook().font);
  dc.SetBkMode(TRANSPARENT);
  const double pc = std::strtod(data.previousClose.c_str(), nullptr);
  // The price grid needs exactly nine labels, so before the first reply only the time axis is
  // drawn.
  if (data.priceLabels.size() == 9) {
    CPen grid(PS_SOLID, 1, TrendLook().grid), middle(PS_SOLID, 1, TrendLook().middle);
    for (int i = 0; i < 9; ++i) {
      const int y = TrendGridY(g, i);
      // Each pen is deselected right after its line, so neither local pen is still selected when
      // it is destroyed at the end of the block.
      CPen* was = dc.SelectObject(i == 4 ? &middle : &grid);
      Line(dc, p.left, y, p.right, y);
      dc.SelectObject(was);
      const std::string& label = data.priceLabels[static_cast<std::size_t>(i)];
      // The direction is negated: labels 0 to 3, above the previous close, take the rise colour,
      // and 5 to 8 take the fall colour.
      dc.SetTextColor(TrendDirectionColour(-TrendLabelDirection(i)));
      const CSize size = dc.GetTextExtent(label);
      // Price labels end 10 pixels left of the plot, centred on their line; percentages start 10
      // pixels right of it.
      dc.TextOut(p.left - size.cx - 10, y - size.cy / 2, label);
      const std::string percent = TrendPercentLabel(label, pc);
      dc.TextOut(p.right + 10, y - dc.GetTextExtent(percent).cy / 2, percent);
    }
  }
  CPen dotted(PS_DOT, 1, TrendLook().grid);
  CPen* was = dc.SelectObject(&dotted);
  dc.SetTextColor(TrendLook().frameText);
  const auto& times = TrendTimeLabels();
  for (int j = 0; j < 9; ++j) {
    const int x = TrendTimeX(g, j);
    Line(dc, x, p.top, x, p.bottom);
    const CSize size = dc.GetTextExtent(times[static_cast<std::size_t>(j)]);
    dc.TextOut(x - size.cx / 2, p.bottom + 10, times[static_cast<std::size_t>(j)]);
  }
  dc.SelectObject(was);
  if (old) dc.SelectObject(old);
}

int PaintTrendHeader(CDC& dc, const CRect& client, int band, const TrendChartData& data, const CImage* arrow,
                     int arrowRoom) {
  const TrendHeader h = MakeTrendHeader(data.lastPrice, data.previousClose);
  const COLORREF colour = TrendDirectionColour(h.direction);
  const int mid = client.top + band / 2;
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(colour);
  CFont* old = dc.SelectObject(TrendLook().priceFont);
  int x = client.left + 20;
  CSize size = dc.GetTextExtent(h.price);
  dc.TextOut(x, mid - size.cy / 2, h.price);
  x += size.cx + 10;
  if (arrow && !arrow->IsNull()) arrow->AlphaBlend(dc.GetSafeHdc(), x, mid - arrow->GetHeight() / 2);
  // The arrow's room is reserved by arrowRoom whether or not an arrow was drawn, so the texts keep
  // their place.
  x += arrowRoom + 10;
  // Change and percentage use countsFont; only the price uses priceFont.
  dc.SelectObject(TrendLook().countsFont);
  size = dc.GetTextExtent(h.change);
  dc.TextOut(x, mid - size.cy / 2, h.change);
  x += size.cx + 10;
  size = dc.GetTextExtent(h.percent);
  dc.TextOut(x, mid - size.cy / 2, h.percent);
  x += size.cx;
  if (old) dc.SelectObject(old);
  return x;
}
