// GDI+-shaped anti-aliased drawing, as far as the client uses it: a Graphics on a device context,
// solid brushes and filled polygons, in the Gdiplus namespace and vocabulary.
//
// Geometry follows GDI+'s default pixel offset (pixel centres at integer coordinates, so a shape
// on integer coordinates has soft half-covered edges when anti-aliased, as on Windows). A Graphics
// on an HDC draws with that context's origin and clip, over whatever the context already holds.
#pragma once

#include <memory>

#include "platform/win/types.h"

namespace Gdiplus {

using INT = int;
using ARGB = DWORD;

enum Status { Ok = 0, GenericError = 1, InvalidParameter = 2 };
enum SmoothingMode {
  SmoothingModeInvalid = -1,
  SmoothingModeDefault = 0,
  SmoothingModeHighSpeed = 1,
  SmoothingModeHighQuality = 2,
  SmoothingModeNone = 3,
  SmoothingModeAntiAlias = 4,
  SmoothingModeAntiAlias8x8 = 5
};
enum FillMode { FillModeAlternate = 0, FillModeWinding = 1 };

class Color {
 public:
  Color() : argb_(0xFF000000) {}
  Color(BYTE r, BYTE g, BYTE b) : Color(255, r, g, b) {}
  Color(BYTE a, BYTE r, BYTE g, BYTE b)
      : argb_((static_cast<ARGB>(a) << 24) | (static_cast<ARGB>(r) << 16) | (static_cast<ARGB>(g) << 8) | b) {}
  ARGB GetValue() const { return argb_; }

 private:
  ARGB argb_;
};

struct Point {
  INT X = 0, Y = 0;
  Point() = default;
  Point(INT x, INT y) : X(x), Y(y) {}
};

namespace detail {
struct BrushImpl;
struct GraphicsImpl;
}  // namespace detail

class Brush {
 public:
  virtual ~Brush();
  Brush(const Brush&) = delete;
  Brush& operator=(const Brush&) = delete;
  const detail::BrushImpl& impl() const { return *impl_; }

 protected:
  Brush();
  std::unique_ptr<detail::BrushImpl> impl_;
};

class SolidBrush : public Brush {
 public:
  explicit SolidBrush(const Color& color);
};

class Graphics {
 public:
  explicit Graphics(HDC hdc);
  ~Graphics();
  Graphics(const Graphics&) = delete;
  Graphics& operator=(const Graphics&) = delete;

  Status SetSmoothingMode(SmoothingMode mode);
  Status FillPolygon(const Brush* brush, const Point* points, INT count, FillMode mode = FillModeAlternate);

 private:
  std::unique_ptr<detail::GraphicsImpl> impl_;
};

}  // namespace Gdiplus
