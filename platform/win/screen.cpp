/*
 * Answers screen questions from Qt's primary screen, falling back to a fixed 1024x768 when there
 * is no application or screen, and serves the Win32 SystemParametersInfo and GetSystemMetrics
 * calls from it.
 */
#include "platform/win/screen.h"

#include <QGuiApplication>
#include <QScreen>

namespace win {
namespace {
std::optional<RECT>& Override() {
  static std::optional<RECT> area;
  return area;
}
}  // namespace

RECT GetWorkArea() {
  if (Override()) return *Override();
  QScreen* s = qApp ? QGuiApplication::primaryScreen() : nullptr;
  if (!s) return RECT{0, 0, 1024, 768};
  const QRect r = s->availableGeometry();
  // RECT's right and bottom lie past the last pixel, so they are left + width and top + height: a
  // 1920-wide area at 0 gives right 1920.
  return RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

void SetWorkAreaOverride(std::optional<RECT> area) { Override() = area; }

SIZE GetScreenSize() {
  QScreen* s = qApp ? QGuiApplication::primaryScreen() : nullptr;
  if (!s) return SIZE{1024, 768};
  return SIZE{s->geometry().width(), s->geometry().height()};
}

}  // namespace win

BOOL SystemParametersInfo(UINT action, UINT, void* out, UINT) {
  if (action != SPI_GETWORKAREA || !out) return FALSE;
  *static_cast<RECT*>(out) = win::GetWorkArea();
  return TRUE;
}

int GetSystemMetrics(int index) {
  switch (index) {
    case SM_CXSCREEN: return win::GetScreenSize().cx;
    case SM_CYSCREEN: return win::GetScreenSize().cy;
    case SM_CXDRAG:
    case SM_CYDRAG: return 4;
    default: return 0;
  }
}
