/*
 * Turns a day's minute-price reply into chart data and maps that data onto pixels. ApplyTrendReply
 * drives the data side: ReadTrendReply decodes the body, ParseTrendPoints turns the points into
 * text rows, and ComputeTrendRange with AdjustTrendRange sizes the scale that TrendPriceLabels
 * divides into nine labels. The geometry functions then place rows, prices, grid lines and the
 * crosshair in the plot from TrendChartGeometry. They read prices back from the stored texts, so
 * drawn values are the two-decimal ones shown. The rest build header texts, check the trading-time
 * windows and step a blink counter.
 */
#include "market/trend/TrendData.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "comm/protocol/WireCodec.h"
#include "comm/util/ShanghaiClock.h"
#include "comm/util/TextUtil.h"

namespace {

// strtod without an end pointer: text that is not a number reads as 0 and no error is reported.
double Parse(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

// Pixel coordinates come from float arithmetic; keep them finite and well inside int.
int ToPixel(double v) {
  // NaN and infinities map to 0, since clamp cannot order them; finite values are clamped and then
  // truncated toward zero.
  if (!std::isfinite(v)) return 0;
  return static_cast<int>(std::clamp(v, -1.0e7, 1.0e7));
}

}  // namespace

TrendReply ReadTrendReply(const char* body, int length) {
  TrendReply r;
  // A null body or negative length yields the default reply: status 0, previous close 0, no
  // points.
  if (body == nullptr || length < 0) return r;
  r.status = wire::GetAt<std::int32_t>(body, length, 0);
  r.previousClose = wire::GetAt<double>(body, length, 144);
  const std::int32_t n = wire::GetAt<std::int32_t>(body, length, 140);
  // A non-positive count, or a body too short to reach the point table, returns the header fields
  // alone.
  if (n <= 0 || length < kTrendPointsOffset) return r;
  // Only whole records count: with length 212, (212 - 152) / 30 = 2, so an announced count of 5
  // yields 2 points.
  const int fit = (length - kTrendPointsOffset) / kTrendPointSize;
  const int count = std::min(n, fit);
  r.points.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    const char* p = body + kTrendPointsOffset + i * kTrendPointSize;
    TrendPoint point;
    point.time = wire::Get<std::int64_t>(p);
    point.price = wire::Get<float>(p + 8);
    point.signal = wire::Get<std::int16_t>(p + 28);
    r.points.push_back(point);
  }
  return r;
}

std::string TrendTimeText(std::int64_t seconds) {
  std::tm wall{};
  // A time ShanghaiTime cannot convert shows as "00:00" rather than failing.
  if (!ShanghaiTime(seconds, wall)) return "00:00";
  char text[16];
  std::strftime(text, sizeof text, "%H:%M", &wall);
  return text;
}

std::vector<TrendRow> ParseTrendPoints(const std::vector<TrendPoint>& points) {
  std::vector<TrendRow> rows;
  rows.reserve(points.size());
  for (const TrendPoint& p : points) {
    // The price is rounded to two decimals here, and every later computation reads it back from
    // this text.
    TrendRow row{p.signal, Printf("%.2f", p.price), TrendTimeText(p.time)};
    // A row's position is its x slot, one per minute (TrendRowX), so removing a point moves every
    // later row one slot; TrendTimeX puts label j at row 30 j, so "13:00" falls on row 120.
    if (row.time != "11:30") rows.push_back(std::move(row));
  }
  return rows;
}

// Written as a negated >= so that a NaN close also counts as zero and never reaches a division.
bool IsZeroClose(double previousClose) { return !(std::fabs(previousClose) >= 1e-6); }

float ComputeTrendRange(const std::vector<TrendRow>& rows, double previousClose) {
  // Empty rows or a zero close give 0, which AdjustTrendRange raises to 0.0224.
  if (rows.empty() || IsZeroClose(previousClose)) return 0;
  double largest = 0;
  for (const TrendRow& row : rows)
    largest = std::max(largest, std::fabs(Parse(row.price) - previousClose) / previousClose);
  return static_cast<float>(largest);
}

float AdjustTrendRange(float range) {
  // The float range against the double 0.0224, so that a day reaching exactly 2.24 % keeps 0.0224;
  // against the float 0.09, so that a day reaching exactly 9 % takes the next step.
  if (range < 0.0224) return 0.0224f;
  // Example: 0.03 becomes 0.04 and 0.10 stays as it is.
  if (range <= 0.09f) return range + 0.01f;
  return range;
}

std::vector<std::string> TrendPriceLabels(double previousClose, float range) {
  std::vector<std::string> labels;
  for (int k = 4; k >= -4; --k) {
    // Example: close 10.00 and range 0.04 give 10.40 at k = 4 and 9.60 at k = -4, in steps of
    // 0.10; the middle label is the close itself.
    labels.push_back(IsZeroClose(previousClose) ? "0.00"
                                                : Printf("%.2f", previousClose + previousClose * (range * 0.25 * k)));
  }
  return labels;
}

bool ApplyTrendReply(TrendChartData& data, const char* body, int length) {
  const TrendReply reply = ReadTrendReply(body, length);
  // Status 2 returns before any field of data is touched, so the chart keeps its previous
  // contents.
  if (reply.status == 2) return false;
  data.previousClose = Printf("%f", reply.previousClose);
  // A day without points shows the previous close as its price (no change).
  data.lastPrice = reply.points.empty() ? data.previousClose : Printf("%f", reply.points.back().price);
  // The rows must exist before the range, which is computed from their rounded price texts.
  data.rows = ParseTrendPoints(reply.points);
  const float range = AdjustTrendRange(ComputeTrendRange(data.rows, reply.previousClose));
  data.priceLabels = TrendPriceLabels(reply.previousClose, range);
  return true;
}

const std::vector<std::string>& TrendTimeLabels() {
  static const std::vector<std::string> labels = {"9:30",  "10:00", "10:30", "11:00", "13:00",
                                                  "13:30", "14:00", "14:30", "15:00"};
  return labels;
}

TrendGeometry TrendChartGeometry(const CRect& client, bool smallChart) {
  TrendGeometry g;
  if (smallChart) g.plot = CRect(client.left + 100, client.top + 50, client.right - 100, client.bottom - 50);
  else g.plot = CRect(client.left + 150, client.top + 110, client.right - 150, client.bottom - 40);
  // A window narrower than its margins has an empty plot, never an inverted one.
  g.plot.right = std::max(g.plot.right, g.plot.left);
  g.plot.bottom = std::max(g.plot.bottom, g.plot.top);
  // Example: a 500-pixel-wide plot gives 500 / 240 ≈ 2.083 pixels per minute; an empty plot gives
  // 0, which TrendCrosshairAt refuses.
  g.perMinute = static_cast<float>(g.plot.right - g.plot.left) / 240.0f;
  return g;
}

int TrendRowX(const TrendGeometry& g, int index) {
  return ToPixel(g.plot.left + index * static_cast<double>(g.perMinute));
}

int TrendPriceY(const TrendGeometry& g, double price, double previousClose, double topLabel) {
  // topLabel maps to the plot top and previousClose to the middle. Example: height 400, span 0.40,
  // and a price 0.20 above the close give mid - 100.
  const double span = topLabel - previousClose;
  // A span below 1e-9, or a NaN span, puts every price on the middle line. This covers no labels
  // yet and a zero close.
  if (!(std::fabs(span) >= 1e-9)) return g.mid();
  return ToPixel(g.mid() - (price - previousClose) * (g.height() / 2.0) / span);
}

// Integer division: labels 0 to 8 run top to bottom, and label 4 equals mid() for any height.
int TrendGridY(const TrendGeometry& g, int label) { return g.plot.top + (g.height() * label) / 8; }

int TrendTimeX(const TrendGeometry& g, int label) { return TrendRowX(g, 30 * label); }

std::string TrendPercentLabel(const std::string& label, double previousClose) {
  if (IsZeroClose(previousClose)) return "0.00%";
  // Example: label "10.40" against 10.00 gives "4.00%".
  return Printf("%.2f%%", (Parse(label) - previousClose) * 100 / previousClose);
}

int TrendLabelDirection(int label) { return label < 4 ? -1 : label == 4 ? 0 : 1; }

Crosshair TrendCrosshairAt(const TrendGeometry& g, const TrendChartData& data, int x, int y) {
  Crosshair c;
  const CRect& p = g.plot;
  // A point outside the plot, or a plot without width, returns the default crosshair with shown
  // false.
  if (x < p.left || x > p.right || y < p.top || y > p.bottom || !(g.perMinute > 0)) return c;
  // Rounds to the nearest minute slot: with perMinute 2, x = left + 5 gives 2.5 + 0.5, floor 3.
  const int f = static_cast<int>(std::floor((x - p.left) / static_cast<double>(g.perMinute) + 0.5));
  const int xf = TrendRowX(g, f);
  c.horizontalY = y;
  c.verticalX = xf;
  c.timeBox = CRect(xf - 42, p.bottom + 5, xf + 42, p.bottom + 25);
  // Past the last row, for example right of the latest price, the lines and time box are set, but
  // shown stays false and no texts are filled.
  if (f < 0 || static_cast<std::size_t>(f) >= data.rows.size()) return c;
  const TrendRow& row = data.rows[static_cast<std::size_t>(f)];
  const double pc = Parse(data.previousClose);
  c.timeText = row.time;
  if (!IsZeroClose(pc)) {
    c.change = (Parse(row.price) - pc) * 100 / pc;
    c.changeText = Printf("%f", c.change);
  }
  // Without labels the top equals the close, so TrendPriceY returns the middle line.
  const double top = data.priceLabels.empty() ? pc : Parse(data.priceLabels.front());
  const int yf = TrendPriceY(g, Parse(row.price), pc, top);
  c.changeBox = CRect(xf - 85, yf, xf, yf + 20);
  c.shown = true;
  return c;
}

std::string CrosshairChangeLabel(double change, int* direction) {
  // Changes within ±0.001 percent count as flat, and direction may be null. Example: 1.234 gives
  // "+1.23%" with direction 1.
  const int d = change > 0.001 ? 1 : change < -0.001 ? -1 : 0;
  if (direction) *direction = d;
  return Printf(d > 0 ? "+%.2f%%" : "%.2f%%", change);
}

CRect FloatingListRect(const TrendGeometry& g, bool hasPoint, int latestX, int latestY) {
  constexpr int kWidth = 150, kHeight = 330;
  const CRect& p = g.plot;
  if (!hasPoint) return CRect(p.right - kWidth, p.top, p.right, p.top + kHeight);
  // The list starts perMinute + 20 pixels right of the latest point. If its 150 pixels would pass
  // the plot's right edge, it moves to 170 left of the point.
  int x = ToPixel(latestX + g.perMinute + 20);
  if (x + kWidth > p.right) x = latestX - 170;
  int y = latestY - 20;
  // Vertically it sits 20 above the point and is held at the plot top. It is pinned to the bottom
  // edge when the point is within 380 pixels of the bottom.
  if (latestY - 20 < p.top) y = p.top;
  else if (latestY + 380 > p.bottom) y = p.bottom - kHeight;
  return CRect(x, y, x + kWidth, y + kHeight);
}

TrendHeader MakeTrendHeader(const std::string& lastPrice, const std::string& previousClose) {
  TrendHeader h;
  const double last = Parse(lastPrice), pc = Parse(previousClose);
  const double change = last - pc;
  // Example: last "10.5" against "10" gives change 0.5, direction 1, "+0.50" and "(+5.00%)"; falls
  // print their own minus sign.
  h.direction = change > 0.001 ? 1 : change < -0.001 ? -1 : 0;
  h.price = Printf("%.2f", last);
  h.change = Printf(h.direction > 0 ? "+%.2f" : "%.2f", change);
  if (IsZeroClose(pc)) h.percent = "(0.00%)";
  else h.percent = Printf(h.direction > 0 ? "(+%.2f%%)" : "(%.2f%%)", change / pc * 100);
  return h;
}

namespace {
// tm_wday counts from Sunday as 0, so 0 and 6 are the weekend.
bool Weekday(const std::tm& t) { return t.tm_wday != 0 && t.tm_wday != 6; }
}  // namespace

bool InTrendHours(const std::tm& local) {
  if (!Weekday(local)) return false;
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d", local.tm_hour, local.tm_min);
  const std::string now = text;
  // Zero-padded "HH:MM" texts compare as strings in time order, so 11:30 is in and 11:31 is out.
  return (now >= "09:30" && now <= "11:30") || (now >= "13:00" && now <= "15:30");
}

bool InStockLineHours(const std::tm& local) { return local.tm_hour >= 9 && local.tm_hour <= 15; }

// Cycles 0, 1, 2, 3, 4, 0; any step of 4 or more restarts at 0.
int NextBlinkStep(int step) { return step >= 4 ? 0 : step + 1; }
