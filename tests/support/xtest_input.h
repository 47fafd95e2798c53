// Input events sent to a real X server (the test's own Xvfb) through the XTest extension, as a
// user's mouse and keyboard send them. libX11 and libXtst are looked up at run time, so the tests
// need no X headers and skip on a machine without them.
#pragma once

#include <QPoint>

namespace vqtest {

class XTestInput {
 public:
  // After each event the GUI thread's loop runs for `settleMs`, so the program has seen it.
  explicit XTestInput(int settleMs) : m_settleMs(settleMs) {}
  XTestInput(const XTestInput&) = delete;
  XTestInput& operator=(const XTestInput&) = delete;
  ~XTestInput();

  // Opens $DISPLAY; false when a library, a call or the display is missing.
  bool Load();

  void MoveTo(QPoint screen);
  void Button(unsigned button, bool down);
  // Press and release sent together: the click is over before the program has handled the press.
  void Click();
  // One notch: X buttons 4 and 5 turn the wheel up and down, 6 and 7 tilt it left and right.
  void Notch(unsigned wheelButton);
  void Key(unsigned long keysym, bool down);

 private:
  void Settle();

  int m_settleMs;
  void* m_display = nullptr;
  int (*m_closeDisplay)(void*) = nullptr;
  int (*m_flush)(void*) = nullptr;
  int (*m_motion)(void*, int, int, int, unsigned long) = nullptr;
  int (*m_button)(void*, unsigned, int, unsigned long) = nullptr;
  int (*m_key)(void*, unsigned, int, unsigned long) = nullptr;
  unsigned char (*m_keycode)(void*, unsigned long) = nullptr;
};

}  // namespace vqtest
