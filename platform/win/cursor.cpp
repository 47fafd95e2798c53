/*
 * Windows cursor, capture and key-state calls mapped onto state the input filter keeps: the
 * current cursor, capture handle, buttons and modifiers. SetCursor also gives a Qt shape to the
 * widget of the window the last mouse message went to. Capture changes tell the window losing it
 * with WM_CAPTURECHANGED.
 */
#include "platform/win/cursor.h"

#include <QCursor>
#include <QGuiApplication>

#include "platform/win/detail/window_core.h"

namespace {

// Ids not listed here show the arrow.
Qt::CursorShape ShapeOf(HCURSOR c) {
  switch (reinterpret_cast<std::uintptr_t>(c)) {
    case 32513: return Qt::IBeamCursor;
    case 32514: return Qt::WaitCursor;
    case 32642: return Qt::SizeFDiagCursor;
    case 32643: return Qt::SizeBDiagCursor;
    case 32644: return Qt::SizeHorCursor;
    case 32645: return Qt::SizeVerCursor;
    case 32646: return Qt::SizeAllCursor;
    case 32649: return Qt::PointingHandCursor;
    default: return Qt::ArrowCursor;
  }
}

}  // namespace

HCURSOR LoadCursor(HINSTANCE, LPCSTR name) {
  const auto id = reinterpret_cast<std::uintptr_t>(name);
  // The instance is ignored; only ids in this range become handles, each equal to its id. Anything
  // else, a string pointer included, gives null.
  return id >= 32512 && id <= 32651 ? reinterpret_cast<HCURSOR>(id) : nullptr;
}

HCURSOR SetCursor(HCURSOR cursor) {
  HCURSOR& current = win::detail::CurrentCursor();
  const HCURSOR old = current;
  current = cursor;
  if (win::detail::WindowCore* c = win::detail::CoreOf(win::detail::PointerWindow()); c && c->widget) {
    // Only the widget under the pointer changes shape. A null cursor hides the pointer with
    // BlankCursor.
    if (cursor) c->widget->setCursor(QCursor(ShapeOf(cursor)));
    else c->widget->setCursor(QCursor(Qt::BlankCursor));
  }
  return old;
}

HCURSOR GetCursor() { return win::detail::CurrentCursor(); }

BOOL GetCursorPos(LPPOINT point) {
  if (!point) return FALSE;
  // The pointer's real position on a display; the offscreen platform only knows the input seen.
  QPoint p = win::detail::LastCursorPos();
  // Offscreen keeps the last input position unless none has been seen yet (the null point).
  if (qApp && (QGuiApplication::platformName() != QLatin1String("offscreen") || p.isNull())) p = QCursor::pos();
  *point = POINT{p.x(), p.y()};
  return TRUE;
}

HWND SetCapture(HWND hwnd) {
  const HWND old = win::detail::CaptureHandle();
  // A handle that is not a window, or the current capture itself, changes nothing and returns the
  // current capture.
  if (!IsWindow(hwnd) || old == hwnd) return old;
  win::detail::SetCaptureHandle(hwnd);
  // The new holder is stored first, so the loser's handler already sees it through GetCapture.
  if (old && IsWindow(old)) SendMessage(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
  return old;
}

BOOL ReleaseCapture() {
  const HWND old = win::detail::CaptureHandle();
  // Releasing with no capture still reports success.
  if (!old) return TRUE;
  win::detail::SetCaptureHandle(nullptr);
  if (IsWindow(old)) SendMessage(old, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

HWND GetCapture() { return win::detail::CaptureHandle(); }

BOOL TrackMouseEvent(LPTRACKMOUSEEVENT track) { return track ? win::detail::StartTracking(*track) : FALSE; }

short GetKeyState(int vk) {
  const auto buttons = win::detail::ButtonsDown();
  const auto mods = win::detail::ModifiersDown();
  bool down = false;
  switch (vk) {
    case VK_LBUTTON: down = buttons & Qt::LeftButton; break;
    case VK_RBUTTON: down = buttons & Qt::RightButton; break;
    case VK_SHIFT: down = mods & Qt::ShiftModifier; break;
    case VK_CONTROL: down = mods & Qt::ControlModifier; break;
    case VK_MENU: down = mods & Qt::AltModifier; break;
    default: break;
  }
  // Only the high bit is ever set; keys other than the five above always read as up.
  return down ? static_cast<short>(0x8000) : 0;
}

short GetAsyncKeyState(int vk) { return GetKeyState(vk); }
