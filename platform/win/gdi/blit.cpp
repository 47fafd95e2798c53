// BitBlt, StretchBlt, PatBlt, AlphaBlend and TransparentBlt between contexts.
//
// A source is read as stored: a 32-bit copy moves the bytes, alpha included, and AlphaBlend with
// AC_SRC_ALPHA reads them as premultiplied colours (a picture not premultiplied looks too bright,
// as on Windows).
#include <cstring>
#include <vector>

#include "platform/win/gdi/detail/gdi_state.h"

namespace win::gdi {
namespace {

// The source pixels of a blit in device coordinates; a copy when source and target are one image.
QImage SourceImage(Dc& src, Dc& dst, QImage::Format format) {
  if (src.surface == dst.surface) return src.surface->convertToFormat(format);
  return ViewAs(*src.surface, format);
}

QRect SourceRect(const Dc& src, int x, int y, int w, int h) {
  return QRect(x + src.state.origin.x(), y + src.state.origin.y(), w, h);
}

QPainter::CompositionMode RopMode(DWORD rop) {
  switch (rop) {
    case SRCAND: return QPainter::RasterOp_SourceAndDestination;
    case SRCPAINT: return QPainter::RasterOp_SourceOrDestination;
    case SRCINVERT: return QPainter::RasterOp_SourceXorDestination;
    default: return QPainter::CompositionMode_Source;
  }
}

// Operations that need no source.
bool PatternOnly(Dc& dst, int x, int y, int w, int h, DWORD rop) {
  if (rop != BLACKNESS && rop != WHITENESS && rop != PATCOPY && rop != DSTINVERT) return false;
  // An opaque fill does not read what lay beneath it; an inversion does.
  const bool opaque = rop == BLACKNESS || rop == WHITENESS || (rop == PATCOPY && !dst.state.brush->brush.hollow);
  dst.PrepareSurface(opaque ? dst.Covered(QRect(x, y, w, h)) : QRegion());
  QPainter& p = dst.Painter();
  const QRect r(x, y, w, h);
  switch (rop) {
    case BLACKNESS: p.fillRect(r, Qt::black); return true;
    case WHITENESS: p.fillRect(r, Qt::white); return true;
    case PATCOPY: {
      const BrushData& b = dst.state.brush->brush;
      if (!b.hollow) p.fillRect(r, ToQColor(b.dcBrush ? dst.state.dcBrushColor : b.color));
      return true;
    }
    case DSTINVERT:
      p.save();
      p.setCompositionMode(QPainter::RasterOp_NotDestination);
      p.fillRect(r, Qt::black);
      p.restore();
      return true;
    default: return false;
  }
}

void Limit(std::initializer_list<int*> values) {
  for (int* v : values) *v = ClampCoord(*v);
}

void Normalise(int& x, int& w, bool& mirrored) {
  if (w < 0) {
    x += w + 1;
    w = -w;
    mirrored = !mirrored;
  }
}

bool Raw32(const QImage& img) {
  const auto f = img.format();
  return f == QImage::Format_ARGB32_Premultiplied || f == QImage::Format_ARGB32 || f == QImage::Format_RGB32;
}

// Nearest-pixel SRCCOPY between two 32-bit surfaces, byte for byte, when the target's clip is a
// rectangle: the common case of double buffers and band columns, without the painter's set-up.
bool DirectCopy(Dc& dst, const Dc& src, int x, int y, int w, int h, const QRect& from) {
  if (!Raw32(*dst.surface) || !Raw32(*src.surface) || dst.surface == src.surface) return false;
  QRect allowed = dst.surface->rect();
  if (const auto clip = dst.EffectiveClip()) {
    if (clip->rectCount() > 1) return false;
    allowed = allowed.intersected(clip->boundingRect());
  }
  const QRect target = QRect(x + dst.state.origin.x(), y + dst.state.origin.y(), w, h).intersected(allowed);
  const QRect source = src.surface->rect();
  if (target.isEmpty()) return true;
  uchar* const outBits = dst.surface->bits();  // one detach check, not one per row
  const uchar* const inBits = src.surface->constBits();
  const qsizetype outStride = dst.surface->bytesPerLine(), inStride = src.surface->bytesPerLine();
  const int ox = x + dst.state.origin.x(), oy = y + dst.state.origin.y();
  const bool sameWidth = from.width() == w && from.left() >= 0 && from.left() + w <= source.width();
  // A stretch: each target column's source column, worked out once for every row (-1: outside).
  std::vector<int> columns;
  if (!sameWidth) {
    columns.resize(static_cast<size_t>(target.width()));
    for (int tx = target.left(); tx <= target.right(); ++tx) {
      const int sx = from.left() + static_cast<int>(std::int64_t(tx - ox) * from.width() / w);
      columns[static_cast<size_t>(tx - target.left())] = sx >= source.left() && sx <= source.right() ? sx : -1;
    }
  }
  for (int ty = target.top(); ty <= target.bottom(); ++ty) {
    const int sy = from.top() + static_cast<int>(std::int64_t(ty - oy) * from.height() / h);
    if (sy < source.top() || sy > source.bottom()) continue;
    const auto* in = reinterpret_cast<const QRgb*>(inBits + sy * inStride);
    auto* out = reinterpret_cast<QRgb*>(outBits + ty * outStride);
    if (sameWidth) {
      const QRgb* first = in + from.left() + (target.left() - ox);
      if (target.width() == 1) out[target.left()] = *first;
      else std::memcpy(out + target.left(), first, sizeof(QRgb) * static_cast<size_t>(target.width()));
      continue;
    }
    QRgb* row = out + target.left();
    for (size_t i = 0; i < columns.size(); ++i)
      if (columns[i] >= 0) row[i] = in[columns[i]];
  }
  return true;
}

BOOL Stretch(HDC hdest, int x, int y, int w, int h, HDC hsrc, int sx, int sy, int sw, int sh, DWORD rop,
             bool smoothAllowed) {
  Dc* dst = FindDcUnprepared(hdest);
  if (!dst) return FALSE;
  Limit({&x, &y, &w, &h, &sx, &sy, &sw, &sh});
  if (PatternOnly(*dst, x, y, w, h, rop)) return TRUE;
  Dc* src = FindDc(hsrc);  // first: a source on the same paint is read as it stands
  if (!src || w == 0 || h == 0 || sw == 0 || sh == 0) {
    dst->PrepareSurface();
    return FALSE;
  }
  bool mirrorX = false, mirrorY = false;
  Normalise(x, w, mirrorX);
  Normalise(y, h, mirrorY);
  Normalise(sx, sw, mirrorX);
  Normalise(sy, sh, mirrorY);
  // A copy whose source lies wholly on its bitmap covers its target: what lay beneath there is
  // not read.
  const bool covers = rop == SRCCOPY && src->surface->rect().contains(SourceRect(*src, sx, sy, sw, sh));
  dst->PrepareSurface(covers ? dst->Covered(QRect(x, y, w, h)) : QRegion());
  if (rop == SRCCOPY && !mirrorX && !mirrorY &&
      (!(smoothAllowed && dst->state.stretchMode == HALFTONE) || (sw == w && sh == h)) &&
      DirectCopy(*dst, *src, x, y, w, h, SourceRect(*src, sx, sy, sw, sh)))
    return TRUE;
  QImage image = SourceImage(*src, *dst, dst->surface->format());
  QRect from = SourceRect(*src, sx, sy, sw, sh);
  if (mirrorX || mirrorY) {
    image = image.copy(from).mirrored(mirrorX, mirrorY);
    from = image.rect();
  }
  const bool halftone = smoothAllowed && dst->state.stretchMode == HALFTONE;
  if (halftone && (from.width() > 2 * w || from.height() > 2 * h)) {
    // Large reductions average whole areas, as HALFTONE does, instead of sampling.
    image = image.copy(from).scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    from = image.rect();
  }
  QPainter& p = dst->Painter();
  p.save();
  p.setCompositionMode(RopMode(rop));
  p.setRenderHint(QPainter::SmoothPixmapTransform, halftone);
  p.drawImage(QRect(x, y, w, h), image, from);
  p.restore();
  return TRUE;
}

}  // namespace
}  // namespace win::gdi

using namespace win::gdi;

BOOL BitBlt(HDC dest, int x, int y, int w, int h, HDC src, int sx, int sy, DWORD rop) {
  return Stretch(dest, x, y, w, h, src, sx, sy, w, h, rop, false);
}

BOOL StretchBlt(HDC dest, int x, int y, int w, int h, HDC src, int sx, int sy, int sw, int sh, DWORD rop) {
  return Stretch(dest, x, y, w, h, src, sx, sy, sw, sh, rop, true);
}

BOOL PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop) {
  Dc* dc = FindDcUnprepared(hdc);
  if (!dc) return FALSE;
  Limit({&x, &y, &w, &h});
  if (w < 0) {
    x += w;
    w = -w;
  }
  if (h < 0) {
    y += h;
    h = -h;
  }
  return PatternOnly(*dc, x, y, w, h, rop);
}

BOOL AlphaBlend(HDC hdest, int x, int y, int w, int h, HDC hsrc, int sx, int sy, int sw, int sh, BLENDFUNCTION blend) {
  Dc* dst = FindDc(hdest);
  Dc* src = FindDc(hsrc);
  if (!dst || !src || blend.BlendOp != AC_SRC_OVER) return FALSE;
  Limit({&x, &y, &w, &h, &sx, &sy, &sw, &sh});
  if (w < 0 || h < 0 || sw < 0 || sh < 0) return FALSE;
  const QRect from = SourceRect(*src, sx, sy, sw, sh);
  if (!src->surface->rect().contains(from)) return FALSE;  // Windows refuses sources off the bitmap
  if (w == 0 || h == 0) return TRUE;
  const bool perPixel = (blend.AlphaFormat & AC_SRC_ALPHA) && src->surface->depth() == 32;
  QImage image = SourceImage(*src, *dst, perPixel ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
  QPainter& p = dst->Painter();
  p.save();
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  p.setOpacity(blend.SourceConstantAlpha / 255.0);
  p.setRenderHint(QPainter::SmoothPixmapTransform, dst->state.stretchMode == HALFTONE);
  p.drawImage(QRect(x, y, w, h), image, from);
  p.restore();
  return TRUE;
}

BOOL TransparentBlt(HDC hdest, int x, int y, int w, int h, HDC hsrc, int sx, int sy, int sw, int sh, UINT transparent) {
  Dc* dst = FindDc(hdest);
  Dc* src = FindDc(hsrc);
  if (!dst || !src || w <= 0 || h <= 0 || sw <= 0 || sh <= 0) return FALSE;
  Limit({&x, &y, &w, &h, &sx, &sy, &sw, &sh});
  const QRect from = SourceRect(*src, sx, sy, sw, sh);
  if (!src->surface->rect().contains(from)) return FALSE;
  // Only the part of the target on its surface: nearest source pixel for each target pixel, the
  // key colour fully transparent.
  const QRect target = QRect(x, y, w, h).translated(dst->state.origin).intersected(dst->surface->rect());
  if (target.isEmpty()) return TRUE;
  const QImage source = src->surface->convertToFormat(QImage::Format_RGB32);
  QImage mask(target.size(), QImage::Format_ARGB32_Premultiplied);
  if (mask.isNull()) return FALSE;
  const QRgb key = qRgb(GetRValue(transparent), GetGValue(transparent), GetBValue(transparent)) & 0xFFFFFF;
  const int ox = target.left() - (x + dst->state.origin.x()), oy = target.top() - (y + dst->state.origin.y());
  for (int j = 0; j < target.height(); ++j) {
    const auto* in =
        reinterpret_cast<const QRgb*>(source.constScanLine(from.top() + int(std::int64_t(oy + j) * sh / h)));
    auto* out = reinterpret_cast<QRgb*>(mask.scanLine(j));
    for (int i = 0; i < target.width(); ++i) {
      const QRgb px = in[from.left() + int(std::int64_t(ox + i) * sw / w)] & 0xFFFFFF;
      out[i] = px == key ? 0 : (px | 0xFF000000);
    }
  }
  QPainter& p = dst->Painter();
  p.save();
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  p.drawImage(target.topLeft() - dst->state.origin, mask);
  p.restore();
  return TRUE;
}
