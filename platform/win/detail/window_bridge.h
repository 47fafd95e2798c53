// Internal (Qt) meeting point of the two halves of the window layer: the windows (QWidget per
// window, paint events) and the painting (device contexts). Not for subsystem code.
#pragma once

#include <QImage>
#include <QRect>
#include <QRegion>

#include <functional>
#include <optional>

#include "platform/win/types.h"

class QWidget;
class QFont;
class CDC;

namespace win::detail {

// The widget behind a window handle; set when the window is created, cleared when it dies.
void BindWidget(HWND hwnd, QWidget* widget);
void UnbindWidget(HWND hwnd);
QWidget* WidgetOf(HWND hwnd);
HWND HandleOf(const QWidget* widget);

// What a window paints into while the window layer dispatches its WM_PAINT: an ARGB32
// premultiplied image of the client size that already holds the pixels beneath the window (so
// transparent drawing and read-back behave as on screen), and the area being repainted.
// BeginPaint/CPaintDC of the painting layer draw into it; the window layer shows it afterwards.
struct PaintTarget {
  QImage* image = nullptr;
  QRect update;
};
// What lies beneath is put into the image only when something first reads or draws it: `pending`
// (image coordinates) waits for `prepare`, which fills the region it is given. A paint that
// covers its whole update opaquely before reading it (a double buffer's clear, a copy of a whole
// picture) never pays for the copy of its parent's pixels.
using BeneathFill = std::function<void(const QRegion& area)>;
void SetPaintTarget(HWND hwnd, const PaintTarget& target, QRegion pending = QRegion(), BeneathFill prepare = {});
void ClearPaintTarget(HWND hwnd);
// The target of a paint in progress with what lies beneath in place, or an empty one.
PaintTarget CurrentPaintTarget(HWND hwnd);
// The same with what lies beneath still pending: for contexts, which put it in place before they
// first read or draw (PrepareTarget).
PaintTarget UnpreparedPaintTarget(HWND hwnd);
bool PaintTargetPending(HWND hwnd);
// Puts the pending part beneath but for `overwritten`, which the caller covers opaquely next,
// before anything reads it.
void PrepareTarget(HWND hwnd, const QRegion& overwritten = QRegion());

// Painting layer additions.
// GetDC outside a paint draws into (and reads from) this image of the widget's size, kept per
// window until it is unbound; it reaches the screen only through the window's next paint.
QImage* RetainedSurface(HWND hwnd);
// SetWindowRgn: the shape is kept here and applied to the widget as its mask; an empty optional
// removes it.
void SetWindowRegion(HWND hwnd, std::optional<QRegion> region);
std::optional<QRegion> WindowRegion(HWND hwnd);
// What the painting layer lends the window layer, so that window messages carry its objects:
// WM_ERASEBKGND's wParam and DRAWITEMSTRUCT.hDC (a DC on the current PaintTarget), the DC of a
// WM_CTLCOLOR* request (read back for the text colour, background colour and mode the handler
// set), the colour of a returned brush, the CDC of a handle and the QFont of a font handle.
// Until it installs them, those DCs are null and controls keep their own colours and font.
struct PaintingHooks {
  HDC (*beginPaintDc)(HWND hwnd) = nullptr;
  void (*endPaintDc)(HWND hwnd, HDC dc) = nullptr;
  HDC (*beginColorDc)(HWND control) = nullptr;
  void (*endColorDc)(HDC dc, COLORREF* text, COLORREF* back, bool* transparent) = nullptr;
  bool (*brushColor)(HBRUSH brush, COLORREF* color) = nullptr;
  CDC* (*dcFromHandle)(HDC dc) = nullptr;
  bool (*fontOf)(HFONT font, QFont* out) = nullptr;
};
void SetPaintingHooks(const PaintingHooks& hooks);
const PaintingHooks& GetPaintingHooks();

}  // namespace win::detail
