// The handle table of pens, brushes, fonts, bitmaps and regions.
//
// Handles count up and are never reused, so a stale handle finds nothing. Contexts hold shared
// references to what they have selected: deleting a selected object removes its handle but the
// context keeps drawing with it until something else is selected (Windows leaves that undefined).
#include <QMutex>

#include <atomic>
#include <cstring>
#include <unordered_map>

#include "platform/win/gdi/CGdiObject.h"
#include "platform/win/gdi/detail/gdi_state.h"

namespace win::gdi {
namespace {

// Handles are the keys of `objects` cast to pointers; the mutex guards both the map and `next`,
// which starts at 0x1000 and only counts up.
struct Table {
  QMutex mutex;
  std::unordered_map<std::uintptr_t, ObjectPtr> objects;
  std::uintptr_t next = 0x1000;
};

Table& Objects() {
  static Table* table = new Table;  // outlives every static that deletes objects at exit
  return *table;
}

// Builds the wrapper class matching an object's kind for WrapperOf; a kind outside the listed five
// gets a plain CGdiObject.
std::unique_ptr<CGdiObject> MakeWrapper(Kind kind) {
  switch (kind) {
    case Kind::Pen: return std::make_unique<CPen>();
    case Kind::Brush: return std::make_unique<CBrush>();
    case Kind::Font: return std::make_unique<CFont>();
    case Kind::Bitmap: return std::make_unique<CBitmap>();
    case Kind::Region: return std::make_unique<CRgn>();
  }
  return std::make_unique<CGdiObject>();
}

ObjectPtr NewObject(Kind kind) {
  auto obj = std::make_shared<GdiObject>();
  obj->kind = kind;
  return obj;
}

HGDIOBJ MakeStock(int which) {
  ObjectPtr obj;
  switch (which) {
    case WHITE_BRUSH:
    case LTGRAY_BRUSH:
    case GRAY_BRUSH:
    case DKGRAY_BRUSH:
    case BLACK_BRUSH: {
      static constexpr BYTE grey[] = {255, 192, 128, 64, 0};
      obj = NewObject(Kind::Brush);
      obj->brush.color = RGB(grey[which], grey[which], grey[which]);
      break;
    }
    case NULL_BRUSH:
      obj = NewObject(Kind::Brush);
      obj->brush.hollow = true;
      break;
    case DC_BRUSH:
      obj = NewObject(Kind::Brush);
      obj->brush.dcBrush = true;
      break;
    case WHITE_PEN:
      obj = NewObject(Kind::Pen);
      obj->pen.color = RGB(255, 255, 255);
      break;
    case BLACK_PEN: obj = NewObject(Kind::Pen); break;
    case NULL_PEN:
      obj = NewObject(Kind::Pen);
      obj->pen.style = PS_NULL;
      break;
    case DC_PEN:
      obj = NewObject(Kind::Pen);
      obj->pen.dcPen = true;
      break;
    case SYSTEM_FONT:
    case DEFAULT_GUI_FONT:
      obj = NewObject(Kind::Font);
      // SYSTEM_FONT asks for a 16-pixel cell height, DEFAULT_GUI_FONT for a 12-pixel character
      // height (negative lfHeight), as ResolveFont reads them.
      obj->font.lf.lfHeight = which == SYSTEM_FONT ? 16 : -12;
      std::strcpy(obj->font.lf.lfFaceName, "\xCB\xCE\xCC\xE5");  // 宋体 in GBK
      break;
    default: return nullptr;
  }
  // Marking it stock makes DeleteObject report success while leaving the object in the table.
  obj->stock = true;
  return AddObject(std::move(obj));
}

}  // namespace

// The handle is written into the object before it enters the table, so HandleOfObject gives the
// same value the caller receives.
HGDIOBJ AddObject(ObjectPtr obj) {
  auto& t = Objects();
  QMutexLocker lock(&t.mutex);
  const auto id = t.next++;
  obj->handle = reinterpret_cast<HGDIOBJ>(id);
  t.objects.emplace(id, std::move(obj));
  return reinterpret_cast<HGDIOBJ>(id);
}

// Returns a shared reference, so the object stays usable by the caller even if DeleteObject
// removes it meanwhile.
ObjectPtr FindObject(HGDIOBJ handle) {
  auto& t = Objects();
  QMutexLocker lock(&t.mutex);
  auto it = t.objects.find(reinterpret_cast<std::uintptr_t>(handle));
  return it == t.objects.end() ? nullptr : it->second;
}

// Reads the atomic handle without the table lock; it becomes nullptr once DeleteObject has removed
// the object.
HGDIOBJ HandleOfObject(const GdiObject* obj) { return obj ? obj->handle.load() : nullptr; }

void SetObjectOwner(HGDIOBJ handle, CGdiObject* owner) {
  if (auto obj = FindObject(handle)) obj->owner = owner;
}

// A registered owner wins. Otherwise one wrapper is made on first request and handed out again
// until DeleteObject resets it.
CGdiObject* WrapperOf(HGDIOBJ handle) {
  auto obj = FindObject(handle);
  if (!obj) return nullptr;
  if (obj->owner) return obj->owner;
  if (!obj->wrapper) {
    obj->wrapper = MakeWrapper(obj->kind);
    obj->wrapper->m_hObject = handle;
  }
  return obj->wrapper.get();
}

}  // namespace win::gdi

using namespace win::gdi;

// Indices outside 0..19 give nullptr. A number MakeStock does not know leaves its slot empty, so
// it is retried, and again gives nullptr, on each call.
HGDIOBJ GetStockObject(int which) {
  static HGDIOBJ stock[20] = {};
  if (which < 0 || which >= 20) return nullptr;
  static QMutex mutex;
  QMutexLocker lock(&mutex);
  if (!stock[which]) stock[which] = MakeStock(which);
  return stock[which];
}

HPEN CreatePen(int style, int width, COLORREF color) {
  if (style < PS_SOLID || style > PS_INSIDEFRAME) return nullptr;
  auto obj = NewObject(Kind::Pen);
  // Windows draws pens wider than one pixel solid whatever the style.
  obj->pen.width = width < 1 ? 1 : width;
  // Width is clamped to at least 1 first. A wider pen becomes solid unless it is PS_NULL or
  // PS_INSIDEFRAME: CreatePen(PS_DASH, 2, c) yields a solid 2-pixel pen, while CreatePen(PS_DASH,
  // 0, c) stays dashed at width 1.
  obj->pen.style = (obj->pen.width > 1 && style != PS_NULL && style != PS_INSIDEFRAME) ? PS_SOLID : style;
  // Only the 0x00BBGGRR bits are kept, so a colour with a high byte set is stored without it.
  obj->pen.color = color & 0xFFFFFF;
  return AddObject(std::move(obj));
}

HBRUSH CreateSolidBrush(COLORREF color) {
  auto obj = NewObject(Kind::Brush);
  obj->brush.color = color & 0xFFFFFF;
  return AddObject(std::move(obj));
}

HFONT CreateFontIndirect(const LOGFONT* lf) {
  if (!lf) return nullptr;
  auto obj = NewObject(Kind::Font);
  obj->font.lf = *lf;
  // Forces termination even when the caller filled all 32 bytes of the face name.
  obj->font.lf.lfFaceName[LF_FACESIZE - 1] = '\0';
  return AddObject(std::move(obj));
}

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                 DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                 DWORD pitchAndFamily, const char* faceGbk) {
  LOGFONT lf;
  lf.lfHeight = height;
  lf.lfWidth = width;
  lf.lfEscapement = escapement;
  lf.lfOrientation = orientation;
  lf.lfWeight = weight;
  lf.lfItalic = static_cast<BYTE>(italic);
  lf.lfUnderline = static_cast<BYTE>(underline);
  lf.lfStrikeOut = static_cast<BYTE>(strikeOut);
  lf.lfCharSet = static_cast<BYTE>(charSet);
  lf.lfOutPrecision = static_cast<BYTE>(outPrecision);
  lf.lfClipPrecision = static_cast<BYTE>(clipPrecision);
  lf.lfQuality = static_cast<BYTE>(quality);
  lf.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
  // Copies at most 31 bytes into a zero-filled field, so the name always ends in a NUL.
  if (faceGbk) std::strncpy(lf.lfFaceName, faceGbk, LF_FACESIZE - 1);
  return CreateFontIndirect(&lf);
}

HBITMAP CreateCompatibleBitmap(HDC, int width, int height) {
  if (width <= 0 || height <= 0 || width > 32767 || height > 32767) return nullptr;
  auto obj = NewObject(Kind::Bitmap);
  obj->bitmap.image = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
  if (obj->bitmap.image.isNull()) return nullptr;
  // Opaque black, as the declaration in gdi.h promises; the premultiplied format needs alpha 0xFF
  // for the pixels to count as opaque.
  obj->bitmap.image.fill(0xFF000000);
  return AddObject(std::move(obj));
}

// Unknown handles fail. The object leaves the table and loses its handle under the lock, then
// owner and wrapper are detached outside it. Contexts that selected it keep their shared
// reference.
BOOL DeleteObject(HGDIOBJ handle) {
  ObjectPtr removed;
  {
    auto& t = Objects();
    QMutexLocker lock(&t.mutex);
    auto it = t.objects.find(reinterpret_cast<std::uintptr_t>(handle));
    if (it == t.objects.end()) return FALSE;
    if (it->second->stock) return TRUE;
    removed = std::move(it->second);
    removed->handle = nullptr;
    t.objects.erase(it);
  }
  if (removed->owner) removed->owner->m_hObject = nullptr;
  if (removed->wrapper) removed->wrapper->m_hObject = nullptr;
  removed->owner = nullptr;
  removed->wrapper.reset();
  return TRUE;
}

DWORD GetObjectType(HGDIOBJ handle) {
  auto obj = FindObject(handle);
  return obj ? static_cast<DWORD>(obj->kind) : 0;
}

// For fonts and bitmaps a null `out` returns the size needed and a too-small buffer returns 0. Any
// other kind returns 0.
int GetObject(HGDIOBJ handle, int size, void* out) {
  auto obj = FindObject(handle);
  if (!obj) return 0;
  if (obj->kind == Kind::Font) {
    if (!out) return sizeof(LOGFONT);
    if (size < static_cast<int>(sizeof(LOGFONT))) return 0;
    *static_cast<LOGFONT*>(out) = obj->font.lf;
    return sizeof(LOGFONT);
  }
  if (obj->kind == Kind::Bitmap) {
    if (!out) return sizeof(BITMAP);
    if (size < static_cast<int>(sizeof(BITMAP))) return 0;
    auto& img = obj->bitmap.image;
    BITMAP bm;
    bm.bmWidth = img.width();
    bm.bmHeight = img.height();
    bm.bmWidthBytes = static_cast<int>(img.bytesPerLine());
    // Reports the depth recorded in BitmapData rather than the QImage's own format depth.
    bm.bmBitsPixel = static_cast<WORD>(obj->bitmap.bitsPerPixel);
    *static_cast<BITMAP*>(out) = bm;
    return sizeof(BITMAP);
  }
  return 0;
}
