// Lines, rectangles, rounded rectangles, ellipses, polygons, fills and single pixels, rasterised
// with GDI's geometry: boxes exclude their right and bottom edge, a line leaves out its end
// pixel, a shape drawn with the null pen is one pixel smaller, and 1-pixel outlines are the
// shape's own border pixels so that outline and fill never leave a gap.
#include <QPolygon>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/win/gdi/detail/gdi_state.h"

namespace win::gdi {
namespace {

// A run of pixels on one row, from x0 up to but not including x1. A run with x1 <= x0 holds no
// pixel.
struct Span {
  int x0 = 0;
  int x1 = 0;  // exclusive
  bool empty() const { return x1 <= x0; }
};

// A DC pen takes its colour from the DC's dcPenColor at draw time, not from the pen object.
COLORREF PenColor(const Dc& dc, const PenData& pen) { return pen.dcPen ? dc.state.dcPenColor : pen.color; }

// nullopt for a hollow brush, which means the shape is not filled. A DC brush uses the DC's
// current dcBrushColor.
std::optional<COLORREF> BrushColor(const Dc& dc) {
  const BrushData& b = dc.state.brush->brush;
  if (b.hollow) return std::nullopt;
  return b.dcBrush ? dc.state.dcBrushColor : b.color;
}

// Alpha is forced to 255, so pixels written straight into 32-bit surfaces are opaque.
inline QRgb Opaque(COLORREF c) { return qRgb(GetRValue(c), GetGValue(c), GetBValue(c)); }

// In these formats each pixel is one QRgb, so a single pixel can be read or written through
// scanLine without a painter.
bool DirectWritable(const QImage& img) {
  const auto f = img.format();
  return f == QImage::Format_ARGB32_Premultiplied || f == QImage::Format_ARGB32 || f == QImage::Format_RGB32;
}

// One pixel in device coordinates, clipped.
void PutDevicePixel(Dc& dc, int x, int y, COLORREF c) {
  // x and y are already device coordinates here. Visible is checked first, so the raw scanline
  // write stays inside the image.
  if (!dc.Visible(x, y)) return;
  if (DirectWritable(*dc.surface)) {
    reinterpret_cast<QRgb*>(dc.surface->scanLine(y))[x] = Opaque(c);
    return;
  }
  // The painter works in logical coordinates, so the origin is taken back off.
  QPainter& p = dc.Painter();
  p.fillRect(QRect(x - dc.state.origin.x(), y - dc.state.origin.y(), 1, 1), ToQColor(c));
}

// Rectangles of one colour, merging rows of equal extent into one fill.
class RectBatch {
 public:
  // A run joins the previous rectangle only when it has the same left and right and lies on the
  // very next row, so runs must be added top to bottom. Spans 3..8 on rows 10, 11 and 12 become
  // one 5 x 3 rectangle. QRect's right() is inclusive, hence x1 - 1.
  void Add(int y, Span s) {
    if (s.empty()) return;
    if (!rects_.empty()) {
      QRect& last = rects_.back();
      if (last.left() == s.x0 && last.right() == s.x1 - 1 && last.bottom() == y - 1) {
        last.setBottom(y);
        return;
      }
    }
    rects_.emplace_back(QPoint(s.x0, y), QPoint(s.x1 - 1, y));
  }
  void Fill(Dc& dc, COLORREF c) {
    if (rects_.empty()) return;
    QPainter& p = dc.Painter();
    const QColor color = ToQColor(c);
    for (const QRect& r : rects_) p.fillRect(r, color);
  }

 private:
  std::vector<QRect> rects_;
};

// Dash patterns of 1-pixel pens (on, off, ...), as Windows draws them.
const std::vector<int>& DashPattern(int style) {
  // Entries alternate between on and off lengths in pixels. Every other style, solid included,
  // gets the empty pattern.
  static const std::vector<int> none;
  static const std::vector<int> dash{18, 6}, dot{3, 3}, dashDot{9, 6, 3, 6}, dashDotDot{9, 3, 3, 3, 3, 3};
  switch (style) {
    case PS_DASH: return dash;
    case PS_DOT: return dot;
    case PS_DASHDOT: return dashDot;
    case PS_DASHDOTDOT: return dashDotDot;
    default: return none;
  }
}

// A 1-pixel line from (x0, y0) towards (x1, y1) in logical coordinates, end pixel left out.
void ThinLine(Dc& dc, int x0, int y0, int x1, int y1, const PenData& pen) {
  // Clamping keeps the later differences and the doubled error term from overflowing int.
  x0 = ClampCoord(x0), y0 = ClampCoord(y0), x1 = ClampCoord(x1), y1 = ClampCoord(y1);
  const COLORREF color = PenColor(dc, pen);
  const auto& pattern = DashPattern(pen.style);
  const int dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
  const int n = std::max(dx, dy);
  // n is the number of pixels drawn. Because the end pixel is left out, a zero-length line draws
  // nothing.
  if (n == 0) return;
  // A solid horizontal or vertical line is a single fillRect. Drawn leftwards or upwards, the
  // range starts one past the end point: x0 = 10 to x1 = 4 fills x 5..10, six pixels, leaving out
  // 4.
  if (pattern.empty() && (dx == 0 || dy == 0)) {
    const int l = std::min(x0, x1 + (x1 < x0 ? 1 : 0)), t = std::min(y0, y1 + (y1 < y0 ? 1 : 0));
    const QRect r = dx == 0 ? QRect(x0, t, 1, n) : QRect(l, y0, n, 1);
    dc.Painter().fillRect(r, ToQColor(color));
    return;
  }
  int period = 0;
  for (int v : pattern) period += v;
  if (n > (1 << 16)) {
    // Far longer than any surface: let the painter clip it rather than step every pixel.
    QPen qpen(ToQColor(color), 1, Qt::SolidLine, Qt::FlatCap);
    if (period) qpen.setDashPattern(QList<qreal>(pattern.begin(), pattern.end()));
    QPainter& p = dc.Painter();
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(qpen);
    p.drawLine(QPoint(x0, y0), QPoint(x1, y1));
    p.restore();
    return;
  }
  // Bresenham stepping. err decides which axis advances, and each step plots the current pixel
  // before moving, so n steps cover the start pixel but never the end pixel.
  const int sx = x1 > x0 ? 1 : -1, sy = y1 > y0 ? 1 : -1;
  const int ox = dc.state.origin.x(), oy = dc.state.origin.y();
  int x = x0, y = y0, err = dx - dy;
  // dashPhase carries the dash position from one segment to the next, so a dashed polyline
  // continues its pattern around corners. MoveToEx resets it.
  int phase = dc.state.dashPhase;
  for (int i = 0; i < n; ++i) {
    bool on = true;
    if (period) {
      // Walks the pattern to find the entry the phase falls in; even entries are on. With dot {3,
      // 3}, phases 0..2 are on and 3..5 are off.
      int p = phase % period, k = 0;
      while (p >= pattern[k]) p -= pattern[k++];
      on = (k % 2) == 0;
      ++phase;
    }
    // Off pixels of a dashed pen are painted in the background colour only in OPAQUE mode.
    if (on) PutDevicePixel(dc, x + ox, y + oy, color);
    else if (dc.state.bkMode == OPAQUE) PutDevicePixel(dc, x + ox, y + oy, dc.state.bkColor);
    const int e2 = 2 * err;
    if (e2 > -dy) {
      err -= dy;
      x += sx;
    }
    if (e2 < dx) {
      err += dx;
      y += sy;
    }
  }
  // Stored modulo the period, so it stays small however long the path gets.
  dc.state.dashPhase = period ? phase % period : 0;
}

QPen WidePen(const Dc& dc, const PenData& pen) {
  // Wide pens ignore the dash style. They are drawn solid with round caps and joins.
  QPen p(ToQColor(PenColor(dc, pen)), pen.width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  return p;
}

void StrokePolyline(Dc& dc, const POINT* pts, int count, bool closed) {
  const PenData& pen = dc.state.pen->pen;
  // Pens of width 0 or 1 go through ThinLine one segment at a time, so they keep the end-pixel
  // rule and the dash patterns. Wider pens are left to the painter.
  if (pen.style == PS_NULL || count < 2) return;
  if (pen.width <= 1) {
    for (int i = 0; i + 1 < count; ++i) ThinLine(dc, pts[i].x, pts[i].y, pts[i + 1].x, pts[i + 1].y, pen);
    if (closed) ThinLine(dc, pts[count - 1].x, pts[count - 1].y, pts[0].x, pts[0].y, pen);
    return;
  }
  QPolygon poly;
  for (int i = 0; i < count; ++i) poly << QPoint(pts[i].x, pts[i].y);
  QPainter& p = dc.Painter();
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(WidePen(dc, pen));
  p.setBrush(Qt::NoBrush);
  // A closed path adds the segment back to the first point.
  if (closed) p.drawPolygon(poly);
  else p.drawPolyline(poly);
}

Span ShapeRow(const RoundRectShape& shape, int y) {
  const auto [x0, x1] = shape.Row(y);
  return Span{x0, x1};
}

// Rectangle, RoundRect and Ellipse: fill and outline from the rows of one shape, computed only
// for the rows that can be seen.
BOOL DrawBox(HDC hdc, int l, int t, int r, int b, int cw, int ch) {
  Dc* dc = FindDc(hdc);
  if (!dc) return FALSE;
  // Clamping comes before the swaps, so reversed corners are put in order the same way as in
  // RowsRegion.
  l = ClampCoord(l), t = ClampCoord(t), r = ClampCoord(r), b = ClampCoord(b);
  if (l > r) std::swap(l, r);
  if (t > b) std::swap(t, b);
  const PenData& pen = dc->state.pen->pen;
  const bool stroked = pen.style != PS_NULL;
  // Without a pen the box loses its right column and bottom row, the pixels its outline would have
  // covered.
  if (!stroked) {
    --r;
    --b;
  }
  if (r <= l || b <= t) return TRUE;
  // inner is the shape shrunk by the pen width on each side, with its corner sizes reduced by
  // twice that width. For wide pens it marks where the outline ends and the fill begins.
  const RoundRectShape shape(l, t, r, b, cw, ch);
  const int w = pen.width;
  const RoundRectShape inner(l + w, t + w, r - w, b - w, std::max(0, std::abs(cw) - 2 * w),
                             std::max(0, std::abs(ch) - 2 * w));
  // Only rows inside the surface and the clip's bounding box are computed, shifted into logical
  // coordinates by the origin. A huge box therefore costs only its visible rows.
  QRect visible = dc->surface->rect();
  if (const auto clip = dc->EffectiveClip()) visible = visible.intersected(clip->boundingRect());
  const int from = std::max(t, visible.top() - dc->state.origin.y());
  const int to = std::min(b, visible.bottom() + 1 - dc->state.origin.y());
  const auto brush = BrushColor(*dc);
  RectBatch fill, outline;
  for (int y = from; y < to; ++y) {
    const Span s = ShapeRow(shape, y);
    if (s.empty()) continue;
    if (!stroked) {
      fill.Add(y, s);
      continue;
    }
    Span in;
    if (w <= 1) {
      // Border pixels: those with a neighbour outside the shape.
      if (y > t && y + 1 < b) {
        // A pixel is interior only if it lies one pixel in from both ends of its row and inside
        // the rows above and below. The top and bottom rows keep an empty interior, so they are
        // all outline.
        const Span up = ShapeRow(shape, y - 1), down = ShapeRow(shape, y + 1);
        in = Span{std::max({s.x0 + 1, up.x0, down.x0}), std::min({s.x1 - 1, up.x1, down.x1})};
      }
    } else {
      in = ShapeRow(inner, y);
    }
    // A row with no interior is all outline; this covers the edge rows and shapes thinner than the
    // pen.
    if (in.empty()) {
      outline.Add(y, s);
      continue;
    }
    outline.Add(y, Span{s.x0, in.x0});
    outline.Add(y, Span{in.x1, s.x1});
    fill.Add(y, in);
  }
  // The fill goes first and the outline over it. Both come from the same rows and never overlap,
  // so the order only matters where clipping is involved.
  if (brush) fill.Fill(*dc, *brush);
  if (stroked) outline.Fill(*dc, PenColor(*dc, pen));
  return TRUE;
}

}  // namespace

// Each radius is half the corner size, capped at half the box: a corner of 40 on a 20-pixel-wide
// box gives rx = 10. Negative corner sizes count by their magnitude.
RoundRectShape::RoundRectShape(int l, int t, int r, int b, int cw, int ch)
    : l_(ClampCoord(l)), t_(ClampCoord(t)), r_(ClampCoord(r)), b_(ClampCoord(b)) {
  const double width = std::max<double>(0, double(r_) - l_), height = std::max<double>(0, double(b_) - t_);
  rx_ = std::min<double>(std::abs(double(cw)), width) / 2.0;
  ry_ = std::min<double>(std::abs(double(ch)), height) / 2.0;
}

// Rows outside t_..b_-1 get an empty run. Each row is tested at its centre, y + 0.5. d is how far
// that centre lies into the top or bottom corner band, and the ellipse gives the inset from each
// end as rx - rx * sqrt(1 - (d / ry)^2).
std::pair<int, int> RoundRectShape::Row(int y) const {
  if (y < t_ || y >= b_ || r_ <= l_) return {0, 0};
  const double yc = y + 0.5;
  double d = 0;
  if (yc < t_ + ry_) d = t_ + ry_ - yc;
  else if (yc > b_ - ry_) d = yc - (b_ - ry_);
  double inset = 0;
  if (d > 0 && ry_ > 0) {
    const double k = d / ry_;
    inset = k >= 1 ? rx_ : rx_ - rx_ * std::sqrt(1 - k * k);
  }
  // Pixels whose centres lie inside the shape, symmetric about its middle.
  const int x0 = l_ + static_cast<int>(std::ceil(inset - 0.5 - 1e-9));
  // x1 mirrors x0 about the box, r - (x0 - l), so every row is centred: with l = 0, r = 10 and x0
  // = 2, x1 is 8. The 64-bit sum keeps the subtraction from overflowing.
  const int x1 = static_cast<int>(std::int64_t(r_) - (std::int64_t(x0) - l_));
  return {x0, x1};
}

// Gives the rows a region covers, with one rectangle per corner row. RowsRegion passes them to
// setRects.
std::vector<QRect> RoundRectRows(int l, int t, int r, int b, int cw, int ch) {
  std::vector<QRect> rows;
  const RoundRectShape shape(l, t, r, b, cw, ch);
  const int top = shape.top(), bottom = shape.bottom();
  for (int y = top; y < bottom; ++y) {
    const auto [x0, x1] = shape.Row(y);
    if (x1 <= x0) continue;
    // The straight middle is one band: every row there spans the whole box.
    const int corner = (std::abs(ch) + 1) / 2 + 1;
    if (y >= top + corner && y < bottom - corner) {
      rows.emplace_back(QPoint(x0, y), QPoint(x1 - 1, bottom - corner - 1));
      y = bottom - corner - 1;
      continue;
    }
    rows.emplace_back(QPoint(x0, y), QPoint(x1 - 1, y));
  }
  return rows;
}

}  // namespace win::gdi

using namespace win::gdi;

// The old position goes out through previous. The dash phase is reset so the next line starts at
// the beginning of its pattern.
BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT previous) {
  Dc* dc = FindDc(hdc);
  if (!dc) return FALSE;
  if (previous) *previous = POINT{dc->state.position.x(), dc->state.position.y()};
  dc->state.position = QPoint(x, y);
  dc->state.dashPhase = 0;
  return TRUE;
}

BOOL LineTo(HDC hdc, int x, int y) {
  Dc* dc = FindDc(hdc);
  if (!dc) return FALSE;
  // The line starts at the current position and leaves out its end pixel before moving there, so
  // chained LineTo calls do not draw shared corner pixels twice.
  const POINT pts[2] = {{dc->state.position.x(), dc->state.position.y()}, {x, y}};
  StrokePolyline(*dc, pts, 2, false);
  dc->state.position = QPoint(x, y);
  return TRUE;
}

BOOL Polyline(HDC hdc, const POINT* points, int count) {
  Dc* dc = FindDc(hdc);
  if (!dc || !points || count < 2) return FALSE;
  StrokePolyline(*dc, points, count, false);
  return TRUE;
}

// Fills with the DC's polygon fill mode first, then strokes the closed outline over the fill. A
// hollow brush skips the fill.
BOOL Polygon(HDC hdc, const POINT* points, int count) {
  Dc* dc = FindDc(hdc);
  if (!dc || !points || count < 2) return FALSE;
  if (const auto brush = BrushColor(*dc)) {
    QPolygon poly;
    for (int i = 0; i < count; ++i) poly << QPoint(points[i].x, points[i].y);
    QPainter& p = dc->Painter();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::NoPen);
    p.setBrush(ToQColor(*brush));
    p.drawPolygon(poly, dc->state.polyFillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
  }
  StrokePolyline(*dc, points, count, true);
  return TRUE;
}

BOOL Rectangle(HDC hdc, int l, int t, int r, int b) { return DrawBox(hdc, l, t, r, b, 0, 0); }
BOOL RoundRect(HDC hdc, int l, int t, int r, int b, int cw, int ch) { return DrawBox(hdc, l, t, r, b, cw, ch); }
BOOL Ellipse(HDC hdc, int l, int t, int r, int b) { return DrawBox(hdc, l, t, r, b, kFullCorner, kFullCorner); }

// Returns 0 when the DC, the brush or the rectangle is missing. An empty rectangle or a hollow
// brush succeeds without drawing. The brush does not have to be selected into the DC.
int FillRect(HDC hdc, const RECT* rect, HBRUSH brush) {
  Dc* dc = FindDc(hdc);
  auto obj = FindObject(brush);
  if (!dc || !rect || !obj || obj->kind != Kind::Brush) return 0;
  if (rect->right <= rect->left || rect->bottom <= rect->top || obj->brush.hollow) return 1;
  const COLORREF c = obj->brush.dcBrush ? dc->state.dcBrushColor : obj->brush.color;
  dc->Painter().fillRect(ToQRect(*rect), ToQColor(c));
  return 1;
}

// Draws four one-pixel strips inside the rectangle, each through FillRect. {0, 0, 4, 3} gives top
// row y 0, bottom row y 2, left column x 0 and right column x 3; the corner pixels are filled
// twice.
int FrameRect(HDC hdc, const RECT* rect, HBRUSH brush) {
  if (!rect) return 0;
  const RECT c = Clamped(*rect);
  const int l = c.left, t = c.top, r = c.right, b = c.bottom;
  if (r <= l || b <= t) return 1;
  const RECT sides[4] = {{l, t, r, t + 1}, {l, b - 1, r, b}, {l, t, l + 1, b}, {r - 1, t, r, b}};
  for (const RECT& s : sides)
    if (!FillRect(hdc, &s, brush)) return 0;
  return 1;
}

// Takes logical coordinates and converts them to device pixels with the origin. Premultiplied
// pixels go through FromQRgb, while other formats read red, green and blue directly; alpha is
// dropped.
COLORREF GetPixel(HDC hdc, int x, int y) {
  Dc* dc = FindDc(hdc);
  if (!dc) return CLR_INVALID;
  x += dc->state.origin.x();
  y += dc->state.origin.y();
  if (!dc->Visible(x, y)) return CLR_INVALID;
  const QImage& img = *dc->surface;
  if (DirectWritable(img)) {
    const QRgb p = reinterpret_cast<const QRgb*>(img.constScanLine(y))[x];
    return img.format() == QImage::Format_ARGB32_Premultiplied ? FromQRgb(p) : RGB(qRed(p), qGreen(p), qBlue(p));
  }
  const QRgb p = img.pixel(x, y);
  return RGB(qRed(p), qGreen(p), qBlue(p));
}

// The top byte of the COLORREF is masked off. The colour written is returned, or CLR_INVALID when
// the point is not visible.
COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color) {
  Dc* dc = FindDc(hdc);
  if (!dc) return CLR_INVALID;
  x += dc->state.origin.x();
  y += dc->state.origin.y();
  if (!dc->Visible(x, y)) return CLR_INVALID;
  PutDevicePixel(*dc, x, y, color & 0xFFFFFF);
  return color & 0xFFFFFF;
}

// Each rectangle of the region is filled separately in the brush's colour.
BOOL FillRgn(HDC hdc, HRGN rgn, HBRUSH brush) {
  Dc* dc = FindDc(hdc);
  auto r = FindObject(rgn);
  auto b = FindObject(brush);
  if (!dc || !r || !b || r->kind != Kind::Region || b->kind != Kind::Brush) return FALSE;
  if (b->brush.hollow) return TRUE;
  const QColor c = ToQColor(b->brush.dcBrush ? dc->state.dcBrushColor : b->brush.color);
  QPainter& p = dc->Painter();
  for (const QRect& rect : r->region.region) p.fillRect(rect, c);
  return TRUE;
}

// inner keeps the pixels whose neighbours w columns left and right and h rows up and down are also
// in the region. The frame is what remains: for a 10 x 10 square with w = h = 2, inner is the
// middle 6 x 6, leaving a 2-pixel band. The band is filled through a temporary region handle.
BOOL FrameRgn(HDC hdc, HRGN rgn, HBRUSH brush, int w, int h) {
  auto r = FindObject(rgn);
  if (!r || r->kind != Kind::Region || w < 1 || h < 1) return FALSE;
  const QRegion& reg = r->region.region;
  const QRegion inner = reg.intersected(reg.translated(w, 0))
                            .intersected(reg.translated(-w, 0))
                            .intersected(reg.translated(0, h))
                            .intersected(reg.translated(0, -h));
  HRGN frame = CreateRectRgn(0, 0, 0, 0);
  FindObject(frame)->region.region = reg.subtracted(inner);
  const BOOL ok = FillRgn(hdc, frame, brush);
  DeleteObject(frame);
  return ok;
}

// The flat monochrome check box: a 1-pixel black frame, white inside, the check mark in black.
BOOL DrawFrameControl(HDC hdc, LPRECT rect, UINT type, UINT state) {
  // Only DFC_BUTTON is drawn. The rectangle is clamped and written back before use.
  Dc* dc = FindDc(hdc);
  if (!dc || !rect || type != DFC_BUTTON) return FALSE;
  *rect = Clamped(*rect);
  const int w = rect->right - rect->left, h = rect->bottom - rect->top;
  const int side = std::min(w, h);
  if (side < 3) return FALSE;
  // The box is the largest centred square: a 20 x 13 rectangle gives side 13, shifted 3 pixels
  // right.
  const int l = rect->left + (w - side) / 2, t = rect->top + (h - side) / 2;
  const bool flat = (state & (DFCS_MONO | DFCS_FLAT)) != 0;
  const COLORREF frame = (state & DFCS_INACTIVE) ? RGB(128, 128, 128) : RGB(0, 0, 0);
  const COLORREF mark = frame;
  QPainter& p = dc->Painter();
  // Flat and mono boxes get a 1-pixel frame in the frame colour; others get a 2-pixel grey border.
  p.fillRect(QRect(l, t, side, side), ToQColor(flat ? frame : RGB(128, 128, 128)));
  const int edge = flat ? 1 : 2;
  p.fillRect(QRect(l + edge, t + edge, side - 2 * edge, side - 2 * edge), ToQColor(RGB(255, 255, 255)));
  if (state & DFCS_CHECKED) {
    // The 7 x 7 tick of a 13-pixel box, three pixels thick, scaled to the box and centred.
    static constexpr int kTop[7] = {2, 3, 4, 3, 2, 1, 0};
    // The scale is side / 13, at least 1. Each of the 7 columns starts at kTop and is three scaled
    // pixels tall, and the mark is centred in a 7 x 9 cell. A 26-pixel box draws at scale 2.
    const int scale = std::max(1, side / 13);
    const int ox = l + (side - 7 * scale) / 2, oy = t + (side - 9 * scale) / 2;
    for (int i = 0; i < 7; ++i)
      p.fillRect(QRect(ox + i * scale, oy + kTop[i] * scale, scale, 3 * scale), ToQColor(mark));
  }
  // With DFCS_ADJUSTRECT, rect receives the white interior.
  if (state & DFCS_ADJUSTRECT) *rect = RECT{l + edge, t + edge, l + side - edge, t + side - edge};
  return TRUE;
}
