// The layer's input filter: Qt input events become window messages. Each mouse event is hit
// tested (WM_NCHITTEST, with HTTRANSPARENT passing to the window beneath), sets the cursor
// (WM_SETCURSOR), is pre-translated (child -> parents -> application) and dispatched; a Qt
// control gets the event only when its window's handling reaches DefWindowProc. The move and
// edge-resize loop, capture, and hover/leave tracking live here too.
#include <QApplication>
#include <QCursor>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QWheelEvent>

#include <map>
#include <vector>

#include "platform/sys/codepage.h"
#include "platform/win/cursor.h"
#include "platform/win/detail/app_filter.h"
#include "platform/win/detail/window_bridge.h"
#include "platform/win/detail/window_core.h"
#include "platform/win/screen.h"

namespace win::detail {
namespace {

HWND g_capture = nullptr;
HCURSOR g_cursor = reinterpret_cast<HCURSOR>(const_cast<char*>(IDC_ARROW));
QPoint g_lastPos;
Qt::MouseButtons g_buttons;
Qt::KeyboardModifiers g_mods;
HWND g_pointerWindow = nullptr;  // the window the last mouse message went to

struct Tracking {
  DWORD flags = 0;
  int hoverMs = 400;
  QPoint anchor;
  std::unique_ptr<QTimer> hoverTimer;
};
std::map<HWND, Tracking>& Tracks() {
  static std::map<HWND, Tracking> tracks;
  return tracks;
}

struct MoveSize {
  HWND hwnd = nullptr;
  int edge = 0;
  bool armed = false;
  bool active = false;
  QPoint start;
  QRect startRect;
};
MoveSize g_ms;
constexpr int kDragThreshold = 4;  // pixels the pointer must travel before a drag starts

// Dispatch frames: did the window's handling of this message reach DefWindowProc?
struct Frame {
  HWND hwnd;
  UINT msg;
  bool reached;
};
std::vector<Frame>& Frames() {
  static std::vector<Frame> frames;
  return frames;
}

bool IsChildCore(const WindowCore& c) { return (c.style & WS_CHILD) != 0; }

LPARAM Pack(int x, int y) { return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)); }

QPoint ScreenOrigin(HWND h) {
  RECT r{};
  ::GetWindowRect(h, &r);
  return QPoint(r.left, r.top);
}

// Effectively disabled: the window or one of its ancestors up to the top level is disabled.
bool Disabled(HWND h) {
  for (WindowCore* c = CoreOf(h); c; c = IsChildCore(*c) ? CoreOf(c->parent) : nullptr) {
    if (c->style & WS_DISABLED) return true;
    if (!IsChildCore(*c)) break;
  }
  return false;
}

WPARAM KeyFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods) {
  WPARAM f = 0;
  if (buttons & Qt::LeftButton) f |= MK_LBUTTON;
  if (buttons & Qt::RightButton) f |= MK_RBUTTON;
  if (buttons & Qt::MiddleButton) f |= MK_MBUTTON;
  if (mods & Qt::ShiftModifier) f |= MK_SHIFT;
  if (mods & Qt::ControlModifier) f |= MK_CONTROL;
  return f;
}

// Sends a message as the loop would: pre-translated first; returns whether the window's
// handling reached DefWindowProc (so a Qt control should see the event).
bool Deliver(HWND h, UINT msg, WPARAM w, LPARAM l, const QPoint& global) {
  MSG m{h, msg, w, l, 0, POINT{global.x(), global.y()}};
  if (WindowSystem::PreTranslate(m)) return false;
  if (!IsWindow(h)) return false;
  Frames().push_back(Frame{h, msg, false});
  ::SendMessage(h, msg, w, l);
  const bool reached = Frames().back().reached;
  Frames().pop_back();
  return reached;
}

void EndTracking(HWND h, bool postLeave) {
  auto it = Tracks().find(h);
  if (it == Tracks().end()) return;
  const bool leave = it->second.flags & TME_LEAVE;
  Tracks().erase(it);
  if (postLeave && leave) ::PostMessage(h, WM_MOUSELEAVE, 0, 0);
}

void PointerAt(HWND target, const QPoint& global) {
  // Leaving a tracked window (also into one of its children) posts its WM_MOUSELEAVE.
  std::vector<HWND> left;
  for (auto& [h, t] : Tracks())
    if (h != target && (t.flags & TME_LEAVE)) left.push_back(h);
  for (HWND h : left) EndTracking(h, true);
  auto it = Tracks().find(target);
  if (it != Tracks().end() && (it->second.flags & TME_HOVER) && it->second.hoverTimer) {
    if ((global - it->second.anchor).manhattanLength() > 2 || !it->second.hoverTimer->isActive()) {
      it->second.anchor = global;
      it->second.hoverTimer->start(it->second.hoverMs);
    }
  }
  g_pointerWindow = target;
}

// Hit testing from the window Qt chose: HTTRANSPARENT passes to the window beneath (the next
// visible sibling below at that point, else the parent).
HWND HitTest(HWND h, const QPoint& global, LRESULT* hit) {
  for (int guard = 0; h && guard < 64; ++guard) {
    const LRESULT r = ::SendMessage(h, WM_NCHITTEST, 0, Pack(global.x(), global.y()));
    if (r != HTTRANSPARENT) {
      *hit = r;
      return h;
    }
    WindowCore* c = CoreOf(h);
    if (!c || !IsChildCore(*c)) break;
    HWND beneath = nullptr;
    if (WindowCore* pc = CoreOf(c->parent); pc && pc->widget && c->widget) {
      const auto kids = pc->widget->children();
      const int me = kids.indexOf(c->widget.data());
      for (int i = me - 1; i >= 0 && !beneath; --i) {
        auto* w = qobject_cast<QWidget*>(kids[i]);
        if (!w || w->isHidden() || !HandleOf(w)) continue;
        if (QRect(w->mapToGlobal(QPoint(0, 0)), w->size()).contains(global)) beneath = HandleOf(w);
      }
    }
    h = beneath ? beneath : c->parent;
  }
  *hit = HTNOWHERE;
  return nullptr;
}

HWND BoundAncestor(QObject* o) {
  for (auto* w = qobject_cast<QWidget*>(o); w; w = w->parentWidget())
    if (HWND h = HandleOf(w); h && CoreOf(h)) return h;
  return nullptr;
}

// The deepest window of ours at a screen point within the top level of `from`.
HWND WindowAt(HWND from, const QPoint& global) {
  QWidget* top = TopLevelWidgetOf(from);
  if (!top) return from;
  const QPoint local = top->mapFromGlobal(global);
  if (!top->rect().contains(local)) return from;
  QWidget* w = top->childAt(local);
  HWND h = w ? BoundAncestor(w) : nullptr;
  return h ? h : HandleOf(top);
}

// -- move and size loop -------------------------------------------------------------------

void ApplyDrag(const QPoint& global) {
  CWnd* wnd = CWnd::FromHandle(g_ms.hwnd);
  if (!wnd) return;
  const QPoint d = global - g_ms.start;
  if (g_ms.edge == 0) {
    if (wnd->IsZoomed()) return;  // a maximised window stays where it is
    const QPoint p = g_ms.startRect.topLeft() + d;
    wnd->SetWindowPos(nullptr, p.x(), p.y(), 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return;
  }
  MINMAXINFO mmi;
  mmi.ptMinTrackSize = POINT{1, 1};
  mmi.ptMaxTrackSize = POINT{32767, 32767};
  wnd->SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
  QRect r = g_ms.startRect;
  const int e = g_ms.edge;
  const bool left = e == WMSZ_LEFT || e == WMSZ_TOPLEFT || e == WMSZ_BOTTOMLEFT;
  const bool right = e == WMSZ_RIGHT || e == WMSZ_TOPRIGHT || e == WMSZ_BOTTOMRIGHT;
  const bool topEdge = e == WMSZ_TOP || e == WMSZ_TOPLEFT || e == WMSZ_TOPRIGHT;
  const bool bottom = e == WMSZ_BOTTOM || e == WMSZ_BOTTOMLEFT || e == WMSZ_BOTTOMRIGHT;
  auto clampW = [&](int w) {
    return std::clamp(w, static_cast<int>(mmi.ptMinTrackSize.x), static_cast<int>(mmi.ptMaxTrackSize.x));
  };
  auto clampH = [&](int h) {
    return std::clamp(h, static_cast<int>(mmi.ptMinTrackSize.y), static_cast<int>(mmi.ptMaxTrackSize.y));
  };
  int x = r.x(), y = r.y(), w = r.width(), h = r.height();
  if (right) w = clampW(r.width() + d.x());
  if (left) {
    w = clampW(r.width() - d.x());
    x = r.right() + 1 - w;  // the opposite edge stays put
  }
  if (bottom) h = clampH(r.height() + d.y());
  if (topEdge) {
    h = clampH(r.height() - d.y());
    y = r.bottom() + 1 - h;
  }
  wnd->SetWindowPos(nullptr, x, y, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
}

// True when the loop took the event.
bool MoveSizeEvent(QEvent::Type type, const QMouseEvent& me) {
  if (!g_ms.armed) return false;
  const QPoint global = me.globalPosition().toPoint();
  if (!IsWindow(g_ms.hwnd)) {
    g_ms = MoveSize{};
    return false;
  }
  if (type == QEvent::MouseMove) {
    if (!(me.buttons() & Qt::LeftButton)) {
      g_ms = MoveSize{};
      return false;
    }
    if (!g_ms.active && (global - g_ms.start).manhattanLength() >= kDragThreshold) {
      g_ms.active = true;
      ReleaseCapture();  // a pressed button under the pointer lets go without a click
    }
    if (g_ms.active) ApplyDrag(global);
    return g_ms.active;
  }
  if (type == QEvent::MouseButtonRelease && me.button() == Qt::LeftButton) {
    const bool was = g_ms.active;
    g_ms = MoveSize{};
    return was;
  }
  return g_ms.active;
}

// -- the filter ---------------------------------------------------------------------------

UINT MouseMessage(QEvent::Type type, Qt::MouseButton button, bool client) {
  const bool l = button == Qt::LeftButton, r = button == Qt::RightButton;
  switch (type) {
    case QEvent::MouseMove: return client ? WM_MOUSEMOVE : WM_NCMOUSEMOVE;
    case QEvent::MouseButtonPress:
      if (!client) return l ? WM_NCLBUTTONDOWN : 0;
      return l ? WM_LBUTTONDOWN : r ? WM_RBUTTONDOWN : WM_MBUTTONDOWN;
    case QEvent::MouseButtonRelease:
      if (!client) return l ? WM_NCLBUTTONUP : 0;
      return l ? WM_LBUTTONUP : r ? WM_RBUTTONUP : WM_MBUTTONUP;
    case QEvent::MouseButtonDblClick:
      if (!client) return l ? WM_NCLBUTTONDBLCLK : 0;
      return l ? WM_LBUTTONDBLCLK : r ? WM_RBUTTONDBLCLK : WM_MBUTTONDOWN;
    default: return 0;
  }
}

UINT VirtualKey(int key) {
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return static_cast<UINT>(key);
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return static_cast<UINT>(key);
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return VK_F1 + static_cast<UINT>(key - Qt::Key_F1);
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_End: return VK_END;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    default: return 0;
  }
}

// A widget of a window that takes its input itself (the embedded browser's view, marked with
// the property "vqOwnInput"): its mouse and keys go to it untranslated, as a foreign control's do.
bool OwnsInput(QObject* o) {
  for (auto* w = qobject_cast<QWidget*>(o); w; w = w->parentWidget()) {
    if (w->property("vqOwnInput").toBool()) return true;
    if (HandleOf(w)) return false;
  }
  return false;
}

// The Qt control behind a window that is one (an edit, a list box), else null.
QWidget* ControlOf(HWND hwnd) {
  WindowCore* c = CoreOf(hwnd);
  return c && c->kind != CWnd::WidgetKind::kPlain ? c->widget.data() : nullptr;
}

class InputFilter : public AppEventFilter {
 protected:
  bool Filter(QObject* obj, QEvent* ev) override {
    switch (ev->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove:
      case QEvent::Wheel:
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
        if (OwnsInput(obj)) return false;
        break;
      default: break;
    }
    switch (ev->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove: return Once(obj, ev, [&] { return Mouse(obj, static_cast<QMouseEvent*>(ev)); });
      case QEvent::Wheel: return Once(obj, ev, [&] { return Wheel(obj, static_cast<QWheelEvent*>(ev)); });
      case QEvent::KeyPress:
      case QEvent::KeyRelease: return Once(obj, ev, [&] { return Key(obj, static_cast<QKeyEvent*>(ev)); });
      case QEvent::Leave: {
        auto* w = qobject_cast<QWidget*>(obj);
        if (!w) return false;
        // Where the pointer is now: leaving the application's window directly brings no motion
        // inside it, so the last one seen would still be inside.
        const QPoint now = PointerNow();
        if (HWND h = BoundAncestor(obj); h && HandleOf(w) == h) {
          if (!QRect(w->mapToGlobal(QPoint(0, 0)), w->size()).contains(now)) EndTracking(h, true);
        }
        if (w->isWindow() && !QRect(w->mapToGlobal(QPoint(0, 0)), w->size()).contains(now)) {
          // Out of the top-level window: every tracked window inside it has been left.
          std::vector<HWND> left;
          for (auto& [h, t] : Tracks())
            if (QWidget* tw = WidgetOf(h); tw && tw->window() == w) left.push_back(h);
          for (HWND h : left) EndTracking(h, true);
          if (g_pointerWindow && TopLevelWidgetOf(g_pointerWindow) == w) g_pointerWindow = nullptr;
        }
        return false;
      }
      case QEvent::InputMethod: return InputMethod(obj, static_cast<QInputMethodEvent*>(ev));
      case QEvent::Move:
      case QEvent::Resize: {
        // Geometry the layer did not make: the window manager's, or another X client's.
        auto* w = qobject_cast<QWidget*>(obj);
        if (!w || !w->isWindow()) return false;
        if (WindowCore* c = CoreOf(HandleOf(w)); c && c->wnd) WindowSystem::ExternalGeometry(c->wnd);
        return false;
      }
      default: return false;
    }
  }

 private:
  // Qt hands an event a child ignored on to its parent (the same event object, an ancestor as
  // receiver): translate each event once only.
  template <class F>
  bool Once(QObject* obj, QEvent* ev, F&& f) {
    auto* w = qobject_cast<QWidget*>(obj);
    auto* prev = qobject_cast<QWidget*>(lastReceiver_.data());
    if (ev == last_ && ev->type() == lastType_ && w && prev && w != prev && w->isAncestorOf(prev)) return lastResult_;
    const bool consumed = f();
    // Only an event left to a Qt control can come back through its parents.
    last_ = consumed ? nullptr : ev;
    lastType_ = ev->type();
    lastReceiver_ = obj;
    lastResult_ = consumed;
    return consumed;
  }

  bool Mouse(QObject* obj, QMouseEvent* me) {
    HWND bound = BoundAncestor(obj);
    if (!bound) return false;
    const QPoint global = me->globalPosition().toPoint();
    g_lastPos = global;
    g_buttons = me->buttons();
    g_mods = me->modifiers();
    const QEvent::Type type = me->type();
    if (MoveSizeEvent(type, *me)) return true;
    const bool pressLike = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick;
    HWND target = bound;
    LRESULT hit = HTCLIENT;
    if (g_capture && IsWindow(g_capture)) {
      target = g_capture;  // captured: client messages to the capturing window, no hit test
    } else {
      if (!pressLike && (me->buttons() || type == QEvent::MouseButtonRelease)) target = WindowAt(bound, global);
      target = HitTest(target, global, &hit);
      if (!target) return true;
      if (pressLike) {
        CloseDropDowns(target);
        if (!IsWindow(target)) return true;
      }
      // A disabled control passes its mouse input to its parent; a disabled top level takes none
      // and brings its modal pop-up forward instead, as Windows does.
      while (target && Disabled(target)) {
        WindowCore* c = CoreOf(target);
        if (!c || !IsChildCore(*c) || (c->style & WS_DISABLED) == 0) {
          if (c && pressLike) {
            CWnd* top = c->wnd->GetTopLevelParent();
            if (top && !top->IsWindowEnabled()) ActivateModalPopup(top->m_hWnd);
          }
          target = nullptr;
          break;
        }
        target = c->parent;
      }
      if (!target) return true;
      PointerAt(target, global);
      if (type == QEvent::MouseMove || pressLike) {
        const UINT trigger = type == QEvent::MouseMove ? WM_MOUSEMOVE : WM_LBUTTONDOWN;
        ::SendMessage(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target),
                      MAKELPARAM(static_cast<WORD>(hit), static_cast<WORD>(trigger)));
        if (!IsWindow(target)) return true;
      }
    }
    const bool client = hit == HTCLIENT;
    const UINT msg = MouseMessage(type, me->button(), client);
    if (!msg) return true;
    const WPARAM keys =
        KeyFlags(me->buttons() | (type == QEvent::MouseButtonRelease ? Qt::NoButton : me->button()), me->modifiers());
    LPARAM l;
    WPARAM w = keys;
    if (client) {
      const QPoint p = global - ScreenOrigin(target);
      l = Pack(p.x(), p.y());
    } else {
      w = static_cast<WPARAM>(hit);
      l = Pack(global.x(), global.y());
    }
    const bool reached = Deliver(target, msg, w, l, global);
    // A Qt control sees the event only when it is its own and its handling reached the default.
    WindowCore* c = CoreOf(target);
    if (!c || target != bound || c->kind == CWnd::WidgetKind::kPlain) return true;
    return !reached;
  }

  bool Wheel(QObject* obj, QWheelEvent* we) {
    HWND h = BoundAncestor(obj);
    if (!h) return false;
    const QPoint global = we->globalPosition().toPoint();
    g_lastPos = global;
    if (Disabled(h)) return true;
    // A wheel turned sideways: Qt counts to the left as positive, Windows to the right.
    const QPoint angle = we->angleDelta();
    const bool sideways = angle.y() == 0;
    const int delta = sideways ? -angle.x() : angle.y();
    if (delta == 0) return true;
    const WPARAM w = MAKEWPARAM(static_cast<WORD>(KeyFlags(we->buttons(), we->modifiers())),
                                static_cast<WORD>(static_cast<short>(delta)));
    const bool reached = Deliver(h, sideways ? WM_MOUSEHWHEEL : WM_MOUSEWHEEL, w, Pack(global.x(), global.y()), global);
    WindowCore* c = CoreOf(h);
    return !(c && c->kind != CWnd::WidgetKind::kPlain && reached);
  }

  bool Key(QObject* obj, QKeyEvent* ke) {
    HWND bound = BoundAncestor(obj);
    if (!bound) return false;
    HWND target = WindowSystem::Focus();
    if (!target || !IsWindow(target)) target = bound;
    if (Disabled(target)) return true;
    // The focus is in a control of a window the window manager has not given the keyboard yet (a
    // box the first key of a word opened): the key came to the window that had it. The control
    // types from its own key events: it gets one, and that one is translated when it passes here.
    if (QWidget* control = ControlOf(target); control && control != obj) {
      const auto* from = qobject_cast<QWidget*>(obj);
      if (!from || !control->isAncestorOf(from)) {
        QKeyEvent again(ke->type(), ke->key(), ke->modifiers(), ke->nativeScanCode(), ke->nativeVirtualKey(),
                        ke->nativeModifiers(), ke->text(), ke->isAutoRepeat(), ke->count());
        QCoreApplication::sendEvent(control, &again);
        return true;
      }
    }
    const UINT vk = VirtualKey(ke->key());
    g_mods = ke->modifiers();
    if (ke->key() == Qt::Key_Backtab) g_mods |= Qt::ShiftModifier;
    const bool down = ke->type() == QEvent::KeyPress;
    const LPARAM l = 1 | (ke->isAutoRepeat() ? (1 << 30) : 0) | (down ? 0 : (3 << 30));
    bool reached = true;
    if (vk) reached = Deliver(target, down ? WM_KEYDOWN : WM_KEYUP, vk, l, g_lastPos);
    WindowCore* c = CoreOf(target);
    if (!c) return true;
    if (c->kind != CWnd::WidgetKind::kPlain) return target == bound ? !reached : true;
    if (down && reached && IsWindow(target)) {
      // The characters in the program's code page: a double-byte one comes as two WM_CHARs.
      const std::string text = sys::Utf8ToGbk(ke->text().toStdString());
      for (char ch : text)
        if (ch && IsWindow(target)) Deliver(target, WM_CHAR, static_cast<unsigned char>(ch), l, g_lastPos);
    }
    return true;
  }

  // Text the input method committed reaches the focus window as typed text: a WM_KEYDOWN of
  // VK_PROCESSKEY, then WM_CHAR for each byte of each character (GBK), as Windows hands an
  // input method's result to a window of the ANSI code page. Composition in progress is left to
  // the Qt control to show.
  bool InputMethod(QObject* obj, QInputMethodEvent* ie) {
    HWND bound = BoundAncestor(obj);
    if (!bound || ie->commitString().isEmpty()) return false;
    HWND target = WindowSystem::Focus();
    if (!target || !IsWindow(target)) target = bound;
    if (Disabled(target)) return true;
    const std::string text = sys::Utf8ToGbk(ie->commitString().toStdString());
    const LPARAM l = 1;
    Deliver(target, WM_KEYDOWN, VK_PROCESSKEY, l, g_lastPos);
    for (char ch : text)
      if (ch && IsWindow(target)) Deliver(target, WM_CHAR, static_cast<unsigned char>(ch), l, g_lastPos);
    if (IsWindow(target)) Deliver(target, WM_KEYUP, VK_PROCESSKEY, l | (3 << 30), g_lastPos);
    if (!ie->preeditString().isEmpty()) {
      QInputMethodEvent rest(ie->preeditString(), ie->attributes());
      QCoreApplication::sendEvent(obj, &rest);
    }
    return true;
  }

  static QPoint PointerNow() {
    return QGuiApplication::platformName() == QLatin1String("offscreen") ? g_lastPos : QCursor::pos();
  }

  QEvent* last_ = nullptr;
  QPointer<QObject> lastReceiver_;
  QEvent::Type lastType_ = QEvent::None;
  bool lastResult_ = false;
};

}  // namespace

void InstallInputFilter() {
  static InputFilter* filter = nullptr;
  if (filter || !qApp) return;
  filter = new InputFilter;
  InstallAppFilter(filter);
}

void NoteDefault(HWND hwnd, UINT msg) {
  for (auto it = Frames().rbegin(); it != Frames().rend(); ++it)
    if (it->hwnd == hwnd && it->msg == msg) {
      it->reached = true;
      return;
    }
}

void ArmMoveSize(HWND hwnd, int edge) {
  CWnd* wnd = CWnd::FromHandle(hwnd);
  if (!wnd) return;
  g_ms = MoveSize{};
  g_ms.hwnd = hwnd;
  g_ms.edge = edge;
  g_ms.armed = true;
  g_ms.start = g_lastPos;
  RECT r;
  wnd->GetWindowRect(&r);
  if (wnd->GetStyle() & WS_CHILD) {
    if (CWnd* p = wnd->GetParent()) p->ScreenToClient(&r);
  }
  g_ms.startRect = QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

bool MoveSizeActive() { return g_ms.active; }
QPoint LastCursorPos() { return g_lastPos; }

void ForgetInputState(HWND hwnd) {
  if (g_capture == hwnd) g_capture = nullptr;
  if (g_pointerWindow == hwnd) g_pointerWindow = nullptr;
  if (g_ms.hwnd == hwnd) g_ms = MoveSize{};
  Tracks().erase(hwnd);
}

HWND CaptureHandle() { return g_capture; }
void SetCaptureHandle(HWND h) { g_capture = h; }
HWND PointerWindow() { return g_pointerWindow; }
HCURSOR& CurrentCursor() { return g_cursor; }
Qt::MouseButtons ButtonsDown() { return g_buttons; }
Qt::KeyboardModifiers ModifiersDown() { return g_mods; }

BOOL StartTracking(const TRACKMOUSEEVENT& t) {
  if (!CoreOf(t.hwndTrack)) return FALSE;
  if (t.dwFlags & TME_CANCEL) {
    auto it = Tracks().find(t.hwndTrack);
    if (it != Tracks().end()) {
      it->second.flags &= ~(t.dwFlags & (TME_HOVER | TME_LEAVE));
      if (!it->second.flags) Tracks().erase(it);
    }
    return TRUE;
  }
  Tracking& tr = Tracks()[t.hwndTrack];
  tr.flags |= t.dwFlags & (TME_HOVER | TME_LEAVE);
  if (t.dwFlags & TME_HOVER) {
    tr.hoverMs = t.dwHoverTime == HOVER_DEFAULT ? 400 : static_cast<int>(std::max<DWORD>(t.dwHoverTime, 1));
    tr.anchor = g_lastPos;
    if (!tr.hoverTimer) {
      tr.hoverTimer = std::make_unique<QTimer>();
      tr.hoverTimer->setSingleShot(true);
      const HWND h = t.hwndTrack;
      QObject::connect(tr.hoverTimer.get(), &QTimer::timeout, [h]() {
        auto it = Tracks().find(h);
        if (it == Tracks().end() || !(it->second.flags & TME_HOVER)) return;
        it->second.flags &= ~TME_HOVER;  // one hover per request
        const QPoint p = g_lastPos - ScreenOrigin(h);
        ::PostMessage(h, WM_MOUSEHOVER, KeyFlags(g_buttons, QGuiApplication::queryKeyboardModifiers()),
                      Pack(p.x(), p.y()));
        if (!it->second.flags) Tracks().erase(it);
      });
    }
    tr.hoverTimer->start(tr.hoverMs);
  }
  // Asked while the pointer is already outside: the leave comes at once, as on Windows.
  if ((t.dwFlags & TME_LEAVE) && g_pointerWindow != t.hwndTrack) {
    const QPoint p = g_lastPos - ScreenOrigin(t.hwndTrack);
    RECT rc;
    ::GetClientRect(t.hwndTrack, &rc);
    if (!CRect(rc).PtInRect(POINT{p.x(), p.y()})) EndTracking(t.hwndTrack, true);
  }
  return TRUE;
}

}  // namespace win::detail
