/*
 * Implements the ATL-shaped picture on the GDI object table. Each picture is a Bitmap object whose
 * QImage holds the pixels, and the CImage keeps only its handle, an alpha flag and a lazily made
 * memory context. Loading decodes through the image_format helpers and FromDecoded converts to
 * 32-bit ARGB or 24-bit BGR888. Pixel access goes straight to the QImage scan lines, and drawing
 * hands the context from SourceDc to the GDI blit functions. Load, Create and Attach first call
 * Destroy, so the previous bitmap and context are released before a new one is taken.
 */
#include "platform/win/image/CImage.h"

#include <QImageReader>

#include "platform/win/gdi/detail/gdi_state.h"
#include "platform/win/image/image_format.h"
#include "platform/win/resource/resource.h"

using namespace win::gdi;

namespace {

// Null for unknown handles and for non-bitmap objects, so the accessors below return their empty
// values for them.
QImage* ImageOf(HBITMAP bitmap) {
  auto obj = FindObject(bitmap);
  return obj && obj->kind == Kind::Bitmap ? &obj->bitmap.image : nullptr;
}

// The depth is stored beside the image, so GetBPP reports the 24 or 32 given here.
HBITMAP AddBitmap(QImage image, int bpp) {
  auto obj = std::make_shared<GdiObject>();
  obj->kind = Kind::Bitmap;
  obj->bitmap.image = std::move(image);
  obj->bitmap.bitsPerPixel = bpp;
  return AddObject(std::move(obj));
}

// Pictures with alpha become 32-bit B,G,R,A; the others 24-bit B,G,R, as a DIB section holds them.
HBITMAP FromDecoded(const QImage& decoded, bool* hasAlpha) {
  if (decoded.isNull()) return nullptr;
  *hasAlpha = decoded.hasAlphaChannel();
  return *hasAlpha ? AddBitmap(decoded.convertToFormat(QImage::Format_ARGB32), 32)
                   : AddBitmap(decoded.convertToFormat(QImage::Format_BGR888), 24);
}

}  // namespace

CImage::~CImage() { Destroy(); }

// The GBK path is converted by ToQString, and backslashes become slashes for Qt.
HRESULT CImage::Load(const char* pathGbk) {
  Destroy();
  if (!pathGbk) return E_INVALIDARG;
  QString path = ToQString(pathGbk);
  path.replace(u'\\', u'/');
  QImageReader reader(path);
  // Pixels stay in stored order; any orientation tag in the file is not applied.
  reader.setAutoTransform(false);
  bitmap_ = FromDecoded(reader.read(), &hasAlpha_);
  return bitmap_ ? S_OK : E_FAIL;
}

HRESULT CImage::Load(const void* data, std::size_t size) {
  Destroy();
  // Longer buffers would not fit the int length the decoder accepts.
  if (!data || size == 0 || size > 0x7FFFFFFF) return E_INVALIDARG;
  bitmap_ = FromDecoded(win::detail::DecodeImage(static_cast<const uchar*>(data), size), &hasAlpha_);
  return bitmap_ ? S_OK : E_FAIL;
}

HRESULT CImage::Load(const void* data, std::size_t size, const PictureFit& fit) {
  Destroy();
  if (!data || size == 0 || size > 0x7FFFFFFF) return E_INVALIDARG;
  const win::detail::ImageFit limits{QSize(fit.largest.cx, fit.largest.cy), QSize(fit.keep.cx, fit.keep.cy)};
  QImage decoded = win::detail::DecodeImage(static_cast<const uchar*>(data), size, limits);
  if (decoded.isNull()) return E_FAIL;
  const QSize stretchTo(fit.stretchTo.cx, fit.stretchTo.cy);
  // Stretches only to a non-empty target that differs from the decoded size; with stretchTo 0x0
  // the picture is kept as decoded.
  if (!stretchTo.isEmpty() && decoded.size() != stretchTo) {
    // Opaque pictures are stretched by a HALFTONE draw into a new 24-bit bitmap, while pictures
    // with alpha use Qt's smooth scaling.
    if (!decoded.hasAlphaChannel()) {
      // Stretched once exactly as a HALFTONE draw at each paint would, and only that is kept.
      CImage whole;
      // The temporary owns the full-size bitmap and releases it when it leaves scope.
      whole.bitmap_ = FromDecoded(decoded, &whole.hasAlpha_);
      decoded = QImage();
      // Create calls Destroy and clears hasAlpha_, so the result is an opaque 24-bit picture of
      // the stretch size.
      if (!whole.bitmap_ || !Create(stretchTo.width(), stretchTo.height(), 24)) return E_FAIL;
      const HDC dc = GetDC();
      SetStretchBltMode(dc, HALFTONE);
      whole.Draw(dc, RECT{0, 0, stretchTo.width(), stretchTo.height()});
      // Only the use count drops; the cached context keeps the bitmap selected until Destroy.
      ReleaseDC();
      return S_OK;
    }
    decoded = decoded.scaled(stretchTo, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  }
  bitmap_ = FromDecoded(decoded, &hasAlpha_);
  return bitmap_ ? S_OK : E_FAIL;
}

bool ReadPictureSize(const void* data, std::size_t size, SIZE& pictureSize) {
  const QSize announced = win::detail::ImageSizeOf(static_cast<const uchar*>(data), size);
  // pictureSize is left untouched when the header gives no positive size.
  if (!announced.isValid() || announced.isEmpty()) return false;
  pictureSize = SIZE{announced.width(), announced.height()};
  return true;
}

// The module handle is unused; the bytes come from the resource table by id, and an unknown id
// leaves the picture null.
void CImage::LoadFromResource(HINSTANCE, UINT id) {
  Destroy();
  const auto bytes = win::resource::Find("BITMAP", id);
  if (!bytes.empty()) Load(bytes.data(), bytes.size());
}

BOOL CImage::Create(int width, int height, int bpp, DWORD flags) {
  Destroy();
  // Each side must lie in 1..32767.
  if (width <= 0 || height <= 0 || width > 32767 || height > 32767) return FALSE;
  // Per-pixel alpha only for 32 bits with createAlphaChannel; any depth other than 32 gives a
  // 24-bit picture.
  const bool alpha = bpp == 32 && (flags & createAlphaChannel);
  QImage image(width, height, bpp == 32 ? QImage::Format_ARGB32 : QImage::Format_BGR888);
  if (image.isNull()) return FALSE;
  image.fill(0);  // a new DIB section is zeroed
  bitmap_ = AddBitmap(std::move(image), bpp == 32 ? 32 : 24);
  hasAlpha_ = alpha;
  return TRUE;
}

// The cached context and its use count are dropped even if GetDC calls are still unpaired.
void CImage::Destroy() {
  if (dc_) {
    DeleteDC(dc_);
    dc_ = nullptr;
    dcUses_ = 0;
  }
  if (bitmap_) DeleteObject(bitmap_);
  bitmap_ = nullptr;
  hasAlpha_ = false;
}

void CImage::Attach(HBITMAP bitmap) {
  Destroy();
  // A handle that is not a known bitmap leaves the picture null; hasAlpha stays false until
  // SetHasAlphaChannel.
  if (ImageOf(bitmap)) bitmap_ = bitmap;
}

HBITMAP CImage::Detach() {
  if (dc_) {
    DeleteDC(dc_);
    dc_ = nullptr;
    dcUses_ = 0;
  }
  // The bitmap is handed back undeleted, and the caller then owns it.
  HBITMAP b = bitmap_;
  bitmap_ = nullptr;
  hasAlpha_ = false;
  return b;
}

int CImage::GetWidth() const {
  const QImage* i = ImageOf(bitmap_);
  return i ? i->width() : 0;
}
int CImage::GetHeight() const {
  const QImage* i = ImageOf(bitmap_);
  return i ? i->height() : 0;
}
int CImage::GetBPP() const {
  auto obj = FindObject(bitmap_);
  return obj ? obj->bitmap.bitsPerPixel : 0;
}
int CImage::GetPitch() const {
  const QImage* i = ImageOf(bitmap_);
  return i ? static_cast<int>(i->bytesPerLine()) : 0;
}
void* CImage::GetBits() {
  QImage* i = ImageOf(bitmap_);
  return i ? i->bits() : nullptr;
}
const void* CImage::GetBits() const {
  const QImage* i = ImageOf(bitmap_);
  return i ? i->constBits() : nullptr;
}
void* CImage::GetPixelAddress(int x, int y) {
  QImage* i = ImageOf(bitmap_);
  if (!i || !i->valid(x, y)) return nullptr;
  // The offset is x times bytes per pixel: x=10 is 30 bytes into the row at 24 bits and 40 at 32.
  return i->scanLine(y) + x * (i->depth() / 8);
}
COLORREF CImage::GetPixel(int x, int y) const {
  const QImage* i = ImageOf(bitmap_);
  if (!i || !i->valid(x, y)) return CLR_INVALID;
  const uchar* p = i->constScanLine(y) + x * (i->depth() / 8);
  // Bytes are B, G, R in memory, so index 2 is red; any alpha byte is ignored.
  return RGB(p[2], p[1], p[0]);
}
void CImage::SetPixel(int x, int y, COLORREF c) {
  QImage* i = ImageOf(bitmap_);
  if (!i || !i->valid(x, y)) return;
  uchar* p = i->scanLine(y) + x * (i->depth() / 8);
  p[0] = GetBValue(c);
  p[1] = GetGValue(c);
  p[2] = GetRValue(c);
  // A written 32-bit pixel becomes fully opaque.
  if (i->depth() == 32) p[3] = 255;
}

HDC CImage::SourceDc() const {
  if (!bitmap_) return nullptr;
  // Made once and kept in the mutable dc_, so const drawing calls reuse it with the bitmap
  // selected.
  if (!dc_) {
    dc_ = CreateCompatibleDC(nullptr);
    SelectObject(dc_, bitmap_);
  }
  return dc_;
}

HDC CImage::GetDC() const {
  HDC dc = SourceDc();
  // A null picture gives no context and is not counted.
  if (dc) ++dcUses_;
  return dc;
}

void CImage::ReleaseDC() const {
  // Extra ReleaseDC calls never push the count below zero.
  if (dcUses_ > 0) --dcUses_;
}

BOOL CImage::Draw(HDC dc, int x, int y) const { return Draw(dc, x, y, GetWidth(), GetHeight()); }
BOOL CImage::Draw(HDC dc, int x, int y, int w, int h) const {
  return Draw(dc, x, y, w, h, 0, 0, GetWidth(), GetHeight());
}
BOOL CImage::Draw(HDC dc, const RECT& d) const { return Draw(dc, d.left, d.top, d.right - d.left, d.bottom - d.top); }
BOOL CImage::Draw(HDC dc, const RECT& d, const RECT& s) const {
  return Draw(dc, d.left, d.top, d.right - d.left, d.bottom - d.top, s.left, s.top, s.right - s.left, s.bottom - s.top);
}
BOOL CImage::Draw(HDC dc, int x, int y, int w, int h, int sx, int sy, int sw, int sh) const {
  if (!bitmap_) return FALSE;
  // Per-pixel alpha applies only when the flag is set and the bitmap is 32-bit; every other
  // picture is copied with SRCCOPY.
  if (hasAlpha_ && GetBPP() == 32)
    return ::AlphaBlend(dc, x, y, w, h, SourceDc(), sx, sy, sw, sh, BLENDFUNCTION{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA});
  return ::StretchBlt(dc, x, y, w, h, SourceDc(), sx, sy, sw, sh, SRCCOPY);
}

BOOL CImage::AlphaBlend(HDC dc, int x, int y, BYTE alpha, BYTE op) const {
  return AlphaBlend(dc, x, y, GetWidth(), GetHeight(), 0, 0, GetWidth(), GetHeight(), alpha, op);
}
BOOL CImage::AlphaBlend(HDC dc, int x, int y, int w, int h, int sx, int sy, int sw, int sh, BYTE alpha, BYTE op) const {
  if (!bitmap_) return FALSE;
  // Without an alpha channel only the constant srcAlpha applies.
  const BYTE format = hasAlpha_ && GetBPP() == 32 ? AC_SRC_ALPHA : 0;
  return ::AlphaBlend(dc, x, y, w, h, SourceDc(), sx, sy, sw, sh, BLENDFUNCTION{op, 0, alpha, format});
}
BOOL CImage::BitBlt(HDC dc, int x, int y, DWORD rop) const {
  return BitBlt(dc, x, y, GetWidth(), GetHeight(), 0, 0, rop);
}
BOOL CImage::BitBlt(HDC dc, int x, int y, int w, int h, int sx, int sy, DWORD rop) const {
  return bitmap_ ? ::BitBlt(dc, x, y, w, h, SourceDc(), sx, sy, rop) : FALSE;
}
BOOL CImage::StretchBlt(HDC dc, int x, int y, int w, int h, DWORD rop) const {
  return StretchBlt(dc, x, y, w, h, 0, 0, GetWidth(), GetHeight(), rop);
}
BOOL CImage::StretchBlt(HDC dc, int x, int y, int w, int h, int sx, int sy, int sw, int sh, DWORD rop) const {
  return bitmap_ ? ::StretchBlt(dc, x, y, w, h, SourceDc(), sx, sy, sw, sh, rop) : FALSE;
}
BOOL CImage::TransparentBlt(HDC dc, int x, int y, int w, int h, UINT key) const {
  // The whole picture is the source, stretched into the destination rectangle.
  return bitmap_ ? ::TransparentBlt(dc, x, y, w, h, SourceDc(), 0, 0, GetWidth(), GetHeight(), key) : FALSE;
}
