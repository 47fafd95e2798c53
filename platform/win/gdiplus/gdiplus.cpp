#include "platform/win/gdiplus/gdiplus.h"

#include <QBrush>
#include <QFile>
#include <QLinearGradient>
#include <QPainterPath>
#include <QPen>

#include <cmath>

#include "platform/sys/codepage.h"
#include "platform/win/gdi/detail/gdi_state.h"

namespace Gdiplus {
namespace detail {

struct BrushImpl {
  QBrush brush;
  // Gradient brushes keep their parameters so colours and wrapping can change later.
  bool gradient = false;
  QPointF p1, p2;
  Color c1, c2;
  WrapMode wrap = WrapModeTile;
  void Rebuild() {
    QLinearGradient g(p1, p2);
    g.setColorAt(0, QColor(c1.GetR(), c1.GetG(), c1.GetB(), c1.GetA()));
    g.setColorAt(1, QColor(c2.GetR(), c2.GetG(), c2.GetB(), c2.GetA()));
    g.setSpread(wrap == WrapModeClamp ? QGradient::PadSpread
                : wrap == WrapModeTile ? QGradient::RepeatSpread : QGradient::ReflectSpread);
    brush = QBrush(g);
  }
};

struct PenImpl {
  QPen pen;
};

struct PathImpl {
  QPainterPath path;
  bool figureOpen = false;
  // Continue the open figure from its last point, or start a new one at p.
  void Join(const QPointF& p) {
    if (figureOpen) path.lineTo(p);
    else path.moveTo(p);
    figureOpen = true;
  }
};

struct ImageImpl {
  QImage image;  // ARGB32 premultiplied
  Status status = Ok;
};

struct GraphicsImpl {
  HDC hdc = nullptr;
  bool ownsDc = false;
  SmoothingMode smoothing = SmoothingModeNone;
  PixelOffsetMode offset = PixelOffsetModeDefault;
  InterpolationMode interpolation = InterpolationModeBilinear;
  CompositingMode compositing = CompositingModeSourceOver;
  QTransform world;
  std::optional<QRectF> clip;
};

}  // namespace detail

namespace {

QColor ToQ(const Color& c) { return QColor(c.GetR(), c.GetG(), c.GetB(), c.GetA()); }
QRectF ToQ(const RectF& r) { return QRectF(r.X, r.Y, r.Width, r.Height); }
QPointF ToQ(const PointF& p) { return QPointF(p.X, p.Y); }

template <class P>
QPolygonF Polygon(const P* points, INT count) {
  QPolygonF poly;
  for (INT i = 0; i < count; ++i) poly << QPointF(points[i].X, points[i].Y);
  return poly;
}

// GDI+ draws with pixel centres on integer coordinates; Qt's are at half pixels.
bool HalfPixelShift(PixelOffsetMode m) { return m != PixelOffsetModeHalf && m != PixelOffsetModeHighQuality; }
bool AntiAliased(SmoothingMode m) {
  return m == SmoothingModeAntiAlias || m == SmoothingModeHighQuality || m == SmoothingModeAntiAlias8x8;
}

// Runs one drawing call on the context's painter with this Graphics' settings, then restores it.
template <class F>
Status WithPainter(detail::GraphicsImpl& g, bool geometry, F draw) {
  auto* dc = win::gdi::FindDc(g.hdc);
  if (!dc) return InvalidParameter;
  QPainter& p = dc->Painter();
  p.save();
  p.setRenderHint(QPainter::Antialiasing, AntiAliased(g.smoothing));
  p.setRenderHint(QPainter::SmoothPixmapTransform, g.interpolation != InterpolationModeNearestNeighbor);
  p.setCompositionMode(g.compositing == CompositingModeSourceCopy ? QPainter::CompositionMode_Source
                                                                  : QPainter::CompositionMode_SourceOver);
  if (geometry && HalfPixelShift(g.offset)) p.translate(0.5, 0.5);
  p.setTransform(g.world, true);
  if (g.clip) p.setClipRect(*g.clip, Qt::IntersectClip);
  draw(p);
  p.restore();
  return Ok;
}

Status Stroke(detail::GraphicsImpl& g, const Pen* pen, const QPainterPath& path) {
  if (!pen) return InvalidParameter;
  return WithPainter(g, true, [&](QPainter& p) { p.strokePath(path, pen->impl().pen); });
}

Status Fill(detail::GraphicsImpl& g, const Brush* brush, const QPainterPath& path) {
  if (!brush) return InvalidParameter;
  return WithPainter(g, true, [&](QPainter& p) { p.fillPath(path, brush->impl().brush); });
}

template <class P>
QPainterPath PolyPath(const P* points, INT count, bool closed) {
  QPainterPath path;
  path.addPolygon(Polygon(points, count));
  if (closed) path.closeSubpath();
  return path;
}

QPainterPath BoxPath(const RectF& r, bool ellipse) {
  QPainterPath path;
  if (ellipse) path.addEllipse(ToQ(r));
  else path.addRect(ToQ(r));
  return path;
}

QPainterPath ArcPath(const RectF& r, REAL start, REAL sweep, bool pie) {
  QPainterPath path;
  const QRectF box = ToQ(r);
  if (pie) {
    path.moveTo(box.center());
    path.arcTo(box, -start, -sweep);
    path.closeSubpath();
  } else {
    path.arcMoveTo(box, -start);
    path.arcTo(box, -start, -sweep);
  }
  return path;
}

QImage LoadFile(const QString& path, Status* status) {
  QImage img(path);
  *status = img.isNull() ? (QFile::exists(path) ? UnknownImageFormat : FileNotFound) : Ok;
  return img.isNull() ? img : img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

}  // namespace

Status GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput*, void*) {
  if (token) *token = 1;
  return Ok;
}
void GdiplusShutdown(ULONG_PTR) {}

Brush::Brush() : impl_(std::make_unique<detail::BrushImpl>()) {}
Brush::~Brush() = default;

SolidBrush::SolidBrush(const Color& color) { impl_->brush = QBrush(ToQ(color)); }
Status SolidBrush::SetColor(const Color& color) {
  impl_->brush = QBrush(ToQ(color));
  return Ok;
}
Status SolidBrush::GetColor(Color* color) const {
  if (!color) return InvalidParameter;
  const QColor c = impl_->brush.color();
  *color = Color(static_cast<BYTE>(c.alpha()), static_cast<BYTE>(c.red()), static_cast<BYTE>(c.green()),
                 static_cast<BYTE>(c.blue()));
  return Ok;
}

LinearGradientBrush::LinearGradientBrush(const PointF& p1, const PointF& p2, const Color& c1, const Color& c2) {
  impl_->gradient = true;
  impl_->p1 = ToQ(p1);
  impl_->p2 = ToQ(p2);
  impl_->c1 = c1;
  impl_->c2 = c2;
  impl_->Rebuild();
}
LinearGradientBrush::LinearGradientBrush(const Point& p1, const Point& p2, const Color& c1, const Color& c2)
    : LinearGradientBrush(PointF(p1), PointF(p2), c1, c2) {}
LinearGradientBrush::LinearGradientBrush(const RectF& r, const Color& c1, const Color& c2, LinearGradientMode mode)
    : LinearGradientBrush(
          mode == LinearGradientModeBackwardDiagonal ? PointF(r.X + r.Width, r.Y) : PointF(r.X, r.Y),
          mode == LinearGradientModeHorizontal ? PointF(r.X + r.Width, r.Y)
          : mode == LinearGradientModeVertical ? PointF(r.X, r.Y + r.Height)
          : mode == LinearGradientModeForwardDiagonal ? PointF(r.X + r.Width, r.Y + r.Height)
                                                       : PointF(r.X, r.Y + r.Height),
          c1, c2) {}
LinearGradientBrush::LinearGradientBrush(const Rect& r, const Color& c1, const Color& c2, LinearGradientMode mode)
    : LinearGradientBrush(RectF(r), c1, c2, mode) {}
Status LinearGradientBrush::SetWrapMode(WrapMode mode) {
  impl_->wrap = mode;
  impl_->Rebuild();
  return Ok;
}
Status LinearGradientBrush::SetLinearColors(const Color& c1, const Color& c2) {
  impl_->c1 = c1;
  impl_->c2 = c2;
  impl_->Rebuild();
  return Ok;
}

Pen::Pen(const Color& color, REAL width) : impl_(std::make_unique<detail::PenImpl>()) {
  impl_->pen = QPen(QBrush(ToQ(color)), width <= 0 ? 1.0 : width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
}
Pen::Pen(const Brush* brush, REAL width) : impl_(std::make_unique<detail::PenImpl>()) {
  impl_->pen = QPen(brush ? brush->impl().brush : QBrush(Qt::black), width <= 0 ? 1.0 : width, Qt::SolidLine,
                    Qt::FlatCap, Qt::MiterJoin);
}
Pen::~Pen() = default;
Status Pen::SetColor(const Color& color) {
  impl_->pen.setBrush(QBrush(ToQ(color)));
  return Ok;
}
Status Pen::SetWidth(REAL width) {
  impl_->pen.setWidthF(width <= 0 ? 1.0 : width);
  return Ok;
}
REAL Pen::GetWidth() const { return static_cast<REAL>(impl_->pen.widthF()); }
Status Pen::SetDashStyle(DashStyle style) {
  // GDI+'s patterns, in pen widths.
  switch (style) {
    case DashStyleSolid: impl_->pen.setStyle(Qt::SolidLine); break;
    case DashStyleDash: impl_->pen.setDashPattern({3, 1}); break;
    case DashStyleDot: impl_->pen.setDashPattern({1, 1}); break;
    case DashStyleDashDot: impl_->pen.setDashPattern({3, 1, 1, 1}); break;
    case DashStyleDashDotDot: impl_->pen.setDashPattern({3, 1, 1, 1, 1, 1}); break;
    default: return InvalidParameter;
  }
  return Ok;
}
Status Pen::SetStartCap(LineCap cap) { return SetEndCap(cap); }
Status Pen::SetEndCap(LineCap cap) {
  impl_->pen.setCapStyle(cap == LineCapRound ? Qt::RoundCap : cap == LineCapSquare ? Qt::SquareCap : Qt::FlatCap);
  return Ok;
}
Status Pen::SetLineCap(LineCap start, LineCap, int) { return SetEndCap(start); }
Status Pen::SetLineJoin(LineJoin join) {
  impl_->pen.setJoinStyle(join == LineJoinRound ? Qt::RoundJoin : join == LineJoinBevel ? Qt::BevelJoin : Qt::MiterJoin);
  return Ok;
}

GraphicsPath::GraphicsPath(FillMode mode) : impl_(std::make_unique<detail::PathImpl>()) { SetFillMode(mode); }
GraphicsPath::~GraphicsPath() = default;
Status GraphicsPath::AddLine(REAL x1, REAL y1, REAL x2, REAL y2) {
  impl_->Join(QPointF(x1, y1));
  impl_->path.lineTo(x2, y2);
  return Ok;
}
Status GraphicsPath::AddLines(const PointF* pts, INT count) {
  if (!pts || count < 2) return InvalidParameter;
  impl_->Join(ToQ(pts[0]));
  for (INT i = 1; i < count; ++i) impl_->path.lineTo(ToQ(pts[i]));
  return Ok;
}
Status GraphicsPath::AddLines(const Point* pts, INT count) {
  if (!pts || count < 2) return InvalidParameter;
  std::vector<PointF> f(pts, pts + count);
  return AddLines(f.data(), count);
}
Status GraphicsPath::AddArc(REAL x, REAL y, REAL w, REAL h, REAL start, REAL sweep) {
  QPainterPath arc;
  const QRectF box(x, y, w, h);
  arc.arcMoveTo(box, -start);
  impl_->Join(arc.currentPosition());
  impl_->path.arcTo(box, -start, -sweep);
  return Ok;
}
Status GraphicsPath::AddBezier(const PointF& p1, const PointF& c1, const PointF& c2, const PointF& p2) {
  impl_->Join(ToQ(p1));
  impl_->path.cubicTo(ToQ(c1), ToQ(c2), ToQ(p2));
  return Ok;
}
Status GraphicsPath::AddRectangle(const RectF& r) {
  impl_->path.addRect(ToQ(r));
  impl_->figureOpen = false;
  return Ok;
}
Status GraphicsPath::AddEllipse(const RectF& r) {
  impl_->path.addEllipse(ToQ(r));
  impl_->figureOpen = false;
  return Ok;
}
Status GraphicsPath::AddPolygon(const PointF* pts, INT count) {
  if (!pts || count < 3) return InvalidParameter;
  impl_->path.addPolygon(Polygon(pts, count));
  impl_->path.closeSubpath();
  impl_->figureOpen = false;
  return Ok;
}
Status GraphicsPath::AddPolygon(const Point* pts, INT count) {
  if (!pts || count < 3) return InvalidParameter;
  std::vector<PointF> f(pts, pts + count);
  return AddPolygon(f.data(), count);
}
Status GraphicsPath::StartFigure() {
  impl_->figureOpen = false;
  return Ok;
}
Status GraphicsPath::CloseFigure() {
  if (impl_->figureOpen) impl_->path.closeSubpath();
  impl_->figureOpen = false;
  return Ok;
}
Status GraphicsPath::CloseAllFigures() { return CloseFigure(); }
Status GraphicsPath::Reset() {
  const auto rule = impl_->path.fillRule();
  impl_->path = QPainterPath();
  impl_->path.setFillRule(rule);
  impl_->figureOpen = false;
  return Ok;
}
Status GraphicsPath::SetFillMode(FillMode mode) {
  impl_->path.setFillRule(mode == FillModeWinding ? Qt::WindingFill : Qt::OddEvenFill);
  return Ok;
}
Status GraphicsPath::GetBounds(RectF* b) const {
  if (!b) return InvalidParameter;
  const QRectF r = impl_->path.boundingRect();
  *b = RectF(static_cast<REAL>(r.x()), static_cast<REAL>(r.y()), static_cast<REAL>(r.width()),
             static_cast<REAL>(r.height()));
  return Ok;
}
BOOL GraphicsPath::IsVisible(REAL x, REAL y) const { return impl_->path.contains(QPointF(x, y)); }

Image::Image() : impl_(std::make_unique<detail::ImageImpl>()) {}
Image::Image(const wchar_t* file) : Image() {
  impl_->image = file ? LoadFile(QString::fromWCharArray(file), &impl_->status) : QImage();
  if (!file) impl_->status = InvalidParameter;
}
Image::Image(const char* fileGbk) : Image() {
  impl_->image = fileGbk ? LoadFile(win::gdi::ToQString(fileGbk), &impl_->status) : QImage();
  if (!fileGbk) impl_->status = InvalidParameter;
}
Image::~Image() = default;
Image* Image::FromFile(const wchar_t* file) { return new Image(file); }
UINT Image::GetWidth() const { return static_cast<UINT>(impl_->image.width()); }
UINT Image::GetHeight() const { return static_cast<UINT>(impl_->image.height()); }
Status Image::GetLastStatus() const { return impl_->status; }

Bitmap::Bitmap(INT w, INT h, PixelFormat) {
  if (w <= 0 || h <= 0) {
    impl_->status = InvalidParameter;
    return;
  }
  impl_->image = QImage(w, h, QImage::Format_ARGB32_Premultiplied);
  impl_->image.fill(Qt::transparent);
}
Bitmap::Bitmap(HBITMAP bitmap, void*) {
  auto obj = win::gdi::FindObject(bitmap);
  if (!obj || obj->kind != win::gdi::Kind::Bitmap) {
    impl_->status = InvalidParameter;
    return;
  }
  // GDI bitmaps carry no meaningful alpha: GDI+ makes them opaque.
  impl_->image = obj->bitmap.image.convertToFormat(QImage::Format_RGB32).convertToFormat(QImage::Format_ARGB32_Premultiplied);
}
Bitmap::Bitmap(const void* data, std::size_t size) {
  impl_->image = data ? QImage::fromData(static_cast<const uchar*>(data), static_cast<int>(size)) : QImage();
  impl_->status = impl_->image.isNull() ? UnknownImageFormat : Ok;
  if (!impl_->image.isNull()) impl_->image = impl_->image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}
Status Bitmap::GetPixel(INT x, INT y, Color* color) const {
  if (!color || !impl_->image.valid(x, y)) return InvalidParameter;
  const QColor c = impl_->image.pixelColor(x, y);
  *color = Color(static_cast<BYTE>(c.alpha()), static_cast<BYTE>(c.red()), static_cast<BYTE>(c.green()),
                 static_cast<BYTE>(c.blue()));
  return Ok;
}
Status Bitmap::SetPixel(INT x, INT y, const Color& color) {
  if (!impl_->image.valid(x, y)) return InvalidParameter;
  impl_->image.setPixelColor(x, y, ToQ(color));
  return Ok;
}

Graphics::Graphics(HDC hdc) : impl_(std::make_unique<detail::GraphicsImpl>()) {
  impl_->hdc = hdc;
  if (!win::gdi::FindDc(hdc)) last_ = InvalidParameter;
}
Graphics::Graphics(Image* image) : impl_(std::make_unique<detail::GraphicsImpl>()) {
  if (!image || image->impl().image.isNull()) {
    last_ = InvalidParameter;
    return;
  }
  impl_->hdc = win::gdi::CreateSurfaceDc(&image->impl().image);
  impl_->ownsDc = true;
}
Graphics::~Graphics() {
  if (impl_->ownsDc) DeleteDC(impl_->hdc);
}

Status Graphics::SetSmoothingMode(SmoothingMode mode) {
  if (mode == SmoothingModeInvalid) return InvalidParameter;
  impl_->smoothing = mode;
  return Ok;
}
SmoothingMode Graphics::GetSmoothingMode() const { return impl_->smoothing; }
Status Graphics::SetPixelOffsetMode(PixelOffsetMode mode) {
  impl_->offset = mode;
  return Ok;
}
Status Graphics::SetInterpolationMode(InterpolationMode mode) {
  impl_->interpolation = mode;
  return Ok;
}
Status Graphics::SetCompositingMode(CompositingMode mode) {
  impl_->compositing = mode;
  return Ok;
}
Status Graphics::TranslateTransform(REAL dx, REAL dy) {
  impl_->world = QTransform::fromTranslate(dx, dy) * impl_->world;
  return Ok;
}
Status Graphics::ScaleTransform(REAL sx, REAL sy) {
  impl_->world = QTransform::fromScale(sx, sy) * impl_->world;
  return Ok;
}
Status Graphics::ResetTransform() {
  impl_->world = QTransform();
  return Ok;
}
Status Graphics::SetClip(const Rect& r) {
  impl_->clip = QRectF(r.X, r.Y, r.Width, r.Height);
  return Ok;
}
Status Graphics::ResetClip() {
  impl_->clip.reset();
  return Ok;
}

Status Graphics::Clear(const Color& color) {
  return last_ = WithPainter(*impl_, false, [&](QPainter& p) {
           p.setCompositionMode(QPainter::CompositionMode_Source);
           p.fillRect(p.window(), ToQ(color));
         });
}
Status Graphics::DrawLine(const Pen* pen, REAL x1, REAL y1, REAL x2, REAL y2) {
  QPainterPath path(QPointF(x1, y1));
  path.lineTo(x2, y2);
  return last_ = Stroke(*impl_, pen, path);
}
Status Graphics::DrawLines(const Pen* pen, const PointF* pts, INT count) {
  if (!pts || count < 2) return last_ = InvalidParameter;
  return last_ = Stroke(*impl_, pen, PolyPath(pts, count, false));
}
Status Graphics::DrawLines(const Pen* pen, const Point* pts, INT count) {
  if (!pts || count < 2) return last_ = InvalidParameter;
  return last_ = Stroke(*impl_, pen, PolyPath(pts, count, false));
}
Status Graphics::DrawRectangle(const Pen* pen, const RectF& r) { return last_ = Stroke(*impl_, pen, BoxPath(r, false)); }
Status Graphics::FillRectangle(const Brush* brush, const RectF& r) { return last_ = Fill(*impl_, brush, BoxPath(r, false)); }
Status Graphics::DrawEllipse(const Pen* pen, const RectF& r) { return last_ = Stroke(*impl_, pen, BoxPath(r, true)); }
Status Graphics::FillEllipse(const Brush* brush, const RectF& r) { return last_ = Fill(*impl_, brush, BoxPath(r, true)); }
Status Graphics::DrawArc(const Pen* pen, const RectF& r, REAL start, REAL sweep) {
  return last_ = Stroke(*impl_, pen, ArcPath(r, start, sweep, false));
}
Status Graphics::DrawPie(const Pen* pen, const RectF& r, REAL start, REAL sweep) {
  return last_ = Stroke(*impl_, pen, ArcPath(r, start, sweep, true));
}
Status Graphics::FillPie(const Brush* brush, const RectF& r, REAL start, REAL sweep) {
  return last_ = Fill(*impl_, brush, ArcPath(r, start, sweep, true));
}
Status Graphics::DrawPolygon(const Pen* pen, const PointF* pts, INT count) {
  if (!pts || count < 2) return last_ = InvalidParameter;
  return last_ = Stroke(*impl_, pen, PolyPath(pts, count, true));
}
Status Graphics::DrawPolygon(const Pen* pen, const Point* pts, INT count) {
  if (!pts || count < 2) return last_ = InvalidParameter;
  return last_ = Stroke(*impl_, pen, PolyPath(pts, count, true));
}
Status Graphics::FillPolygon(const Brush* brush, const PointF* pts, INT count, FillMode mode) {
  if (!pts || count < 3) return last_ = InvalidParameter;
  QPainterPath path = PolyPath(pts, count, true);
  path.setFillRule(mode == FillModeWinding ? Qt::WindingFill : Qt::OddEvenFill);
  return last_ = Fill(*impl_, brush, path);
}
Status Graphics::FillPolygon(const Brush* brush, const Point* pts, INT count, FillMode mode) {
  if (!pts || count < 3) return last_ = InvalidParameter;
  QPainterPath path = PolyPath(pts, count, true);
  path.setFillRule(mode == FillModeWinding ? Qt::WindingFill : Qt::OddEvenFill);
  return last_ = Fill(*impl_, brush, path);
}
Status Graphics::DrawPath(const Pen* pen, const GraphicsPath* path) {
  if (!path) return last_ = InvalidParameter;
  return last_ = Stroke(*impl_, pen, path->impl().path);
}
Status Graphics::FillPath(const Brush* brush, const GraphicsPath* path) {
  if (!path) return last_ = InvalidParameter;
  return last_ = Fill(*impl_, brush, path->impl().path);
}
Status Graphics::DrawImage(Image* image, INT x, INT y) {
  if (!image) return last_ = InvalidParameter;
  return DrawImage(image, Rect(x, y, static_cast<INT>(image->GetWidth()), static_cast<INT>(image->GetHeight())));
}
Status Graphics::DrawImage(Image* image, INT x, INT y, INT w, INT h) { return DrawImage(image, Rect(x, y, w, h)); }
Status Graphics::DrawImage(Image* image, const Rect& d) {
  if (!image) return last_ = InvalidParameter;
  return DrawImage(image, d, 0, 0, static_cast<INT>(image->GetWidth()), static_cast<INT>(image->GetHeight()), UnitPixel);
}
Status Graphics::DrawImage(Image* image, const Rect& d, INT sx, INT sy, INT sw, INT sh, Unit) {
  if (!image || image->impl().image.isNull()) return last_ = InvalidParameter;
  const QImage& img = image->impl().image;
  return last_ = WithPainter(*impl_, false, [&](QPainter& p) {
           p.drawImage(QRectF(d.X, d.Y, d.Width, d.Height), img, QRectF(sx, sy, sw, sh));
         });
}

}  // namespace Gdiplus
