// Regions: rectangles, rounded rectangles, ellipses and polygons, their combinations, and the
// window region that shapes a window.
#include <QPolygon>

#include "platform/win/detail/window_bridge.h"
#include "platform/win/gdi/detail/gdi_state.h"

namespace win::gdi {
namespace {

// Wraps a region in a new region object and returns its handle. Every Create*Rgn call comes
// through here, so each handle owns its own QRegion.
HRGN NewRegion(QRegion region) {
  auto obj = std::make_shared<GdiObject>();
  obj->kind = Kind::Region;
  obj->region.region = std::move(region);
  return AddObject(std::move(obj));
}

// Points into the object's own region, so callers change the region in place. Returns null for an
// unknown handle or a handle of another kind.
QRegion* RegionOf(HRGN rgn) {
  auto obj = FindObject(rgn);
  return obj && obj->kind == Kind::Region ? &obj->region.region : nullptr;
}

// Swapped corners are put in order first: (10, 5, 2, 8) becomes x 2..10 by y 5..8, an 8 x 3 box.
// With no corner size the result is the plain box, or empty when its width or height is zero.
// Otherwise the region is built from the rows of RoundRectRows, so rounded and elliptic regions
// cover the same pixels that DrawBox fills.
QRegion RowsRegion(int l, int t, int r, int b, int cw, int ch) {
  if (l > r) std::swap(l, r);
  if (t > b) std::swap(t, b);
  if (cw == 0 || ch == 0) return r > l && b > t ? QRegion(l, t, r - l, b - t) : QRegion();
  const auto rows = RoundRectRows(l, t, r, b, cw, ch);
  QRegion region;
  region.setRects(rows.data(), static_cast<int>(rows.size()));
  return region;
}

}  // namespace

// Subtracting the region from its bounding rectangle leaves nothing only when the region is that
// rectangle, which makes it SIMPLEREGION; any hole or notch makes it COMPLEXREGION.
int RegionKind(const QRegion& r) {
  if (r.isEmpty()) return NULLREGION;
  return QRegion(r.boundingRect()).subtracted(r).isEmpty() ? SIMPLEREGION : COMPLEXREGION;
}

}  // namespace win::gdi

using namespace win::gdi;

HRGN CreateRectRgn(int l, int t, int r, int b) { return NewRegion(RowsRegion(l, t, r, b, 0, 0)); }
HRGN CreateRectRgnIndirect(const RECT* rc) {
  return rc ? CreateRectRgn(rc->left, rc->top, rc->right, rc->bottom) : nullptr;
}
HRGN CreateRoundRectRgn(int l, int t, int r, int b, int cw, int ch) {
  return NewRegion(RowsRegion(l, t, r, b, cw, ch));
}
HRGN CreateEllipticRgn(int l, int t, int r, int b) {
  // Corner sizes as large as the whole width and height turn the rounded rectangle into an
  // ellipse.
  return NewRegion(RowsRegion(l, t, r, b, std::abs(r - l), std::abs(b - t)));
}
HRGN CreatePolygonRgn(const POINT* pts, int count, int fillMode) {
  // Fewer than three points make no region, and a null handle is returned.
  if (!pts || count < 3) return nullptr;
  QPolygon poly;
  for (int i = 0; i < count; ++i) poly << QPoint(pts[i].x, pts[i].y);
  return NewRegion(QRegion(poly, fillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill));
}

// For RGN_COPY the second handle is not looked up, so it may be null. dest may be a or b, because
// the result is built before dest is written. An unknown mode returns ERROR and leaves dest
// unchanged.
int CombineRgn(HRGN dest, HRGN a, HRGN b, int mode) {
  QRegion* d = RegionOf(dest);
  QRegion* ra = RegionOf(a);
  QRegion* rb = mode == RGN_COPY ? ra : RegionOf(b);
  if (!d || !ra || !rb) return ERROR;
  QRegion result;
  switch (mode) {
    case RGN_AND: result = ra->intersected(*rb); break;
    case RGN_OR: result = ra->united(*rb); break;
    case RGN_XOR: result = ra->xored(*rb); break;
    case RGN_DIFF: result = ra->subtracted(*rb); break;
    case RGN_COPY: result = *ra; break;
    default: return ERROR;
  }
  *d = result;
  return RegionKind(*d);
}

int OffsetRgn(HRGN rgn, int dx, int dy) {
  QRegion* r = RegionOf(rgn);
  if (!r) return ERROR;
  r->translate(dx, dy);
  return RegionKind(*r);
}

int GetRgnBox(HRGN rgn, LPRECT box) {
  QRegion* r = RegionOf(rgn);
  if (!r || !box) return ERROR;
  const QRect b = r->boundingRect();
  *box = r->isEmpty() ? RECT{} : RECT{b.left(), b.top(), b.right() + 1, b.bottom() + 1};
  return RegionKind(*r);
}

BOOL PtInRegion(HRGN rgn, int x, int y) {
  QRegion* r = RegionOf(rgn);
  return r && r->contains(QPoint(x, y));
}

BOOL EqualRgn(HRGN a, HRGN b) {
  QRegion* ra = RegionOf(a);
  QRegion* rb = RegionOf(b);
  return ra && rb && *ra == *rb;
}

// A null rgn removes the window's shape. Otherwise the region is handed to the window layer and
// the handle is deleted, so the caller must not use rgn after a successful call.
int SetWindowRgn(HWND hwnd, HRGN rgn, BOOL) {
  if (!hwnd) return 0;
  if (!rgn) {
    win::detail::SetWindowRegion(hwnd, std::nullopt);
    return 1;
  }
  QRegion* r = RegionOf(rgn);
  if (!r) return 0;
  win::detail::SetWindowRegion(hwnd, *r);
  DeleteObject(rgn);  // the window owns it now
  return 1;
}

// Copies the window's shape into the caller's existing region. Returns ERROR when the window has
// no shape or rgn is not a region.
int GetWindowRgn(HWND hwnd, HRGN rgn) {
  QRegion* r = RegionOf(rgn);
  const auto shape = win::detail::WindowRegion(hwnd);
  if (!r || !shape) return ERROR;
  *r = *shape;
  return RegionKind(*r);
}
