// Device contexts: their table, state, selection, clipping and the paint entry points.
#include <QMutex>

#include <unordered_map>

#include "platform/win/detail/window_bridge.h"
#include "platform/win/gdi/CDC.h"
#include "platform/win/gdi/detail/gdi_state.h"

namespace win::gdi {
namespace {

// Owns every live context, keyed by the integer that doubles as its HDC. The mutex guards only the
// map, and lookups hand out raw pointers that are used after the lock is released.
struct DcTable {
  QMutex mutex;
  std::unordered_map<std::uintptr_t, std::unique_ptr<Dc>> dcs;
  // Each AddDc takes the next value, so handles rise from 0x10 and are not handed out twice while
  // the counter grows.
  std::uintptr_t next = 0x10;
};

DcTable& Dcs() {
  // Allocated once and never deleted, so the table stays valid for code that runs during static
  // destruction.
  static DcTable* table = new DcTable;
  return *table;
}

// Only function pointers are stored: safe before main, before the Qt application exists.
const bool hooksInstalled = (InstallPaintingHooks(), true);

// The default state of a new context: black pen, white brush, the system font.
void InitState(DcState& s) {
  // Every new context starts from these stock objects until SelectObject replaces them.
  s.pen = FindObject(GetStockObject(BLACK_PEN));
  s.brush = FindObject(GetStockObject(WHITE_BRUSH));
  s.font = FindObject(GetStockObject(SYSTEM_FONT));
}

// A memory context starts with a 1x1 bitmap, as on Windows.
ObjectPtr DefaultBitmap() {
  // One shared 1x1 opaque black bitmap, flagged stock and registered once. Every context from
  // CreateCompatibleDC starts on it.
  static ObjectPtr bitmap = [] {
    auto obj = std::make_shared<GdiObject>();
    obj->kind = Kind::Bitmap;
    obj->stock = true;
    obj->bitmap.image = QImage(1, 1, QImage::Format_ARGB32_Premultiplied);
    obj->bitmap.image.fill(0xFF000000);
    AddObject(obj);
    return obj;
  }();
  return bitmap;
}

HDC NewWindowDc(HWND hwnd, QImage* surface, std::optional<QRect> bounds) {
  auto dc = std::make_unique<Dc>();
  // A null hwnd makes a screen context.
  dc->kind = hwnd ? DcKind::Window : DcKind::Screen;
  dc->hwnd = hwnd;
  if (surface) {
    dc->surface = surface;
  } else {
    // With no surface given, the context draws on a private 1x1 white image that lives inside the
    // Dc itself.
    dc->ownSurface = QImage(1, 1, QImage::Format_ARGB32_Premultiplied);
    dc->ownSurface.fill(0xFFFFFFFF);
    dc->surface = &dc->ownSurface;
  }
  dc->bounds = bounds;
  InitState(dc->state);
  return AddDc(std::move(dc));
}

// A context on a window's paint in progress, which puts what lies beneath in place when it first
// reads or draws.
HDC NewPaintDc(HWND hwnd, QImage* surface, std::optional<QRect> bounds) {
  HDC hdc = NewWindowDc(hwnd, surface, bounds);
  // The flag makes the first FindDc or PrepareSurface call fill in what lies beneath before
  // anything reads or draws.
  if (Dc* dc = FindDcUnprepared(hdc)) dc->beneathPending = win::detail::PaintTargetPending(hwnd);
  return hdc;
}

}  // namespace

// The painter is begun lazily on first use. ClipChanged runs right after because it does nothing
// while the painter is not ready, so clip and origin set earlier are applied only here.
QPainter& Dc::Painter() {
  if (!painterReady) {
    painter.begin(surface);
    painterReady = true;
    ClipChanged();
  }
  return painter;
}

// Must run before the surface pointer changes (see RestoreDC and SelectObject), because an active
// painter stays bound to the old image.
void Dc::EndPainter() {
  if (painterReady) {
    painter.end();
    painterReady = false;
  }
}

// Returns nullopt when there are neither bounds nor clip, meaning unclipped. Otherwise it returns
// whichever of the two exists, or their intersection. For example, bounds (0,0,10,10) and clip
// (5,5,10,10) give (5,5,5,5).
std::optional<QRegion> Dc::EffectiveClip() const {
  if (!bounds) return state.clip;
  if (!state.clip) return QRegion(*bounds);
  return state.clip->intersected(*bounds);
}

// Takes device coordinates: it checks the surface edges, then bounds, then the clip, with no
// origin applied.
bool Dc::Visible(int x, int y) const {
  if (x < 0 || y < 0 || x >= surface->width() || y >= surface->height()) return false;
  if (bounds && !bounds->contains(x, y)) return false;
  return !state.clip || state.clip->contains(QPoint(x, y));
}

void Dc::ClipChanged() {
  if (!painterReady) return;
  // The transform is cleared first so the clip below is set in device coordinates. The origin
  // translation goes on afterwards so drawing stays logical.
  if (!painter.transform().isIdentity()) painter.resetTransform();
  // A clip of one rectangle is the painter's cheaper rectangle clip, and none at all when it
  // holds the whole surface (the surface's edges clip anyway): the same pixels either way.
  const auto clip = EffectiveClip();
  if (!clip || (clip->rectCount() == 1 && clip->boundingRect().contains(surface->rect()))) painter.setClipping(false);
  else if (clip->rectCount() == 1) painter.setClipRect(clip->boundingRect());
  else painter.setClipRegion(*clip);
  if (!state.origin.isNull()) painter.translate(state.origin);
}

void Dc::PrepareSurface(const QRegion& overwritten) {
  if (!beneathPending) return;
  // Cleared before the call so the preparation happens only once, even if PrepareTarget leads back
  // here.
  beneathPending = false;
  win::detail::PrepareTarget(hwnd, overwritten);
}

// Converts a logical rectangle to the device pixels it can actually change. For example, with
// origin (10,0), (0,0,5,5) becomes (10,0,5,5), which is then cut to the surface and the effective
// clip.
QRegion Dc::Covered(const QRect& logical) const {
  QRegion r(logical.translated(state.origin).intersected(surface->rect()));
  if (const auto clip = EffectiveClip()) r &= *clip;
  return r;
}

Dc* FindDcUnprepared(HDC hdc) {
  auto& t = Dcs();
  QMutexLocker lock(&t.mutex);
  auto it = t.dcs.find(reinterpret_cast<std::uintptr_t>(hdc));
  return it == t.dcs.end() ? nullptr : it->second.get();
}

// Unlike FindDcUnprepared, this fills in any pending content beneath, for callers that read the
// surface.
Dc* FindDc(HDC hdc) {
  Dc* dc = FindDcUnprepared(hdc);
  if (dc && dc->beneathPending) dc->PrepareSurface();
  return dc;
}

HDC AddDc(std::unique_ptr<Dc> dc) {
  auto& t = Dcs();
  QMutexLocker lock(&t.mutex);
  const auto id = t.next++;
  // The Dc records its own handle.
  dc->handle = reinterpret_cast<HDC>(id);
  t.dcs.emplace(id, std::move(dc));
  return reinterpret_cast<HDC>(id);
}

void RemoveDc(HDC hdc) {
  // The Dc is moved out under the lock but destroyed only when this function returns, after its
  // painter has ended. Its CDC wrapper is cleared outside the lock.
  std::unique_ptr<Dc> dc;
  {
    auto& t = Dcs();
    QMutexLocker lock(&t.mutex);
    auto it = t.dcs.find(reinterpret_cast<std::uintptr_t>(hdc));
    if (it == t.dcs.end()) return;
    dc = std::move(it->second);
    t.dcs.erase(it);
  }
  dc->EndPainter();
  // The CDC wrapper is left with a null m_hDC instead of a handle that is no longer in the table.
  if (dc->wrapper) dc->wrapper->m_hDC = nullptr;
}

// A memory context drawing on a caller-owned image.
HDC CreateSurfaceDc(QImage* surface) {
  auto dc = std::make_unique<Dc>();
  dc->kind = DcKind::Memory;
  dc->surface = surface;
  InitState(dc->state);
  return AddDc(std::move(dc));
}

QColor ToQColor(COLORREF c, int alpha) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c), alpha); }

// Reverses premultiplication. For example, alpha 128 and red 64 give 64*255/128 = 127. Alpha 0 or
// 255 returns the channels unchanged.
COLORREF FromQRgb(QRgb p) {
  const int a = qAlpha(p);
  if (a == 255 || a == 0) return RGB(qRed(p), qGreen(p), qBlue(p));
  return RGB(qRed(p) * 255 / a, qGreen(p) * 255 / a, qBlue(p) * 255 / a);
}

QImage ViewAs(const QImage& image, QImage::Format format) {
  // Both are 32-bit, so the result shares the image's bytes without copying, and the image must
  // outlive it.
  if (image.depth() == 32 && QImage::toPixelFormat(format).bitsPerPixel() == 32)
    return QImage(image.constBits(), image.width(), image.height(), image.bytesPerLine(), format);
  return image.convertToFormat(format);
}

}  // namespace win::gdi

using namespace win::gdi;

// The argument is ignored.
HDC CreateCompatibleDC(HDC) {
  auto dc = std::make_unique<Dc>();
  dc->kind = DcKind::Memory;
  InitState(dc->state);
  dc->state.bitmap = DefaultBitmap();
  dc->surface = &dc->state.bitmap->bitmap.image;
  return AddDc(std::move(dc));
}

BOOL DeleteDC(HDC hdc) {
  if (!FindDcUnprepared(hdc)) return FALSE;
  RemoveDc(hdc);
  return TRUE;
}

HDC GetDC(HWND hwnd) {
  // A null window gives a screen context on its own 1x1 surface.
  if (!hwnd) return NewWindowDc(nullptr, nullptr, std::nullopt);
  const auto target = win::detail::UnpreparedPaintTarget(hwnd);
  // A paint in progress takes precedence over the retained surface. If the window has neither, the
  // result is nullptr.
  if (target.image) return NewPaintDc(hwnd, target.image, std::nullopt);
  QImage* retained = win::detail::RetainedSurface(hwnd);
  return retained ? NewWindowDc(hwnd, retained, std::nullopt) : nullptr;
}

// Returns DeleteDC's result, so 0 means the handle was unknown.
int ReleaseDC(HWND, HDC hdc) { return DeleteDC(hdc); }

HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT ps) {
  const auto target = win::detail::UnpreparedPaintTarget(hwnd);
  HDC hdc;
  QRect update;
  if (target.image) {
    // A null update rectangle means the whole image.
    update = target.update.isNull() ? target.image->rect() : target.update.intersected(target.image->rect());
    hdc = NewPaintDc(hwnd, target.image, update);
  } else {
    // Nothing invalid: a context that draws nowhere, as BeginPaint outside WM_PAINT gives.
    QImage* retained = win::detail::RetainedSurface(hwnd);
    // The empty bounds QRect() make EffectiveClip empty, so drawing lands nowhere.
    hdc = NewWindowDc(hwnd, retained, QRect());
  }
  if (ps) {
    ps->hdc = hdc;
    ps->fErase = FALSE;
    // Right and bottom are exclusive. When there is no paint target, update stays a null QRect, so
    // rcPaint is all zeros.
    ps->rcPaint = RECT{update.left(), update.top(), update.left() + update.width(), update.top() + update.height()};
  }
  return hdc;
}

BOOL EndPaint(HWND, const PAINTSTRUCT* ps) { return ps ? DeleteDC(ps->hdc) : FALSE; }

int SaveDC(HDC hdc) {
  Dc* dc = FindDcUnprepared(hdc);
  if (!dc) return 0;
  // The whole state is copied. The returned depth is the 1-based index that RestoreDC expects.
  dc->saved.push_back(dc->state);
  return static_cast<int>(dc->saved.size());
}

BOOL RestoreDC(HDC hdc, int saved) {
  Dc* dc = FindDcUnprepared(hdc);
  if (!dc) return FALSE;
  const int n = static_cast<int>(dc->saved.size());
  // A negative value counts back from the top. With 3 saved states, -1 gives index 2. A value of 2
  // gives index 1, and the resize below then drops that entry and every later one.
  const int index = saved < 0 ? n + saved : saved - 1;
  if (index < 0 || index >= n) return FALSE;
  // Compared before the state is overwritten, so the surface is re-pointed only when the restored
  // bitmap differs.
  const bool bitmapChanged = dc->state.bitmap != dc->saved[index].bitmap;
  dc->state = dc->saved[index];
  dc->saved.resize(index);
  if (bitmapChanged && dc->kind == DcKind::Memory) {
    dc->EndPainter();
    dc->surface = &dc->state.bitmap->bitmap.image;
  }
  // The restored clip and origin must reach an already-begun painter.
  dc->ClipChanged();
  return TRUE;
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ handle) {
  Dc* dc = FindDcUnprepared(hdc);
  auto obj = FindObject(handle);
  if (!dc || !obj) return nullptr;
  ObjectPtr* slot = nullptr;
  switch (obj->kind) {
    case Kind::Pen: slot = &dc->state.pen; break;
    case Kind::Brush: slot = &dc->state.brush; break;
    case Kind::Font: slot = &dc->state.font; break;
    case Kind::Bitmap:
      // Only memory contexts accept a bitmap; other kinds return nullptr and change nothing.
      if (dc->kind != DcKind::Memory) return nullptr;
      slot = &dc->state.bitmap;
      break;
    // A region is not kept in a slot. The clip kind returned by SelectClipRgn is handed back in
    // place of a handle, as on Windows.
    case Kind::Region: return reinterpret_cast<HGDIOBJ>(static_cast<std::intptr_t>(SelectClipRgn(hdc, handle)));
  }
  // Keeps the previous object alive until its handle has been looked up for the return value.
  ObjectPtr previous = *slot;
  *slot = obj;
  if (obj->kind == Kind::Bitmap) {
    // The painter is ended before the surface pointer moves to the new bitmap's image.
    dc->EndPainter();
    dc->surface = &obj->bitmap.image;
  }
  return HandleOfObject(previous.get());
}

HGDIOBJ GetCurrentObject(HDC hdc, UINT kind) {
  Dc* dc = FindDcUnprepared(hdc);
  if (!dc) return nullptr;
  switch (kind) {
    case OBJ_PEN: return HandleOfObject(dc->state.pen.get());
    case OBJ_BRUSH: return HandleOfObject(dc->state.brush.get());
    case OBJ_FONT: return HandleOfObject(dc->state.font.get());
    case OBJ_BITMAP: return HandleOfObject(dc->state.bitmap.get());
    default: return nullptr;
  }
}

namespace {
// Swaps one state field and returns the old value. It returns the fallback, and changes nothing,
// when the handle is unknown.
template <class T, class F>
T Exchange(HDC hdc, T fallback, F member, T value) {
  Dc* dc = FindDcUnprepared(hdc);
  if (!dc) return fallback;
  T& field = member(dc->state);
  T old = field;
  field = value;
  return old;
}
template <class T, class F>
T Read(HDC hdc, T fallback, F member) {
  Dc* dc = FindDcUnprepared(hdc);
  return dc ? member(dc->state) : fallback;
}
}  // namespace

// Only the low 24 bits are stored, so any high byte in the colour is dropped.
COLORREF SetTextColor(HDC hdc, COLORREF c) {
  return Exchange<COLORREF>(
      hdc, CLR_INVALID, [](DcState& s) -> COLORREF& { return s.textColor; }, c & 0xFFFFFF);
}
COLORREF GetTextColor(HDC hdc) {
  return Read<COLORREF>(hdc, CLR_INVALID, [](DcState& s) { return s.textColor; });
}
COLORREF SetBkColor(HDC hdc, COLORREF c) {
  return Exchange<COLORREF>(
      hdc, CLR_INVALID, [](DcState& s) -> COLORREF& { return s.bkColor; }, c & 0xFFFFFF);
}
COLORREF GetBkColor(HDC hdc) {
  return Read<COLORREF>(hdc, CLR_INVALID, [](DcState& s) { return s.bkColor; });
}
int SetBkMode(HDC hdc, int mode) {
  // Any other mode is refused with 0 and leaves the state unchanged.
  if (mode != TRANSPARENT && mode != OPAQUE) return 0;
  return Exchange<int>(
      hdc, 0, [](DcState& s) -> int& { return s.bkMode; }, mode);
}
int GetBkMode(HDC hdc) {
  return Read<int>(hdc, 0, [](DcState& s) { return s.bkMode; });
}
UINT SetTextAlign(HDC hdc, UINT align) {
  return Exchange<UINT>(
      hdc, 0xFFFFFFFF, [](DcState& s) -> UINT& { return s.textAlign; }, align);
}
int SetStretchBltMode(HDC hdc, int mode) {
  // Relies on the mode constants being contiguous from BLACKONWHITE to HALFTONE.
  if (mode < BLACKONWHITE || mode > HALFTONE) return 0;
  return Exchange<int>(
      hdc, 0, [](DcState& s) -> int& { return s.stretchMode; }, mode);
}
int GetStretchBltMode(HDC hdc) {
  return Read<int>(hdc, 0, [](DcState& s) { return s.stretchMode; });
}
COLORREF SetDCBrushColor(HDC hdc, COLORREF c) {
  return Exchange<COLORREF>(
      hdc, CLR_INVALID, [](DcState& s) -> COLORREF& { return s.dcBrushColor; }, c & 0xFFFFFF);
}
COLORREF SetDCPenColor(HDC hdc, COLORREF c) {
  return Exchange<COLORREF>(
      hdc, CLR_INVALID, [](DcState& s) -> COLORREF& { return s.dcPenColor; }, c & 0xFFFFFF);
}

BOOL SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT previous) {
  Dc* dc = FindDcUnprepared(hdc);
  if (!dc) return FALSE;
  if (previous) *previous = POINT{dc->state.origin.x(), dc->state.origin.y()};
  dc->state.origin = QPoint(x, y);
  // Re-applies the translation to an already-begun painter.
  dc->ClipChanged();
  return TRUE;
}

BOOL GetViewportOrgEx(HDC hdc, LPPOINT origin) {
  Dc* dc = FindDcUnprepared(hdc);
  if (!dc || !origin) return FALSE;
  *origin = POINT{dc->state.origin.x(), dc->state.origin.y()};
  return TRUE;
}

namespace {
// The rectangle is moved into device coordinates. With no clip yet, the change starts from the
// whole surface. Bounds are not folded in here because EffectiveClip adds them later.
int ChangeClip(HDC hdc, int l, int t, int r, int b, bool exclude) {
  Dc* dc = FindDcUnprepared(hdc);
  if (!dc) return ERROR;
  const QRect rect = ToQRect(RECT{l, t, r, b}).translated(dc->state.origin);
  QRegion clip = dc->state.clip ? *dc->state.clip : QRegion(dc->surface->rect());
  clip = exclude ? clip.subtracted(rect) : clip.intersected(rect);
  dc->state.clip = clip;
  dc->ClipChanged();
  return RegionKind(clip);
}
}  // namespace

int SelectClipRgn(HDC hdc, HRGN rgn) {
  Dc* dc = FindDcUnprepared(hdc);
  if (!dc) return ERROR;
  if (!rgn) {
    // A null region removes the clip entirely.
    dc->state.clip.reset();
    dc->ClipChanged();
    return SIMPLEREGION;
  }
  auto obj = FindObject(rgn);
  if (!obj || obj->kind != Kind::Region) return ERROR;
  // The region is copied by value, so later changes to the region object do not alter this clip.
  dc->state.clip = obj->region.region;
  dc->ClipChanged();
  return RegionKind(obj->region.region);
}

int IntersectClipRect(HDC hdc, int l, int t, int r, int b) { return ChangeClip(hdc, l, t, r, b, false); }
int ExcludeClipRect(HDC hdc, int l, int t, int r, int b) { return ChangeClip(hdc, l, t, r, b, true); }

int GetClipBox(HDC hdc, LPRECT rect) {
  Dc* dc = FindDcUnprepared(hdc);
  if (!dc || !rect) return ERROR;
  const auto clip = dc->EffectiveClip();
  const QRegion region = clip ? clip->intersected(dc->surface->rect()) : QRegion(dc->surface->rect());
  // The box is computed in device coordinates and then moved back to logical ones. An empty region
  // gives a zero RECT; otherwise right and bottom are exclusive.
  const QRect box = region.boundingRect().translated(-dc->state.origin);
  *rect = region.isEmpty() ? RECT{} : RECT{box.left(), box.top(), box.right() + 1, box.bottom() + 1};
  return RegionKind(region);
}
