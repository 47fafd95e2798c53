// CWnd: geometry, show states, z-order, tree, styles, text, invalidation, timers, focus.
#include <QApplication>
#include <QDateTime>
#include <QTimer>
#include <QWindow>

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <map>

#include "platform/sys/codepage.h"
#include "platform/win/cursor.h"
#include "platform/win/desktop.h"
#include "platform/win/detail/widgets.h"
#include "platform/win/detail/window_bridge.h"
#include "platform/win/detail/window_core.h"
#include "platform/win/detail/x11.h"
#include "platform/win/gdi/gdi.h"
#include "platform/win/screen.h"
#include "platform/win/timers.h"
#include "platform/win/wnd.h"

using win::detail::CoreOf;
using win::detail::WindowCore;
using win::detail::WindowSystem;

namespace {

QRect ToQ(const RECT& r) { return QRect(r.left, r.top, std::max(0, r.right - r.left), std::max(0, r.bottom - r.top)); }
bool IsChildCore(const WindowCore& c) { return (c.style & WS_CHILD) != 0; }

// Raises a widget; the offscreen platform has no stacking of top-level windows to change.
void Raise(QWidget* w) {
  if (w->isWindow() && QGuiApplication::platformName() == QLatin1String("offscreen")) return;
  w->raise();
}

// Shows or hides the widget to match WS_VISIBLE and the iconic state.
void SyncVisibility(WindowCore& c) {
  if (!c.widget) return;
  // With a desktop around, a minimised top-level window goes to its task bar; on the offscreen
  // platform (and with no window manager to give it back) it is simply not shown.
  // Without a window manager nobody would take an iconified window off the screen: it is hidden.
  const bool desktop = QGuiApplication::platformName() != QLatin1String("offscreen") && !IsChildCore(c) &&
                       (!win::detail::x11::Available() || win::detail::x11::WindowManagerRunning());
  if (desktop && c.iconic && (c.style & WS_VISIBLE)) {
    if (!c.widget->isMinimized()) c.widget->showMinimized();
    return;
  }
  if (desktop && !c.iconic && c.widget->isMinimized())
    c.widget->setWindowState(c.widget->windowState() & ~Qt::WindowMinimized);
  const bool want = (c.style & WS_VISIBLE) && !c.iconic;
  if (want && c.widget->isHidden() && !IsChildCore(c) && win::detail::x11::Available() &&
      c.widget->testAttribute(Qt::WA_WState_Created))
    win::detail::x11::MapInNormalState(static_cast<unsigned long>(c.widget->winId()));
  if (want && c.widget->isHidden() && c.parent && !IsChildCore(c) && win::detail::x11::Available())
    win::detail::x11::SetPopupRole(static_cast<unsigned long>(c.widget->winId()), c.dropDown, c.modal);
  if (want == c.widget->isHidden()) {
    c.widget->setVisible(want);
    if (IsChildCore(c)) win::detail::PlaceLoneNatives(c.widget);
  }
}

// The desktop window: a handle for the whole screen; windows made on it are top-level windows.
class DesktopWnd : public CWnd {
 public:
  DesktopWnd() {
    m_hWnd = win::RegisterWindowHandle(*this);
    Core()->hwnd = m_hWnd;
    Core()->style = WS_POPUP | WS_VISIBLE;
    Core()->className = "#32769";
  }
  LRESULT OnMessage(UINT msg, WPARAM w, LPARAM l) override {
    if (msg == WM_GETTEXT || msg == WM_GETTEXTLENGTH) return CWnd::DefWindowProc(msg, w, l);
    return 0;
  }
};

bool IsDesktop(HWND h) { return h && h == win::detail::DesktopHandle(); }

RECT ScreenRect() {
  const SIZE s = win::GetScreenSize();
  return RECT{0, 0, s.cx, s.cy};
}

}  // namespace

namespace win::detail {
HWND DesktopHandle() {
  static DesktopWnd* desktop = new DesktopWnd();  // lives as long as the process
  return desktop->m_hWnd;
}
}  // namespace win::detail

// ---------------------------------------------------------------------------------------------
// Geometry

void CWnd::GetClientRect(LPRECT rect) const {
  if (!rect) return;
  if (IsDesktop(m_hWnd)) {
    *rect = ScreenRect();
    return;
  }
  const QWidget* w = core_->widget;
  *rect = w ? RECT{0, 0, w->width(), w->height()} : RECT{};
}

void CWnd::GetWindowRect(LPRECT rect) const {
  if (!rect) return;
  if (IsDesktop(m_hWnd)) {
    *rect = ScreenRect();
    return;
  }
  const QWidget* w = core_->widget;
  if (!w) {
    *rect = RECT{};
    return;
  }
  const QPoint p = IsChildCore(*core_) ? w->mapToGlobal(QPoint(0, 0)) : w->pos();
  *rect = RECT{p.x(), p.y(), p.x() + w->width(), p.y() + w->height()};
}

void CWnd::ClientToScreen(LPPOINT point) const {
  RECT r;
  GetWindowRect(&r);
  point->x += r.left;
  point->y += r.top;
}

void CWnd::ClientToScreen(LPRECT rect) const {
  RECT r;
  GetWindowRect(&r);
  CRect(*rect).OffsetRect(0, 0);
  rect->left += r.left, rect->right += r.left, rect->top += r.top, rect->bottom += r.top;
}

void CWnd::ScreenToClient(LPPOINT point) const {
  RECT r;
  GetWindowRect(&r);
  point->x -= r.left;
  point->y -= r.top;
}

void CWnd::ScreenToClient(LPRECT rect) const {
  RECT r;
  GetWindowRect(&r);
  rect->left -= r.left, rect->right -= r.left, rect->top -= r.top, rect->bottom -= r.top;
}

void CWnd::MoveWindow(int x, int y, int width, int height, BOOL repaint) {
  SetWindowPos(nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

void CWnd::MoveWindow(const RECT& rect, BOOL repaint) {
  MoveWindow(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, repaint);
}

BOOL CWnd::SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags) {
  WindowCore& c = *core_;
  if (!m_hWnd || !c.widget) return FALSE;
  QWidget* w = c.widget;
  if (!(flags & SWP_NOZORDER)) {
    if (insertAfter == &wndTopMost || insertAfter == &wndNoTopMost) {
      const bool top = insertAfter == &wndTopMost;
      if (top) c.exStyle |= WS_EX_TOPMOST;
      else c.exStyle &= ~WS_EX_TOPMOST;
      if (!IsChildCore(c) && w->testAttribute(Qt::WA_WState_Created) == false) {
        w->setWindowFlag(Qt::WindowStaysOnTopHint, top);
      } else if (!IsChildCore(c) && bool(w->windowFlags() & Qt::WindowStaysOnTopHint) != top) {
        const bool shown = !w->isHidden();
        w->setWindowFlag(Qt::WindowStaysOnTopHint, top);  // hides a shown window
        if (shown) w->show();
      }
      Raise(w);
    } else if (insertAfter == &wndBottom) {
      w->lower();
    } else if (insertAfter == nullptr || insertAfter == &wndTop) {
      Raise(w);
    } else if (insertAfter->core_->widget && insertAfter->core_->widget->parentWidget() == w->parentWidget()) {
      // Below that sibling: stackUnder puts us beneath it.
      w->stackUnder(insertAfter->core_->widget);
    }
    if (IsChildCore(c)) win::detail::PlaceLoneNatives(w);  // a native window beside it may now be covered
  }
  QRect r = c.iconic || c.zoomed ? c.normalRect : w->geometry();
  if (!(flags & SWP_NOMOVE)) r.moveTo(x, y);
  if (!(flags & SWP_NOSIZE)) r.setSize(QSize(std::max(0, cx), std::max(0, cy)));
  if (c.zoomed || c.iconic) {
    c.normalRect = r;  // a maximised or minimised window remembers where it restores to
  } else if (!(flags & (SWP_NOMOVE)) || !(flags & SWP_NOSIZE)) {
    WindowSystem::ApplyGeometry(this, r, SIZE_RESTORED);
  }
  if (flags & SWP_SHOWWINDOW) ShowWindow((flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
  if (flags & SWP_HIDEWINDOW) ShowWindow(SW_HIDE);
  return TRUE;
}

void CWnd::CenterWindow(CWnd* alternateOwner) {
  RECT area;
  CWnd* owner = alternateOwner ? alternateOwner : GetParent();
  if (IsChildCore(*core_) && owner) owner->GetClientRect(&area);
  else if (owner && owner->IsWindowVisible()) owner->GetWindowRect(&area);
  else area = win::GetWorkArea();
  RECT me;
  GetWindowRect(&me);
  const int w = me.right - me.left, h = me.bottom - me.top;
  SetWindowPos(nullptr, area.left + (area.right - area.left - w) / 2, area.top + (area.bottom - area.top - h) / 2, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The shape itself is the painting layer's (it keeps the region and masks the widget).
BOOL CWnd::SetWindowRgn(HRGN region, BOOL redraw) {
  core_->region = region;
  return ::SetWindowRgn(m_hWnd, region, redraw) != 0 ? TRUE : FALSE;
}

int CWnd::GetWindowRgn(HRGN region) const { return ::GetWindowRgn(m_hWnd, region); }
HRGN CWnd::GetWindowRgnHandle() const { return core_->region; }

namespace {
void SyncShownTimers(HWND changed, bool shown);
}  // namespace

// ---------------------------------------------------------------------------------------------
// Show states. Top-level windows are frameless, so the layer maximises and minimises them itself:
// maximised fills the work area, minimised hides the widget while the window stays "visible".

BOOL CWnd::ShowWindow(int command) {
  WindowCore& c = *core_;
  if (!m_hWnd || !c.widget) return FALSE;
  const BOOL wasVisible = (c.style & WS_VISIBLE) ? TRUE : FALSE;
  const bool top = !IsChildCore(c);
  auto setVisible = [&](bool visible) {
    const bool changed = visible != bool(c.style & WS_VISIBLE);
    if (visible) c.style |= WS_VISIBLE;
    else c.style &= ~WS_VISIBLE;
    if (changed) SendMessage(WM_SHOWWINDOW, visible ? TRUE : FALSE, 0);
    if (changed && IsWindow(m_hWnd)) SyncShownTimers(m_hWnd, visible);
  };
  bool stateChanged = false;
  auto restore = [&]() {
    if (!c.zoomed && !c.iconic) return;
    if (c.iconic && c.zoomed && command == SW_RESTORE) {
      // Minimised while maximised: it comes back maximised, as on Windows.
      c.iconic = false;
      c.style &= ~WS_MINIMIZE;
      stateChanged = true;
      SyncVisibility(c);
      WindowSystem::ApplyGeometry(this, ToQ(win::GetWorkArea()), SIZE_MAXIMIZED, true);
      return;
    }
    const QRect r = c.normalRect;
    c.zoomed = c.iconic = false;
    c.style &= ~(WS_MAXIMIZE | WS_MINIMIZE);
    stateChanged = true;
    SyncVisibility(c);
    // Back from the minimised state the size "changed" from 0 x 0: layouts run again.
    WindowSystem::ApplyGeometry(this, r, SIZE_RESTORED, true);
  };
  // Only the commands that activate on Windows may take the focus from another window.
  const bool activating = command == SW_SHOW || command == SW_SHOWNORMAL || command == SW_RESTORE ||
                          command == SW_SHOWMAXIMIZED || command == SW_SHOWMINIMIZED;
  if (top && command != SW_HIDE) c.widget->setAttribute(Qt::WA_ShowWithoutActivating, !activating);
  const HWND self = m_hWnd;
  if (top && !wasVisible && command != SW_HIDE) win::detail::ApplySizeHints(this);
  if (!IsWindow(self)) return FALSE;
  switch (command) {
    case SW_HIDE: setVisible(false); break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
      setVisible(true);
      if (top && !c.iconic) {
        if (!c.zoomed) c.normalRect = c.widget->geometry();
        c.iconic = true;
        stateChanged = true;
        c.style |= WS_MINIMIZE;
        SyncVisibility(c);
        SendMessage(WM_SIZE, SIZE_MINIMIZED, 0);
      }
      break;
    case SW_SHOWMAXIMIZED:
      setVisible(true);
      if (top && IsWindow(self)) {
        if (!c.zoomed && !c.iconic) c.normalRect = c.widget->geometry();
        stateChanged = stateChanged || !c.zoomed || c.iconic;
        c.iconic = false;
        c.zoomed = true;
        c.style = (c.style & ~WS_MINIMIZE) | WS_MAXIMIZE;
        SyncVisibility(c);
        WindowSystem::ApplyGeometry(this, ToQ(win::GetWorkArea()), SIZE_MAXIMIZED);
      }
      break;
    case SW_RESTORE:
    case SW_SHOWNORMAL:
      setVisible(true);
      if (IsWindow(self)) restore();
      break;
    default:  // SW_SHOW, SW_SHOWNA, SW_SHOWNOACTIVATE: the current state, shown
      setVisible(true);
      break;
  }
  if (!IsWindow(self)) return wasVisible;
  SyncVisibility(c);
  // Showing a window that is already shown, in the state it is in, does nothing (no raise, no
  // activation): the main frame shows itself at every frame paint.
  if ((c.style & WS_VISIBLE) && top && activating && !c.iconic && (!wasVisible || stateChanged)) {
    Raise(c.widget);
    SetForegroundWindow();
  }
  return wasVisible;
}

BOOL CWnd::IsWindowVisible() const {
  for (const WindowCore* c = core_.get(); c; c = IsChildCore(*c) ? CoreOf(c->parent) : nullptr) {
    if (!(c->style & WS_VISIBLE) || !c->hwnd) return FALSE;
    if (!IsChildCore(*c)) return TRUE;
  }
  return FALSE;
}

BOOL CWnd::IsIconic() const { return core_->iconic ? TRUE : FALSE; }
BOOL CWnd::IsZoomed() const { return core_->zoomed ? TRUE : FALSE; }

BOOL CWnd::EnableWindow(BOOL enable) {
  WindowCore& c = *core_;
  const BOOL wasDisabled = (c.style & WS_DISABLED) ? TRUE : FALSE;
  if (!m_hWnd || bool(enable) == !wasDisabled) return wasDisabled;
  if (enable) c.style &= ~WS_DISABLED;
  else c.style |= WS_DISABLED;
  // Controls look disabled; a disabled top-level window only refuses input (its children keep
  // their look, as on Windows while a modal dialog runs).
  if (c.widget && IsChildCore(c)) c.widget->setEnabled(enable != FALSE);
  if (!enable && WindowSystem::Focus() == m_hWnd) WindowSystem::FocusMoved(m_hWnd, nullptr);
  SendMessage(WM_ENABLE, enable ? TRUE : FALSE, 0);
  if (c.widget) c.widget->update();
  return wasDisabled;
}

BOOL CWnd::IsWindowEnabled() const { return m_hWnd && !(core_->style & WS_DISABLED) ? TRUE : FALSE; }

CWnd* CWnd::SetFocus() {
  const HWND old = WindowSystem::Focus();
  if (!m_hWnd) return FromHandle(old);
  if (core_->widget) core_->widget->setFocus(Qt::OtherFocusReason);
  WindowSystem::FocusMoved(old, m_hWnd);
  if (CWnd* top = GetTopLevelParent(); top && top != this) top->core_->lastActivePopup = top->m_hWnd;
  return FromHandle(old);
}

CWnd* CWnd::GetFocus() { return FromHandle(WindowSystem::Focus()); }

CWnd* CWnd::SetActiveWindow() {
  CWnd* old = GetForegroundWindow();
  SetForegroundWindow();
  return old;
}

namespace win::detail {
HWND& ForegroundHandle() {
  static HWND h = nullptr;
  return h;
}
}  // namespace win::detail

BOOL CWnd::SetForegroundWindow() {
  CWnd* top = GetTopLevelParent();
  if (!top || !top->m_hWnd) return FALSE;
  WindowSystem::Activated(top->m_hWnd);
  if (!IsWindow(top->m_hWnd)) return FALSE;
  if (top->core_->widget && !top->core_->widget->isHidden()) {
    Raise(top->core_->widget);
    top->core_->widget->activateWindow();
    // Qt stamps its request with the time of the last event it read: a window manager that
    // prevents focus stealing refuses it when the request comes from elsewhere (a second start).
    if (win::detail::x11::Available() && top->core_->widget->testAttribute(Qt::WA_WState_Created))
      win::detail::x11::Activate(static_cast<unsigned long>(top->core_->widget->winId()));
  }
  if (CWnd* owner = top->GetParent()) owner->core_->lastActivePopup = top->m_hWnd;
  return TRUE;
}

CWnd* CWnd::GetForegroundWindow() { return FromHandle(win::detail::ForegroundHandle()); }

void CWnd::BringWindowToTop() {
  if (core_->widget) Raise(core_->widget);
  if (!IsChildCore(*core_)) SetForegroundWindow();
}

namespace win::detail {
void ActivateModalPopup(HWND top) {
  // The pop-up that holds the owner's input: a modal one it owns, else its last active one; one
  // that is disabled in turn leads on to its own.
  for (int depth = 0; depth < 16; ++depth) {
    CWnd* owner = CWnd::FromHandle(top);
    if (!owner) return;
    CWnd* popup = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
      WindowCore* k = CoreOf(win::detail::HandleOf(w));
      if (k && k->modal && k->parent == top && (k->style & WS_VISIBLE) && !IsChildCore(*k)) popup = k->wnd;
    }
    if (!popup && owner->GetLastActivePopup() != owner) popup = owner->GetLastActivePopup();
    if (!popup) return;
    if (popup->IsWindowEnabled()) {
      popup->SetForegroundWindow();
      return;
    }
    top = popup->m_hWnd;
  }
}

void CloseDropDowns(HWND pressed) {
  std::vector<HWND> open;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (WindowCore* k = CoreOf(win::detail::HandleOf(w)); k && k->dropDown && (k->style & WS_VISIBLE))
      open.push_back(k->hwnd);
  for (HWND h : open) {
    WindowCore* k = CoreOf(h);
    if (!k) continue;
    // A press in the drop-down or in the control that opened it is theirs to handle.
    bool theirs = false;
    for (WindowCore* p = CoreOf(pressed); p && !theirs; p = IsChildCore(*p) ? CoreOf(p->parent) : nullptr)
      theirs = p->hwnd == h || p->hwnd == k->parent;
    if (!theirs) ::ShowWindow(h, SW_HIDE);
  }
}
}  // namespace win::detail

CWnd* CWnd::GetLastActivePopup() const {
  CWnd* popup = FromHandle(core_->lastActivePopup);
  return popup && popup->IsWindowVisible() ? popup : const_cast<CWnd*>(this);
}

// ---------------------------------------------------------------------------------------------
// Tree

CWnd* CWnd::GetParent() const { return FromHandle(core_->parent); }

CWnd* CWnd::SetParent(CWnd* newParent) {
  CWnd* old = GetParent();
  WindowCore& c = *core_;
  if (!c.widget) return old;
  if (newParent && IsDesktop(newParent->m_hWnd)) newParent = nullptr;
  c.parent = newParent ? newParent->m_hWnd : nullptr;
  // A child of the desktop is a top-level window.
  if (!newParent && IsChildCore(c)) c.style = (c.style & ~WS_CHILD) | WS_POPUP;
  win::detail::SyncParenting(c);
  return old;
}

void CWnd::SetOwner(CWnd* owner) {
  WindowCore& c = *core_;
  if (IsChildCore(c) || !c.widget) return;
  if (owner && IsDesktop(owner->m_hWnd)) owner = nullptr;
  c.parent = owner ? owner->m_hWnd : nullptr;
  win::detail::SyncParenting(c);
}

namespace win::detail {
void ApplySizeHints(CWnd* wnd) {
  WindowCore* c = wnd->Core();
  if (!c->widget || !c->widget->isWindow()) return;
  MINMAXINFO mmi;
  mmi.ptMinTrackSize = POINT{0, 0};
  mmi.ptMaxTrackSize = POINT{32767, 32767};
  wnd->SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
  if (!IsWindow(c->hwnd)) return;
  const QSize min(std::max<int>(0, mmi.ptMinTrackSize.x), std::max<int>(0, mmi.ptMinTrackSize.y));
  if (min.isNull() && !c->widget->windowHandle()) return;
  // On the native window only: the layer's own SetWindowPos is not held to it, as on Windows for
  // a window without a sizing border; the window manager's resizing is.
  c->applyingGeometry = true;
  c->widget->winId();
  if (QWindow* w = c->widget->windowHandle(); w && w->minimumSize() != min) w->setMinimumSize(min);
  c->applyingGeometry = false;
}

void SyncParenting(WindowCore& c) {
  QWidget* w = c.widget;
  if (!w) return;
  WindowCore* pc = CoreOf(c.parent);
  QWidget* pw = pc && pc->widget ? pc->widget.data() : nullptr;
  const bool child = IsChildCore(c) && pw;
  if (child == !w->isWindow() && w->parentWidget() == pw) return;
  // A top-level window that loses its owner keeps its widget where it is: making a new native
  // window for nothing would only make the window manager map it again.
  if (!child && w->isWindow() && !pw) return;
  const bool visible = !w->isHidden();
  const QRect g = w->geometry();
  const bool native = w->testAttribute(Qt::WA_NativeWindow);
  Qt::WindowFlags flags;
  if (!child) flags = win::detail::TopLevelFlags(pw != nullptr, c.exStyle);
  c.applyingGeometry = true;
  // A top-level window turning into a child gets a new native window rather than its own one
  // taken from the window manager's hands (which would leave it unmapped).
  if (child && w->isWindow()) w->setAttribute(Qt::WA_NativeWindow, false);
  w->setParent(pw, flags);
  w->setGeometry(g);
  c.applyingGeometry = false;
  if (native) w->winId();  // a native surface (a video window) stays native
  c.backing = QImage();
  if (visible) w->show();
}
}  // namespace win::detail

CWnd* CWnd::GetTopLevelParent() const {
  const CWnd* w = this;
  while (w && IsChildCore(*w->core_)) w = w->GetParent();
  return const_cast<CWnd*>(w);
}

CWnd* CWnd::GetDlgItem(int id) const {
  if (!core_->widget) return nullptr;
  for (QObject* o : core_->widget->children()) {
    auto* w = qobject_cast<QWidget*>(o);
    WindowCore* c = w ? CoreOf(win::detail::HandleOf(w)) : nullptr;
    if (c && IsChildCore(*c) && c->id == id) return c->wnd;
  }
  return nullptr;
}

int CWnd::GetDlgCtrlID() const { return core_->id; }

int CWnd::SetDlgCtrlID(int id) {
  const int old = core_->id;
  core_->id = id;
  return old;
}

CWnd* CWnd::GetWindow(UINT cmd) const {
  const WindowCore& c = *core_;
  if (cmd == GW_OWNER) return IsChildCore(c) ? nullptr : GetParent();
  if (cmd == GW_CHILD) {
    // The topmost child first, as Windows lists them.
    if (!c.widget) return nullptr;
    const auto kids = c.widget->children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
      auto* w = qobject_cast<QWidget*>(*it);
      WindowCore* k = w ? CoreOf(win::detail::HandleOf(w)) : nullptr;
      if (k && IsChildCore(*k)) return k->wnd;
    }
    return nullptr;
  }
  if (cmd == GW_HWNDNEXT || cmd == GW_HWNDPREV) {
    std::vector<CWnd*> siblings;
    if (IsChildCore(c)) {
      if (WindowCore* pc = CoreOf(c.parent); pc && pc->widget) {
        for (QObject* o : pc->widget->children()) {
          auto* w = qobject_cast<QWidget*>(o);
          WindowCore* k = w ? CoreOf(win::detail::HandleOf(w)) : nullptr;
          if (k && IsChildCore(*k)) siblings.push_back(k->wnd);
        }
      }
    } else {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        WindowCore* k = CoreOf(win::detail::HandleOf(w));
        if (k && !IsChildCore(*k)) siblings.push_back(k->wnd);
      }
    }
    std::reverse(siblings.begin(), siblings.end());  // top of the z-order first
    auto it = std::find(siblings.begin(), siblings.end(), this);
    if (it == siblings.end()) return nullptr;
    if (cmd == GW_HWNDNEXT) return it + 1 == siblings.end() ? nullptr : *(it + 1);
    return it == siblings.begin() ? nullptr : *(it - 1);
  }
  return nullptr;
}

CWnd* CWnd::ChildWindowFromPoint(POINT p) const {
  if (!core_->widget) return nullptr;
  QWidget* hit = core_->widget->childAt(p.x, p.y);
  for (QWidget* w = hit; w && w != core_->widget; w = w->parentWidget())
    if (WindowCore* k = CoreOf(win::detail::HandleOf(w)); k && k->parent == m_hWnd) return k->wnd;
  return const_cast<CWnd*>(this);
}

CWnd* CWnd::WindowFromPoint(POINT p) {
  QWidget* w = QApplication::widgetAt(p.x, p.y);
  for (; w; w = w->parentWidget())
    if (CWnd* wnd = win::detail::WndOf(w)) return wnd;
  return nullptr;
}

CWnd* CWnd::GetDesktopWindow() { return FromHandle(win::detail::DesktopHandle()); }

// ---------------------------------------------------------------------------------------------
// Styles, text, font

DWORD CWnd::GetStyle() const { return core_->style; }
DWORD CWnd::GetExStyle() const { return core_->exStyle; }

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT flags) {
  const DWORD old = core_->style;
  // Visibility and the show states are changed through their own calls. The child bit turns a
  // child into a pop-up owned by its former parent, or a pop-up into a child of its owner.
  const DWORD fixed = WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE;
  core_->style = (old & ~(remove & ~fixed)) | (add & ~fixed);
  if ((old ^ core_->style) & WS_CHILD) {
    if (!(core_->style & WS_CHILD)) core_->style |= WS_POPUP;
    else core_->style &= ~WS_POPUP;
    win::detail::SyncParenting(*core_);
  }
  if ((remove & WS_DISABLED) && !(add & WS_DISABLED)) EnableWindow(TRUE);
  else if (add & WS_DISABLED) EnableWindow(FALSE);
  if (flags & SWP_FRAMECHANGED) Invalidate();
  return old != core_->style;
}

BOOL CWnd::ModifyStyleEx(DWORD remove, DWORD add, UINT flags) {
  const DWORD old = core_->exStyle;
  core_->exStyle = (old & ~remove) | add;
  if ((add & WS_EX_TOPMOST) && !(old & WS_EX_TOPMOST))
    SetWindowPos(&wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  if (flags & SWP_FRAMECHANGED) Invalidate();
  return old != core_->exStyle;
}

void CWnd::SetWindowText(LPCSTR text) { SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")); }

int CWnd::GetWindowText(LPSTR buffer, int maxCount) const {
  if (!buffer || maxCount <= 0) return 0;
  return static_cast<int>(const_cast<CWnd*>(this)->SendMessage(WM_GETTEXT, static_cast<WPARAM>(maxCount),
                                                               reinterpret_cast<LPARAM>(buffer)));
}

void CWnd::GetWindowText(std::string& text) const {
  const int n = GetWindowTextLength();
  std::string buf(static_cast<size_t>(n) + 1, '\0');
  const int got = GetWindowText(buf.data(), n + 1);
  buf.resize(static_cast<size_t>(std::max(0, got)));
  text = std::move(buf);
}

std::string CWnd::GetWindowTextString() const {
  std::string s;
  GetWindowText(s);
  return s;
}

int CWnd::GetWindowTextLength() const {
  return static_cast<int>(const_cast<CWnd*>(this)->SendMessage(WM_GETTEXTLENGTH, 0, 0));
}

void CWnd::SetFont(HFONT font, BOOL redraw) { SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), redraw); }
HFONT CWnd::GetFont() const { return reinterpret_cast<HFONT>(const_cast<CWnd*>(this)->SendMessage(WM_GETFONT)); }

void CWnd::SetDlgItemText(int id, LPCSTR text) {
  if (CWnd* w = GetDlgItem(id)) w->SetWindowText(text);
}

int CWnd::GetDlgItemText(int id, std::string& text) const {
  CWnd* w = GetDlgItem(id);
  text = w ? w->GetWindowTextString() : std::string();
  return static_cast<int>(text.size());
}

void CWnd::CheckDlgButton(int id, UINT check) {
  if (CWnd* w = GetDlgItem(id)) w->SendMessage(BM_SETCHECK, check, 0);
}

UINT CWnd::IsDlgButtonChecked(int id) const {
  CWnd* w = GetDlgItem(id);
  return w ? static_cast<UINT>(w->SendMessage(BM_GETCHECK, 0, 0)) : 0;
}

// ---------------------------------------------------------------------------------------------
// Invalidation: the widget's update region; UpdateWindow paints what is pending at once.

void CWnd::Invalidate(BOOL erase) { InvalidateRect(nullptr, erase); }

void CWnd::InvalidateRect(const RECT* rect, BOOL erase) {
  WindowCore& c = *core_;
  if (!c.widget) return;
  // An erase once asked for stays asked for until the paint, as on Windows.
  if (erase) c.erasePending = true;
  else c.noErasePending = true;
  const QRect r = rect ? ToQ(*rect) : c.widget->rect();
  c.validated -= r;
  c.invalid += r & c.widget->rect();
  c.widget->update(r);
}

void CWnd::ValidateRect(const RECT* rect) {
  WindowCore& c = *core_;
  if (!c.widget) return;
  c.validated += rect ? ToQ(*rect) : c.widget->rect();
  if (rect) c.invalid -= ToQ(*rect);
  else c.invalid = QRegion();
  if (!rect) c.erasePending = c.noErasePending = false;
}

void CWnd::UpdateWindow() {
  QWidget* w = core_->widget;
  if (!w || !w->isVisible()) return;
  // The invalid part alone, as the loop would paint it (a whole repaint would hand a small
  // invalidation the whole client as its update); all of it when nothing is known to be invalid.
  if (core_->invalid.isEmpty()) w->repaint();
  else w->repaint(core_->invalid);
}

BOOL CWnd::RedrawWindow(const RECT* rect, HRGN, UINT flags) {
  WindowCore& c = *core_;
  if (!c.widget) return FALSE;
  if (flags & RDW_INVALIDATE) InvalidateRect(rect, (flags & RDW_ERASE) ? TRUE : FALSE);
  if (flags & RDW_ALLCHILDREN)
    for (QObject* o : c.widget->children())
      if (auto* w = qobject_cast<QWidget*>(o))
        if (CWnd* k = win::detail::WndOf(w)) k->RedrawWindow(nullptr, nullptr, flags & ~RDW_UPDATENOW);
  if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) {
    if (c.widget->isVisible()) {
      if (rect) c.widget->repaint(ToQ(*rect));
      else c.widget->repaint();
    }
  }
  return TRUE;
}

// ---------------------------------------------------------------------------------------------
// Timers: one QTimer per (window, id). The tick goes through pre-translation like any message
// the loop hands out; Qt does not re-enter a timer whose handler is still running.

namespace {
struct TimerSlot {
  std::unique_ptr<QTimer> timer;
  unsigned long long ticks = 0;
  bool whileShown = false;  // stopped while its window is not visible (win::SetShownTimer)
};
std::map<std::pair<HWND, UINT_PTR>, TimerSlot>& TimerTable() {
  static std::map<std::pair<HWND, UINT_PTR>, TimerSlot> table;
  return table;
}

bool WithinWindow(HWND hwnd, HWND ancestor) {
  for (const WindowCore* c = CoreOf(hwnd); c; c = IsChildCore(*c) ? CoreOf(c->parent) : nullptr)
    if (c->hwnd == ancestor) return true;
  return false;
}

// A window shown or hidden takes its children with it: the shown-only timers of the whole tree
// stop when it hides and start again when it shows. One shown with its parent never saw its own
// show message, so it gets a tick at once to bring what it shows up to date.
void SyncShownTimers(HWND changed, bool shown) {
  for (auto& [key, slot] : TimerTable()) {
    if (!slot.whileShown || !WithinWindow(key.first, changed)) continue;
    if (!shown) {
      slot.timer->stop();
    } else if (!slot.timer->isActive() && IsWindowVisible(key.first)) {
      slot.timer->start();
      if (key.first != changed) ::PostMessage(key.first, WM_TIMER, key.second, 0);
    }
  }
}
}  // namespace

UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapseMs, void (*timerProc)(HWND, UINT, UINT_PTR, DWORD)) {
  return ::SetTimer(m_hWnd, id, elapseMs, timerProc);
}

BOOL CWnd::KillTimer(UINT_PTR id) { return ::KillTimer(m_hWnd, id); }

namespace win {
bool TimerRunning(HWND hwnd, UINT_PTR id) {
  const auto it = TimerTable().find({hwnd, id});
  return it != TimerTable().end() && it->second.timer->isActive();
}

UINT_PTR SetShownTimer(HWND hwnd, UINT_PTR id, UINT elapseMs) {
  if (!hwnd || !::SetTimer(hwnd, id, elapseMs, nullptr)) return 0;
  TimerSlot& slot = TimerTable()[{hwnd, id}];
  slot.whileShown = true;
  if (!IsWindowVisible(hwnd)) slot.timer->stop();
  return id;
}

std::vector<RunningTimer> RunningTimers() {
  std::vector<RunningTimer> out;
  for (const auto& [key, slot] : TimerTable())
    if (slot.timer->isActive()) out.push_back({key.first, key.second, slot.timer->interval(), slot.ticks});
  return out;
}
}  // namespace win

namespace win::detail {
void KillTimersOfWindow(HWND hwnd) {
  auto& t = TimerTable();
  for (auto it = t.lower_bound({hwnd, 0}); it != t.end() && it->first.first == hwnd;) it = t.erase(it);
}
}  // namespace win::detail

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, void (*timerProc)(HWND, UINT, UINT_PTR, DWORD)) {
  if (!qApp) return 0;
  if (hwnd && !CoreOf(hwnd)) return 0;
  static UINT_PTR nextFree = 0x7F00;
  if (!hwnd && id == 0) id = ++nextFree;
  auto& slot = TimerTable()[{hwnd, id}];
  slot.whileShown = false;
  if (!slot.timer) {
    slot.timer = std::make_unique<QTimer>();
    // Qt's default coarse timers may fire up to 5 % early; callers treat periods as deadlines.
    slot.timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(slot.timer.get(), &QTimer::timeout, [hwnd, id, timerProc, s = &slot]() {
      ++s->ticks;
      if (hwnd && !IsWindow(hwnd)) return;
      if (s->whileShown && !IsWindowVisible(hwnd)) {
        s->timer->stop();  // hidden some way that sent no show message: started again when shown
        return;
      }
      const auto tick = static_cast<DWORD>(QDateTime::currentMSecsSinceEpoch());
      MSG m{hwnd, WM_TIMER, id, reinterpret_cast<LPARAM>(timerProc), tick, {}};
      if (hwnd && WindowSystem::PreTranslate(m)) return;
      if (timerProc) timerProc(hwnd, WM_TIMER, id, tick);
      else if (hwnd) ::SendMessage(hwnd, WM_TIMER, id, 0);
    });
  }
  // Windows raises periods below 10 ms to 10 ms; an existing id restarts with the new period.
  slot.timer->start(static_cast<int>(std::max<UINT>(elapseMs, 10)));
  return id;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) { return TimerTable().erase({hwnd, id}) ? TRUE : FALSE; }

// ---------------------------------------------------------------------------------------------
// Free functions

namespace {
CWnd* W(HWND h) { return CWnd::FromHandle(h); }
}  // namespace

BOOL ShowWindow(HWND h, int cmd) { return W(h) ? W(h)->ShowWindow(cmd) : FALSE; }
BOOL IsWindowVisible(HWND h) { return W(h) ? W(h)->IsWindowVisible() : FALSE; }
BOOL IsIconic(HWND h) { return W(h) ? W(h)->IsIconic() : FALSE; }
BOOL IsZoomed(HWND h) { return W(h) ? W(h)->IsZoomed() : FALSE; }
BOOL EnableWindow(HWND h, BOOL e) { return W(h) ? W(h)->EnableWindow(e) : FALSE; }
BOOL IsWindowEnabled(HWND h) { return W(h) ? W(h)->IsWindowEnabled() : FALSE; }
BOOL DestroyWindow(HWND h) { return W(h) ? W(h)->DestroyWindow() : FALSE; }
BOOL MoveWindow(HWND h, int x, int y, int cx, int cy, BOOL repaint) {
  if (!W(h)) return FALSE;
  W(h)->MoveWindow(x, y, cx, cy, repaint);
  return TRUE;
}
BOOL SetWindowPos(HWND h, HWND after, int x, int y, int cx, int cy, UINT flags) {
  if (!W(h)) return FALSE;
  const CWnd* a = after == HWND_TOPMOST     ? &CWnd::wndTopMost
                  : after == HWND_NOTOPMOST ? &CWnd::wndNoTopMost
                  : after == HWND_BOTTOM    ? &CWnd::wndBottom
                  : after == HWND_TOP       ? &CWnd::wndTop
                                            : W(after);
  return W(h)->SetWindowPos(a, x, y, cx, cy, flags);
}
BOOL GetClientRect(HWND h, LPRECT r) {
  if (!W(h)) return FALSE;
  W(h)->GetClientRect(r);
  return TRUE;
}
BOOL GetWindowRect(HWND h, LPRECT r) {
  if (!W(h)) return FALSE;
  W(h)->GetWindowRect(r);
  return TRUE;
}
BOOL ClientToScreen(HWND h, LPPOINT p) {
  if (!W(h)) return FALSE;
  W(h)->ClientToScreen(p);
  return TRUE;
}
BOOL ScreenToClient(HWND h, LPPOINT p) {
  if (!W(h)) return FALSE;
  W(h)->ScreenToClient(p);
  return TRUE;
}
BOOL SetWindowTextA(HWND h, LPCSTR t) {
  if (!W(h)) return FALSE;
  W(h)->SetWindowText(t);
  return TRUE;
}
int GetWindowTextA(HWND h, LPSTR b, int n) { return W(h) ? W(h)->GetWindowText(b, n) : 0; }
HWND GetParent(HWND h) {
  CWnd* p = W(h) ? W(h)->GetParent() : nullptr;
  return p ? p->m_hWnd : nullptr;
}
HWND GetDlgItem(HWND h, int id) {
  CWnd* w = W(h) ? W(h)->GetDlgItem(id) : nullptr;
  return w ? w->m_hWnd : nullptr;
}
HWND SetFocus(HWND h) {
  const HWND old = WindowSystem::Focus();
  if (W(h)) W(h)->SetFocus();
  return old;
}
HWND GetFocus() { return WindowSystem::Focus(); }
BOOL SetForegroundWindow(HWND h) { return W(h) ? W(h)->SetForegroundWindow() : FALSE; }
HWND GetForegroundWindow() { return win::detail::ForegroundHandle(); }
HWND GetActiveWindow() { return win::detail::ForegroundHandle(); }
HWND GetDesktopWindow() { return win::detail::DesktopHandle(); }
HWND GetWindow(HWND h, UINT cmd) {
  CWnd* w = W(h) ? W(h)->GetWindow(cmd) : nullptr;
  return w ? w->m_hWnd : nullptr;
}
HWND GetLastActivePopup(HWND h) {
  CWnd* p = W(h) ? W(h)->GetLastActivePopup() : nullptr;
  return p ? p->m_hWnd : nullptr;
}
HWND WindowFromPoint(POINT p) {
  CWnd* w = CWnd::WindowFromPoint(p);
  return w ? w->m_hWnd : nullptr;
}
BOOL InvalidateRect(HWND h, const RECT* r, BOOL e) {
  if (!W(h)) return FALSE;
  W(h)->InvalidateRect(r, e);
  return TRUE;
}
BOOL ValidateRect(HWND h, const RECT* r) {
  if (!W(h)) return FALSE;
  W(h)->ValidateRect(r);
  return TRUE;
}
BOOL UpdateWindow(HWND h) {
  if (!W(h)) return FALSE;
  W(h)->UpdateWindow();
  return TRUE;
}
BOOL RedrawWindow(HWND h, const RECT* r, HRGN g, UINT f) { return W(h) ? W(h)->RedrawWindow(r, g, f) : FALSE; }

HWND FindWindowA(LPCSTR className, LPCSTR windowName) {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    WindowCore* c = CoreOf(win::detail::HandleOf(w));
    if (!c || IsChildCore(*c)) continue;
    if (className && strcasecmp(c->className.c_str(), className) != 0) continue;  // classes ignore case
    if (windowName && c->text != windowName) continue;
    return c->hwnd;
  }
  // Other programs' windows on the display.
  if (win::detail::x11::Available()) {
    for (const auto& t : win::TopLevelWindows()) {
      if (t.ours) continue;
      if (className && strcasecmp(t.className.c_str(), className) != 0) continue;
      if (windowName && t.title != windowName) continue;
      return t.hwnd;
    }
  }
  return nullptr;
}

CWnd* CWnd::SetCapture() { return FromHandle(::SetCapture(m_hWnd)); }
CWnd* CWnd::GetCapture() { return FromHandle(::GetCapture()); }
