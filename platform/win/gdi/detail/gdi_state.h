// Internal (Qt) state behind the GDI handles: the object table, device contexts and the painter
// each context keeps on its surface. Used by the GDI, GDI+ and image parts of the window layer.
#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QString>

#include <atomic>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/win/gdi/CDC.h"
#include "platform/win/gdi/CGdiObject.h"
#include "platform/win/gdi/gdi.h"

namespace win::gdi {

struct PenData {
  int style = PS_SOLID;
  int width = 1;
  COLORREF color = 0;
  bool dcPen = false;  // DC_PEN: the colour is the context's
};

struct BrushData {
  bool hollow = false;
  COLORREF color = 0;
  bool dcBrush = false;  // DC_BRUSH: the colour is the context's
};

// Resolved lazily: a font may be created before the Qt application exists.
struct FontData {
  LOGFONT lf;
  bool resolved = false;
  QFont font;
  int height = 0;  // cell height, what DrawText steps lines by
  int ascent = 0;
  int descent = 0;
  int internalLeading = 0;
  int aveCharWidth = 0;
  int maxCharWidth = 0;
  std::optional<QFontMetricsF> metrics;
};

// Pixels of a bitmap. Compatible bitmaps are ARGB32 premultiplied and opaque; 32-bit images
// (CImage) are ARGB32 whose bytes the owner may treat as premultiplied; 24-bit images are BGR888.
struct BitmapData {
  QImage image;
  int bitsPerPixel = 32;
};

struct RegionData {
  QRegion region;
};

enum class Kind { Pen = 1, Brush = 2, Font = 6, Bitmap = 7, Region = 8 };

struct GdiObject {
  Kind kind = Kind::Pen;
  bool stock = false;
  PenData pen;
  BrushData brush;
  FontData font;
  BitmapData bitmap;
  RegionData region;
  std::atomic<HGDIOBJ> handle{nullptr};  // while the object is in the table
  CGdiObject* owner = nullptr;           // the C++ object that created or attached the handle
  std::unique_ptr<CGdiObject> wrapper;   // the temporary object FromHandle hands out
};
using ObjectPtr = std::shared_ptr<GdiObject>;

HGDIOBJ AddObject(ObjectPtr obj);
ObjectPtr FindObject(HGDIOBJ handle);
// The handle of an object still in the table, or nullptr.
HGDIOBJ HandleOfObject(const GdiObject* obj);
void SetObjectOwner(HGDIOBJ handle, CGdiObject* owner);
CGdiObject* WrapperOf(HGDIOBJ handle);  // owner, else a wrapper of the object's class

// Fonts.
void ResolveFont(FontData& font);
QString ToQString(std::string_view gbk);
// The installed family a Windows face (UTF-8) is drawn with.
QString MapFaceName(const QString& face);

struct DcState {
  ObjectPtr pen;
  ObjectPtr brush;
  ObjectPtr font;
  ObjectPtr bitmap;  // memory contexts only
  COLORREF textColor = 0x000000;
  COLORREF bkColor = 0xFFFFFF;
  COLORREF dcBrushColor = 0xFFFFFF;
  COLORREF dcPenColor = 0x000000;
  int bkMode = OPAQUE;
  UINT textAlign = TA_LEFT | TA_TOP;
  int stretchMode = BLACKONWHITE;
  int polyFillMode = ALTERNATE;
  QPoint origin;                // viewport origin: device = logical + origin
  std::optional<QRegion> clip;  // device coordinates; none = the whole surface
  QPoint position;              // MoveTo/LineTo current position (logical)
  int dashPhase = 0;
};

enum class DcKind { Memory, Window, Screen };

struct Dc {
  DcKind kind = DcKind::Memory;
  HDC handle = nullptr;
  HWND hwnd = nullptr;
  QImage* surface = nullptr;    // what the context draws into
  QImage ownSurface;            // the 1x1 surface of screen contexts
  std::optional<QRect> bounds;  // the update rectangle of a paint (device), limits everything
  DcState state;
  std::vector<DcState> saved;
  QPainter painter;
  bool painterReady = false;
  // A context on a window's paint whose surface still waits for what lies beneath (FindDc puts it
  // in place; an opaque cover first leaves its own area out).
  bool beneathPending = false;
  std::unique_ptr<CDC> wrapper;

  // The painter on the surface in logical coordinates with the current clip, started on demand.
  QPainter& Painter();
  void EndPainter();
  // Clip in device coordinates including the paint bounds; none = whole surface.
  std::optional<QRegion> EffectiveClip() const;
  bool Visible(int deviceX, int deviceY) const;
  void ClipChanged();
  // Puts what lies beneath into the surface of a window's paint but for `overwritten` (device
  // coordinates), which the caller covers opaquely next.
  void PrepareSurface(const QRegion& overwritten = QRegion());
  // What a rectangle (logical coordinates) covers on the surface within the clip.
  QRegion Covered(const QRect& logical) const;
};

// The context, ready to read and draw: what lies beneath a window's paint is in place.
Dc* FindDc(HDC hdc);
// The context for what does not touch its pixels (its state, its objects, its deletion), or for
// a drawing that first tells what it covers (PrepareSurface).
Dc* FindDcUnprepared(HDC hdc);
HDC AddDc(std::unique_ptr<Dc> dc);
void RemoveDc(HDC hdc);
// A context on a surface the caller keeps alive (CImage::GetDC, GDI+ images).
HDC CreateSurfaceDc(QImage* surface);

QColor ToQColor(COLORREF c, int alpha = 255);
COLORREF FromQRgb(QRgb premultiplied);
// A QImage sharing the bytes of `image` read as `format` (both 32-bit), or a converted copy.
QImage ViewAs(const QImage& image, QImage::Format format);

// Coordinates are limited to +-2^27, as GDI's are; shapes beyond are cut there.
constexpr int kCoordLimit = 1 << 27;
// A corner size that spans any box: the shape is the inscribed ellipse.
constexpr int kFullCorner = 1 << 30;
inline int ClampCoord(int v) { return v < -kCoordLimit ? -kCoordLimit : v > kCoordLimit ? kCoordLimit : v; }
// A rectangle with its edges so limited, as a QRect (empty when right <= left).
inline QRect ToQRect(const RECT& r) {
  const int l = ClampCoord(r.left), t = ClampCoord(r.top), rr = ClampCoord(r.right), b = ClampCoord(r.bottom);
  return QRect(l, t, rr > l ? rr - l : 0, b > t ? b - t : 0);
}
inline RECT Clamped(const RECT& r) {
  return RECT{ClampCoord(r.left), ClampCoord(r.top), ClampCoord(r.right), ClampCoord(r.bottom)};
}

// A rounded rectangle (an ellipse when the corners span it) whose box is [l, r) x [t, b): the
// pixels whose centres lie inside it, row by row.
class RoundRectShape {
 public:
  RoundRectShape(int l, int t, int r, int b, int cornerWidth, int cornerHeight);
  // [x0, x1) of row y; x1 <= x0 when the row is outside the shape.
  std::pair<int, int> Row(int y) const;
  int top() const { return t_; }
  int bottom() const { return b_; }

 private:
  int l_, t_, r_, b_;
  double rx_, ry_;
};

// The rows of a shape as region rectangles: one per corner row, one for the straight middle.
std::vector<QRect> RoundRectRows(int l, int t, int r, int b, int cornerWidth, int cornerHeight);

// NULLREGION, SIMPLEREGION (one rectangle) or COMPLEXREGION.
int RegionKind(const QRegion& region);

// Lends the window layer its contexts, brush colours and fonts (window_bridge.h); installed
// before main by the context table, so every program that paints has them.
void InstallPaintingHooks();

// The current font of a context, resolved.
const FontData& CurrentFont(Dc& dc);
int MeasureWidth(const FontData& font, const QString& text);

}  // namespace win::gdi
