/*
 * Implements the GDI+-shaped brush and Graphics over Qt. A brush holds a QBrush made from the
 * packed ARGB colour. A Graphics remembers only its HDC and smoothing mode until FillPolygon looks
 * the context up in the GDI state and fills with that context's QPainter. Painter state is saved
 * and restored around each fill, so the hint, composition mode and half-pixel shift never leak
 * into later drawing.
 */
#include "platform/win/gdiplus/gdiplus.h"

#include <QBrush>
#include <QPainterPath>

#include "platform/win/gdi/detail/gdi_state.h"

namespace Gdiplus {
namespace detail {

struct BrushImpl {
  QBrush brush;
};

struct GraphicsImpl {
  HDC hdc = nullptr;
  SmoothingMode smoothing = SmoothingModeNone;
};

}  // namespace detail

namespace {

// Splits the packed value by shifts: alpha in bits 24-31, red 16-23, green 8-15, blue 0-7;
// 0x80FF0000 gives red 255, green 0, blue 0, alpha 128.
QColor ToQ(const Color& c) {
  const ARGB v = c.GetValue();
  return QColor(static_cast<int>((v >> 16) & 0xFF), static_cast<int>((v >> 8) & 0xFF), static_cast<int>(v & 0xFF),
                static_cast<int>(v >> 24));
}

// Only these three modes turn antialiasing on; Default, HighSpeed and None draw aliased.
bool AntiAliased(SmoothingMode m) {
  return m == SmoothingModeAntiAlias || m == SmoothingModeHighQuality || m == SmoothingModeAntiAlias8x8;
}

}  // namespace

Brush::Brush() : impl_(std::make_unique<detail::BrushImpl>()) {}
Brush::~Brush() = default;

SolidBrush::SolidBrush(const Color& color) { impl_->brush = QBrush(ToQ(color)); }

Graphics::Graphics(HDC hdc) : impl_(std::make_unique<detail::GraphicsImpl>()) { impl_->hdc = hdc; }
Graphics::~Graphics() = default;

Status Graphics::SetSmoothingMode(SmoothingMode mode) {
  if (mode == SmoothingModeInvalid) return InvalidParameter;
  impl_->smoothing = mode;
  return Ok;
}

Status Graphics::FillPolygon(const Brush* brush, const Point* points, INT count, FillMode mode) {
  // Fewer than three points enclose no area, so they are refused like a null brush or point array.
  if (!brush || !points || count < 3) return InvalidParameter;
  auto* dc = win::gdi::FindDc(impl_->hdc);
  // An HDC the GDI state does not know has no painter to draw with.
  if (!dc) return InvalidParameter;
  QPolygonF polygon;
  for (INT i = 0; i < count; ++i) polygon << QPointF(points[i].X, points[i].Y);
  QPainterPath path;
  path.addPolygon(polygon);
  path.closeSubpath();
  path.setFillRule(mode == FillModeWinding ? Qt::WindingFill : Qt::OddEvenFill);
  QPainter& p = dc->Painter();
  p.save();
  p.setRenderHint(QPainter::Antialiasing, AntiAliased(impl_->smoothing));
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  // GDI+ puts pixel centres on integer coordinates; Qt puts them at half pixels.
  p.translate(0.5, 0.5);
  p.fillPath(path, brush->impl().brush);
  p.restore();
  return Ok;
}

}  // namespace Gdiplus
