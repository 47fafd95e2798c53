/*
 * Resolves the Xlib and XTest entry points from the shared libraries at run time into member
 * function pointers, then opens the display. Each event method sends its fake event or events and
 * then calls Settle, which flushes Xlib's request buffer and pumps the GUI loop so the program has
 * handled them. Load must return true before any event method is used, since those methods call
 * the pointers directly.
 */
#include "tests/support/xtest_input.h"

#include <dlfcn.h>

#include "tests/support/pump.h"

namespace vqtest {

namespace {
template <class F>
bool Find(void* library, const char* name, F& out) {
  // Casts the looked-up symbol to the pointer type of out; false when the library has no such
  // name.
  out = reinterpret_cast<F>(dlsym(library, name));
  return out != nullptr;
}
}  // namespace

XTestInput::~XTestInput() {
  if (m_display) m_closeDisplay(m_display);
}

bool XTestInput::Load() {
  void* x11 = dlopen("libX11.so.6", RTLD_NOW);
  void* xtst = dlopen("libXtst.so.6", RTLD_NOW);
  if (!x11 || !xtst) return false;
  void* (*openDisplay)(const char*) = nullptr;
  if (!Find(x11, "XOpenDisplay", openDisplay) || !Find(x11, "XCloseDisplay", m_closeDisplay) ||
      !Find(x11, "XFlush", m_flush) || !Find(x11, "XKeysymToKeycode", m_keycode) ||
      !Find(xtst, "XTestFakeMotionEvent", m_motion) || !Find(xtst, "XTestFakeButtonEvent", m_button) ||
      !Find(xtst, "XTestFakeKeyEvent", m_key))
    return false;
  // A null name makes Xlib use $DISPLAY, which Xvfb::Start sets for the test's own server.
  m_display = openDisplay(nullptr);
  return m_display != nullptr;
}

void XTestInput::Settle() {
  m_flush(m_display);
  PumpFor(m_settleMs);
}

void XTestInput::MoveTo(QPoint screen) {
  m_motion(m_display, -1, screen.x(), screen.y(), 0);
  Settle();
}

void XTestInput::Button(unsigned button, bool down) {
  m_button(m_display, button, down ? 1 : 0, 0);
  Settle();
}

void XTestInput::Click() {
  // Both button events are queued before the single flush, so press and release reach the program
  // in one pump.
  m_button(m_display, 1, 1, 0);
  m_button(m_display, 1, 0, 0);
  Settle();
}

void XTestInput::Notch(unsigned wheelButton) {
  m_button(m_display, wheelButton, 1, 0);
  m_button(m_display, wheelButton, 0, 0);
  Settle();
}

void XTestInput::Key(unsigned long keysym, bool down) {
  // XTest takes a keycode, so the keysym is first mapped to the keycode of the current keyboard
  // layout.
  m_key(m_display, m_keycode(m_display, keysym), down ? 1 : 0, 0);
  Settle();
}

}  // namespace vqtest
