/*
 * Implements the window-test helpers: mouse, wheel and key input built as Qt events and sent
 * straight to a widget, the Recorder window's message log and create calls, and screenshots and
 * event pumping. Mouse and Wheel first find the deepest child widget under a screen point of the
 * top window, so the event reaches the widget that would get real input there. Click and Drag are
 * sequences of Mouse calls.
 */
#include "tests/platform/win/windows/window_test_support.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>

#include "platform/win/detail/window_core.h"
#include "tests/support/pump.h"

namespace wintest {
namespace {

// Falls back to the top window's own widget when no child lies under the point, and gives null
// when the window has no widget.
QWidget* DeepestAt(CWnd& top, QPoint global) {
  QWidget* t = top.Core()->widget;
  if (!t) return nullptr;
  const QPoint local = t->mapFromGlobal(global);
  QWidget* w = t->childAt(local);
  return w ? w : t;
}

}  // namespace

void Mouse(CWnd& top, QEvent::Type type, QPoint global, Qt::MouseButton button, Qt::MouseButtons held) {
  QWidget* w = DeepestAt(top, global);
  if (!w) return;
  const QPointF local = w->mapFromGlobal(global);
  const QPointF scene = w->window()->mapFromGlobal(global);
  Qt::MouseButtons buttons = held;
  // The buttons state includes the button on a press and drops it on a release, so pressing left
  // with nothing held reports LeftButton.
  if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) buttons |= button;
  if (type == QEvent::MouseButtonRelease) buttons &= ~Qt::MouseButtons(button);
  // A move carries no button of its own; the held buttons stay in buttons.
  const Qt::MouseButton b = type == QEvent::MouseMove ? Qt::NoButton : button;
  QMouseEvent ev(type, local, scene, QPointF(global), b, buttons, Qt::NoModifier);
  QApplication::sendEvent(w, &ev);
}

void Click(CWnd& top, QPoint global) {
  Mouse(top, QEvent::MouseButtonPress, global);
  Mouse(top, QEvent::MouseButtonRelease, global);
}

void Drag(CWnd& top, QPoint from, QPoint to, int steps) {
  Mouse(top, QEvent::MouseButtonPress, from);
  for (int i = 1; i <= steps; ++i) {
    // Step i lies i/steps of the way: from (0,0) to (40,0) in 4 steps moves to x = 10, 20, 30, 40,
    // so the last move lands on `to`.
    const QPoint p = from + (to - from) * i / steps;
    Mouse(top, QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton);
  }
  Mouse(top, QEvent::MouseButtonRelease, to);
}

void Wheel(CWnd& top, QPoint global, int delta) {
  QWidget* w = DeepestAt(top, global);
  if (!w) return;
  QWheelEvent ev(w->mapFromGlobal(QPointF(global)), QPointF(global), QPoint(), QPoint(0, delta), Qt::NoButton,
                 Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(w, &ev);
}

void Key(CWnd& wnd, int qtKey, Qt::KeyboardModifiers mods, const QString& text) {
  QWidget* w = wnd.Core()->widget;
  QKeyEvent press(QEvent::KeyPress, qtKey, mods, text);
  QApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, qtKey, mods, text);
  QApplication::sendEvent(w, &release);
}

QPoint ScreenOf(const CWnd& wnd, int x, int y) {
  POINT p{x, y};
  wnd.ClientToScreen(&p);
  return QPoint(p.x, p.y);
}

// Keeps the log's order and repeats, so the result shows the order in which the chosen messages
// arrived.
std::vector<UINT> Recorder::Messages(std::initializer_list<UINT> only) const {
  std::vector<UINT> out;
  for (const Entry& e : log)
    for (UINT m : only)
      if (e.msg == m) out.push_back(m);
  return out;
}

int Recorder::Count(UINT msg) const {
  int n = 0;
  for (const Entry& e : log) n += e.msg == msg;
  return n;
}

BOOL Recorder::CreateTop(int x, int y, int w, int h, DWORD style, CWnd* owner) {
  return CreateEx(0, "RECORDER", "top", style, RECT{x, y, x + w, y + h}, owner, 0);
}

BOOL Recorder::CreateChild(CWnd& parent, int x, int y, int w, int h, UINT id, DWORD style) {
  return Create("RECORDER", "child", WS_CHILD | style, RECT{x, y, x + w, y + h}, &parent, id);
}

LRESULT Recorder::WindowProc(UINT msg, WPARAM w, LPARAM l) {
  // Logged before answer runs, so answered messages are counted too.
  log.push_back(Entry{msg, w, l});
  LRESULT r = 0;
  // When answer returns true, its r is the result and the default CWnd processing is skipped.
  if (answer && answer(msg, w, l, r)) return r;
  return CWnd::WindowProc(msg, w, l);
}

QImage Grab(const CWnd& wnd) {
  QWidget* w = wnd.Core()->widget;
  return w ? w->grab().toImage() : QImage();
}

QColor PixelAt(const CWnd& wnd, int x, int y) { return Grab(wnd).pixelColor(x, y); }

// An ms of zero or less pumps until idle instead of for a time.
void Pump(int ms) {
  if (ms > 0) vqtest::PumpFor(ms);
  else vqtest::PumpUntilIdle();
}

}  // namespace wintest
