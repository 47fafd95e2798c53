// Helpers of the window tests: input with explicit screen positions, a window that records the
// messages it gets, and a look at the paint surface.
#pragma once

#include <QColor>
#include <QEvent>
#include <QImage>
#include <QPoint>

#include <functional>
#include <string>
#include <vector>

#include "platform/win/detail/window_core.h"
#include "platform/win/wnd.h"

namespace wintest {

// Sends a mouse event at a screen point to our deepest window there (within `top`), through the
// application's event filters as real input goes.
void Mouse(CWnd& top, QEvent::Type type, QPoint global, Qt::MouseButton button = Qt::LeftButton,
           Qt::MouseButtons held = Qt::NoButton);
void Click(CWnd& top, QPoint global);
// Press at `from`, move in steps to `to`, release there.
void Drag(CWnd& top, QPoint from, QPoint to, int steps = 4);
void Wheel(CWnd& top, QPoint global, int delta);
void Key(CWnd& wnd, int qtKey, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {});

// Screen position of a client point of a window.
QPoint ScreenOf(const CWnd& wnd, int x, int y);

// A window that records each message and may answer some.
class Recorder : public CWnd {
 public:
  struct Entry {
    UINT msg;
    WPARAM w;
    LPARAM l;
  };
  std::vector<Entry> log;
  std::function<bool(UINT, WPARAM, LPARAM, LRESULT&)> answer;  // true: answered, no default
  std::function<BOOL(MSG*)> preTranslate;
  std::vector<UINT> Messages(std::initializer_list<UINT> only) const;
  int Count(UINT msg) const;
  void Clear() { log.clear(); }
  BOOL CreateTop(int x, int y, int w, int h, DWORD style = WS_POPUP, CWnd* owner = nullptr);
  BOOL CreateChild(CWnd& parent, int x, int y, int w, int h, UINT id = 100, DWORD style = WS_VISIBLE);

 protected:
  LRESULT WindowProc(UINT msg, WPARAM w, LPARAM l) override;
  BOOL PreTranslateMessage(MSG* m) override { return preTranslate ? preTranslate(m) : FALSE; }
};

// Repaints the window's widget now and returns what it shows.
QImage Grab(const CWnd& wnd);
QColor PixelAt(const CWnd& wnd, int x, int y);
void Pump(int ms = 0);

}  // namespace wintest
