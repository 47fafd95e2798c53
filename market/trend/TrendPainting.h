// Drawing shared by both time-sharing charts: the grid with its labels and the header texts.
#pragma once

#include "market/trend/TrendData.h"
#include "platform/win/gdi/CDC.h"
#include "platform/win/image/CImage.h"

// Price labels, grid lines and percentages (once labels exist), then the time labels and their
// dotted lines.
void PaintTrendGrid(CDC& dc, const TrendGeometry& g, const TrendChartData& data);
// The header in a band of `band` pixels: price, (arrow), change, percentage; returns the x after
// the percentage. `arrow` may be null (the small chart draws none but keeps its room).
int PaintTrendHeader(CDC& dc, const CRect& client, int band, const TrendChartData& data, const CImage* arrow,
                     int arrowRoom);
COLORREF TrendDirectionColour(int direction);
