// The time-sharing charts' data and geometry, as pure functions: the reply of a day's minute
// prices, the rows the charts keep, the price range, the labels, where rows, prices and the
// crosshair land in the plot, the header texts, and when the charts poll.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "comm/trading/StockKey.h"
#include "platform/win/geometry.h"

// The chart of module 1014 always shows the Shanghai composite index.
constexpr StockKey kTrendIndexKey = 0x01000001;

constexpr int kTrendPointSize = 30;
constexpr int kTrendPointsOffset = 152;

struct TrendPoint {
  std::int64_t time = 0;  // seconds since 1970
  float price = 0;
  std::int16_t signal = 0;  // 0 none, 1 low point, 2 high point
};

struct TrendReply {
  std::int32_t status = 0;
  double previousClose = 0;
  std::vector<TrendPoint> points;  // the points the body holds, at most the announced number
};

// Reads a 200014 body of `length` bytes. A negative count gives no points; a count beyond the
// body gives the points that fit.
TrendReply ReadTrendReply(const char* body, int length);

struct TrendRow {
  int signal = 0;
  std::string price;  // "%.2f"
  std::string time;   // "%H:%M", local time
};

// "%H:%M" of a time in Shanghai time.
std::string TrendTimeText(std::int64_t seconds);
// Rows of the points in order; the point stamped 11:30 is never kept.
std::vector<TrendRow> ParseTrendPoints(const std::vector<TrendPoint>& points);

// Below this a previous close counts as 0 (labels "0.00", no percentages).
bool IsZeroClose(double previousClose);
// The largest |price - pc| / pc over the rows (prices read back from their texts); 0 without rows
// or with a previous close of 0.
float ComputeTrendRange(const std::vector<TrendRow>& rows, double previousClose);
// The range the labels use: at least 0.0224; up to 0.09 one point more; above that unchanged.
float AdjustTrendRange(float range);
// The nine price labels, top to bottom: pc x (1 + r x 0.25 x k) for k = 4 .. -4.
std::vector<std::string> TrendPriceLabels(double previousClose, float range);

// Everything a reply changes in a chart.
struct TrendChartData {
  std::string previousClose = "0.00";    // "%f"
  std::string lastPrice = "0.00";        // "%f"
  std::vector<std::string> priceLabels;  // empty until the first reply
  std::vector<TrendRow> rows;
};
// Applies a 200014 body; false (and nothing changed) for status 2.
bool ApplyTrendReply(TrendChartData& data, const char* body, int length);

// The nine time labels under the axis.
const std::vector<std::string>& TrendTimeLabels();

// -- geometry -------------------------------------------------------------------------------------

struct TrendGeometry {
  CRect plot;
  float perMinute = 0;  // pixels per minute; 0 when the plot has no width
  int height() const { return plot.bottom - plot.top; }
  int mid() const { return plot.top + height() / 2; }
};
// The trend chart's plot (client inset 150, 110, 150, 40) or the small chart's (100, 50, 100, 50).
TrendGeometry TrendChartGeometry(const CRect& client, bool smallChart);
int TrendRowX(const TrendGeometry& g, int index);
// y of a price; the middle line when the top label equals the previous close.
int TrendPriceY(const TrendGeometry& g, double price, double previousClose, double topLabel);
int TrendGridY(const TrendGeometry& g, int label);
int TrendTimeX(const TrendGeometry& g, int label);
// "%.2f%" of the label's change against the previous close ("0.00%" while that is 0).
std::string TrendPercentLabel(const std::string& label, double previousClose);
// -1 for the red labels 0-3, 0 for the middle one, 1 for the green 5-8.
int TrendLabelDirection(int label);

struct Crosshair {
  bool shown = false;
  int horizontalY = 0;
  int verticalX = 0;
  CRect timeBox;
  std::string timeText;
  CRect changeBox;
  std::string changeText;  // "%f" of the change in percent; empty while the previous close is 0
  double change = 0;
};
// The crosshair for the mouse at (x, y).
Crosshair TrendCrosshairAt(const TrendGeometry& g, const TrendChartData& data, int x, int y);
// The change box's text and its direction (1 red, -1 green, 0 black).
std::string CrosshairChangeLabel(double change, int* direction);

// Where the floating signal list stands (150 x 330) beside the latest point; before any point, at
// the plot's top right.
CRect FloatingListRect(const TrendGeometry& g, bool hasPoint, int latestX, int latestY);

struct TrendHeader {
  std::string price;    // "%.2f"
  std::string change;   // "%.2f", "+" in front of a rise
  std::string percent;  // "(+%.2f%)", "(%.2f%)", "(0.00%)"
  int direction = 0;    // 1 rise, -1 fall, 0 neither
};
TrendHeader MakeTrendHeader(const std::string& lastPrice, const std::string& previousClose);

// -- timing ---------------------------------------------------------------------------------------

// Weekdays, "%H:%M" within 09:30-11:30 or 13:00-15:30 (ends included), of the Shanghai clock.
bool InTrendHours(const std::tm& local);
// The small chart polls from 9 to 15 o'clock, any day.
bool InStockLineHours(const std::tm& local);
int NextBlinkStep(int step);
