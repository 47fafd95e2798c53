/*
 * Implements CWnd, the layer's window object, on top of Qt widgets. Each window's state lives in a
 * WindowCore record (style, parent, widget, backing surface), which its HWND reaches through the
 * handle table; WindowSystem is the side that Qt events drive. Qt geometry, focus and activation
 * changes become messages sent into the window. Paint keeps a surface for each window, lets
 * WM_ERASEBKGND and WM_PAINT draw on it, then copies it to the widget. Messages go from OnMessage
 * to a registered handler or to Dispatch's On* virtuals, and end in DefWindowProc. CreateEx needs
 * the application object first.
 */
#include "platform/win/wnd.h"
#include "platform/win/notify.h"

#include <QApplication>
#include <QPaintEngine>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cstring>
#include <map>

#include "platform/sys/codepage.h"
#include "platform/win/app.h"
#include "platform/win/cursor.h"
#include "platform/win/detail/widgets.h"
#include "platform/win/detail/window_bridge.h"
#include "platform/win/detail/window_core.h"

using win::detail::CoreOf;
using win::detail::WindowCore;
using win::detail::WindowSystem;

namespace win::detail {
namespace {

// Holds the window that last got WM_SETFOCUS through FocusMoved; ForgetWindow clears it when that
// window goes.
HWND g_focus = nullptr;

QString ToQt(const std::string& gbk) { return QString::fromStdString(sys::GbkToUtf8(gbk)); }

bool IsChild(const WindowCore& c) { return (c.style & WS_CHILD) != 0; }

// Live child and owned windows of a window, in the widget stacking order (bottom first).
std::vector<HWND> ChildrenOf(HWND hwnd) {
  std::vector<HWND> out;
  WindowCore* c = CoreOf(hwnd);
  if (!c || !c->widget) return out;
  // Walks the widget's Qt children. Widgets with no handle, or whose handle is no longer live, are
  // skipped.
  for (QObject* o : c->widget->children()) {
    auto* w = qobject_cast<QWidget*>(o);
    HWND h = w ? HandleOf(w) : nullptr;
    if (h && CoreOf(h)) out.push_back(h);
  }
  return out;
}

}  // namespace

WindowCore* CoreOf(HWND hwnd) {
  // An entry in the handle table that is not a CWnd gives null here.
  auto* wnd = dynamic_cast<CWnd*>(LookupWindowHandle(hwnd));
  return wnd ? wnd->Core() : nullptr;
}

CWnd* WndOf(const QWidget* widget) {
  HWND h = HandleOf(widget);
  WindowCore* c = h ? CoreOf(h) : nullptr;
  return c ? c->wnd : nullptr;
}

QWidget* TopLevelWidgetOf(HWND hwnd) {
  WindowCore* c = CoreOf(hwnd);
  // For a child this is the top-level widget of its nearest top-level ancestor.
  return c && c->widget ? c->widget->window() : nullptr;
}

LRESULT WindowSystem::Send(CWnd* wnd, UINT msg, WPARAM w, LPARAM l) {
  // Sends nothing to an object whose window is already gone, and returns 0 then.
  return wnd && wnd->m_hWnd ? wnd->OnMessage(msg, w, l) : 0;
}

BOOL WindowSystem::CallChildNotify(CWnd* child, UINT msg, WPARAM w, LPARAM l, LRESULT* result) {
  return child ? child->OnChildNotify(msg, w, l, result) : FALSE;
}

void WindowSystem::CallDrawItem(CWnd* wnd, LPDRAWITEMSTRUCT dis) { wnd->DrawItem(dis); }

void WindowSystem::CallTimer(CWnd* wnd, UINT_PTR id) { wnd->OnTimer(id); }

void WindowSystem::ApplyGeometry(CWnd* wnd, const QRect& rect, UINT sizeType) {
  ApplyGeometry(wnd, rect, sizeType, false);
}

void WindowSystem::ApplyGeometry(CWnd* wnd, const QRect& rect, UINT sizeType, bool alwaysSize) {
  WindowCore* c = wnd->Core();
  if (!c->widget) return;
  QWidget* w = c->widget;
  const QRect old = w->geometry();
  const bool moved = old.topLeft() != rect.topLeft();
  const bool sized = old.size() != rect.size();
  // The flag makes ExternalGeometry ignore the geometry change that this setGeometry itself
  // causes.
  c->applyingGeometry = true;
  w->setGeometry(rect);
  c->applyingGeometry = false;
  win::detail::PlaceLoneNatives(w);
  // Without a handle only the widget moves; no message is sent.
  if (!wnd->m_hWnd) return;
  // `sized` is forced when asked for, or when the size type is not SIZE_RESTORED. So maximising or
  // minimising to the same rectangle still produces WM_SIZE through DefWindowProc.
  GeometryChanged(wnd, moved, sized || alwaysSize || sizeType != SIZE_RESTORED);
}

void WindowSystem::GeometryChanged(CWnd* wnd, bool moved, bool sized) {
  WindowCore* c = wnd->Core();
  if ((!moved && !sized) || !c->widget || !wnd->m_hWnd) return;
  const QRect g = c->widget->geometry();
  // Records the reported geometry as the baseline, so ExternalGeometry reports only later
  // differences from it.
  c->notified = g;
  WINDOWPOS pos;
  pos.hwnd = wnd->m_hWnd;
  pos.x = g.x();
  pos.y = g.y();
  pos.cx = g.width();
  pos.cy = g.height();
  // The flags name what changed, and DefWindowProc turns them into WM_MOVE and WM_SIZE. For
  // example, a pure move carries SWP_NOSIZE and yields only WM_MOVE.
  pos.flags = SWP_NOZORDER | SWP_NOACTIVATE | (moved ? 0 : SWP_NOMOVE) | (sized ? 0 : SWP_NOSIZE);
  wnd->SendMessage(WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
}

void WindowSystem::ExternalGeometry(CWnd* wnd) {
  WindowCore* c = wnd->Core();
  // Covers only top-level, non-minimised windows, and only while the layer is not moving the
  // widget itself. For example, a frame moved from (0,0) to (10,0) reports moved=true and
  // sized=false against `notified`.
  if (!c->widget || c->applyingGeometry || c->iconic || (c->style & WS_CHILD)) return;
  const QRect g = c->widget->geometry();
  GeometryChanged(wnd, g.topLeft() != c->notified.topLeft(), g.size() != c->notified.size());
}

void WindowSystem::Activated(HWND top) {
  HWND& fg = ForegroundHandle();
  if (fg == top) return;
  const HWND old = fg;
  // The foreground is set before either message, so handlers already see the new window. If the
  // deactivation handler activates another window, fg no longer equals top and the activation
  // message is skipped.
  fg = top;
  if (old && IsWindow(old))
    ::SendMessage(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, ::IsIconic(old) ? 1 : 0), reinterpret_cast<LPARAM>(top));
  if (top && IsWindow(top) && fg == top)
    ::SendMessage(top, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, ::IsIconic(top) ? 1 : 0), reinterpret_cast<LPARAM>(old));
}

void WindowSystem::KillTimersOf(HWND hwnd) { KillTimersOfWindow(hwnd); }

void WindowSystem::ForgetWindow(HWND hwnd) {
  // Drops every per-window record the layer keeps, so focus and foreground never name a dead
  // handle.
  KillTimersOf(hwnd);
  ForgetInputState(hwnd);
  if (g_focus == hwnd) g_focus = nullptr;
  if (ForegroundHandle() == hwnd) ForegroundHandle() = nullptr;
}

HWND WindowSystem::Focus() { return g_focus; }

void WindowSystem::FocusMoved(HWND from, HWND to) {
  if (from == to) return;
  // g_focus changes first. WM_SETFOCUS goes out only if the WM_KILLFOCUS handler did not move the
  // focus elsewhere, and each message's wParam names the other window.
  g_focus = to;
  if (from && IsWindow(from)) ::SendMessage(from, WM_KILLFOCUS, reinterpret_cast<WPARAM>(to), 0);
  if (to && IsWindow(to) && g_focus == to) ::SendMessage(to, WM_SETFOCUS, reinterpret_cast<WPARAM>(from), 0);
}

namespace {

// Clipped to the image. A full cover uses QImage::fill; otherwise each row of the rectangle is
// filled in place. The colour must already be premultiplied, as the surface is.
void FillRect(QImage& image, const QRect& rect, QRgb premultiplied) {
  const QRect r = rect.intersected(image.rect());
  if (r.isEmpty()) return;
  if (r == image.rect()) {
    image.fill(premultiplied);
    return;
  }
  uchar* const bits = image.bits();
  const qsizetype stride = image.bytesPerLine();
  for (int y = r.top(); y <= r.bottom(); ++y)
    std::fill_n(reinterpret_cast<QRgb*>(bits + y * stride) + r.left(), r.width(), premultiplied);
}

// Copies `from` of `source` to `at` in `target` line by line (both 32-bit). The painter would
// spread a large copy over its worker threads, whose wake-ups cost a small window's repaint more
// than its drawing.
void CopyLines(QImage& target, QPoint at, const QImage& source, const QRect& from) {
  // Does no clipping of its own: callers keep `from` inside `source` and the destination inside
  // `target`. Both use 4 bytes per pixel.
  const size_t bytes = sizeof(QRgb) * static_cast<size_t>(from.width());
  const qsizetype stride = target.bytesPerLine();
  uchar* const out = target.bits();
  for (int y = 0; y < from.height(); ++y)
    std::memcpy(out + (at.y() + y) * stride + at.x() * 4, source.constScanLine(from.y() + y) + from.x() * 4, bytes);
}

// Puts into `area` of the surface what lies beneath the window there: the parent's last paint at
// this place (transparent where the parent has none), or the window colour of a top-level window.
void PrepareBeneath(QImage& image, const QRect& area, const WindowCore* parent, QPoint pos, const QColor& window) {
  if (!parent) {
    // A top-level window has nothing beneath it, so it starts from its window colour.
    FillRect(image, area, qPremultiply(window.rgba()));
    return;
  }
  // A child painted while its parent paints stands on the parent's surface in progress.
  const PaintTarget painting = parent->backing.isNull() ? CurrentPaintTarget(parent->hwnd) : PaintTarget{};
  const QImage& under = painting.image ? *painting.image : parent->backing;
  QRect copied;  // in the surface's coordinates
  // Shifts the area by pos into the parent's coordinates, clips it to the parent's surface and
  // shifts it back. For example, area (0,0,10,10) at pos (95,0) on a 100-wide parent copies
  // (0,0,5,10).
  if (!under.isNull()) copied = area.translated(pos).intersected(under.rect()).translated(-pos);
  // The part of the area with no parent pixels becomes fully transparent.
  for (const QRect& r : QRegion(area) - QRegion(copied)) FillRect(image, r, 0);
  if (copied.isEmpty()) return;
  // Between surfaces of one format a copy of lines.
  if (under.format() == image.format() && image.depth() == 32 && image.rect().contains(copied)) {
    CopyLines(image, copied.topLeft(), under, copied.translated(pos));
    return;
  }
  QPainter p(&image);
  p.setCompositionMode(QPainter::CompositionMode_Source);
  p.drawImage(copied.topLeft(), under, copied.translated(pos));
}

// Copies the surface's lines into a 32-bit store within the painter's clip (device coordinates),
// byte for byte. Qt would copy as many bytes, but it spreads a large copy over its worker threads
// and wakes them for every window.
bool CopyToStore(QPainter& wp, const QImage& image) {
  // Works only for an image device in RGB32 or premultiplied ARGB32 under at most a translation.
  // Every other case returns false, and Show falls back to drawImage.
  QPaintEngine* engine = wp.paintEngine();
  QPaintDevice* device = engine ? engine->paintDevice() : nullptr;
  if (!device || device->devType() != QInternal::Image) return false;
  auto* store = static_cast<QImage*>(device);
  const auto format = store->format();
  if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32_Premultiplied) return false;
  const QTransform& t = wp.deviceTransform();
  if (t.type() > QTransform::TxTranslate) return false;
  const QRegion clip = engine->systemClip();
  // An empty system clip leaves no rectangles to walk, so it also falls back.
  if (clip.isEmpty()) return false;
  // The offset places the surface on the store; for example, dx 20 and dy 30 put surface pixel
  // (0,0) at store pixel (20,30).
  const QPoint offset(qRound(t.dx()), qRound(t.dy()));
  const QRect onStore = image.rect().translated(offset).intersected(store->rect());
  for (const QRect& r : clip) {
    const QRect part = r.intersected(onStore);
    if (!part.isEmpty()) CopyLines(*store, part.topLeft(), image, part.translated(-offset));
  }
  return true;
}

void Show(QWidget* widget, const QImage& image) {
  // The widget's painter is clipped to the event's region, so only that part is copied.
  QPainter wp(widget);
  // Onto a 32-bit store the surface's bytes are what Qt would store there (the surface is kept
  // opaque), so they are copied as they are.
  if (CopyToStore(wp, image)) return;
  wp.setCompositionMode(QPainter::CompositionMode_Source);
  wp.drawImage(QPoint(0, 0), image);
}

}  // namespace

void WindowSystem::Paint(CWnd* wnd, QWidget* widget, const QRegion& region) {
  WindowCore* c = wnd->Core();
  const QSize size = widget->size();
  if (size.isEmpty() || !wnd->m_hWnd) return;
  // What ValidateRect took out of the update is shown as it was.
  const bool keep = c->backing.size() == size && c->backing.format() == QImage::Format_ARGB32_Premultiplied;
  QRegion todo = region;
  if (keep) todo -= c->validated;
  c->validated = QRegion();
  // Whatever this paint covers is no longer pending invalidation.
  c->invalid -= region;
  // With nothing new to draw, the kept surface is shown again and no message is sent.
  if (todo.isEmpty() && keep) {
    Show(widget, c->backing);
    return;
  }
  const QRect update = todo.boundingRect();
  const HWND hwnd = wnd->m_hWnd;
  // A top-level window's frame is repainted with it: WM_NCPAINT first (a window may hide itself
  // there; then nothing more is painted).
  if (!IsChild(*c)) {
    // Passes 1 as WM_NCPAINT's wParam. A handler that hides or destroys the window stops the paint
    // here.
    wnd->SendMessage(WM_NCPAINT, 1, 0);
    if (!IsWindow(hwnd) || !(c->style & WS_VISIBLE)) return;
  }
  // The window's surface is kept from paint to paint and re-made only when its size changes.
  // Outside the update it keeps the window's own last drawing, so that what its children stand
  // on is always its own pixels (a child repainted alone shows the right corners); inside, it
  // starts with what lies beneath. It is held here while the window paints, so that a window
  // destroyed by its own handler leaves the surface alive until the paint unwinds.
  QImage image = std::move(c->backing);
  // Leaves backing null during the paint; a child's PrepareBeneath reads that as "the parent is
  // painting now".
  c->backing = QImage();
  if (!keep) image = QImage(size, QImage::Format_ARGB32_Premultiplied);
  // What lies beneath is put in when the paint first reads or draws there (or at its end); a
  // paint that covers its update opaquely first never copies its parent's pixels.
  const HWND parent = IsChild(*c) ? c->parent : nullptr;
  const QPoint pos = widget->pos();
  // A new surface leaves the whole image to be prepared, while a kept one leaves only the update
  // rectangle. The lambda holds the local image by reference.
  SetPaintTarget(hwnd, PaintTarget{&image, update}, QRegion(keep ? update : image.rect()),
                 [&image, parent, pos, widget](const QRegion& area) {
                   // The parent's record is looked up each time the lambda runs, not once at the
                   // start.
                   WindowCore* pc = parent ? CoreOf(parent) : nullptr;
                   // Only a top-level window starts with its colour (reading the palette asks
                   // whether the window is active, which costs a small paint as much as the fill).
                   const QColor window = parent ? QColor() : widget->palette().color(QPalette::Window);
                   for (const QRect& r : area) PrepareBeneath(image, r, pc, pos, window);
                 });
  const auto& hooks = GetPaintingHooks();
  // An exposure erases; an invalidation erases when one of them asked for it.
  const bool erase = c->erasePending || !c->noErasePending;
  c->erasePending = c->noErasePending = false;
  if (erase) {
    // Without a beginPaintDc hook, wParam is 0 and the handler gets a null CDC.
    HDC dc = hooks.beginPaintDc ? hooks.beginPaintDc(hwnd) : nullptr;
    wnd->SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    // The DC is ended only if the window survived the erase.
    if (dc && hooks.endPaintDc && IsWindow(hwnd)) hooks.endPaintDc(hwnd, dc);
  }
  if (IsWindow(hwnd)) wnd->SendMessage(WM_PAINT, 0, 0);
  // Any handler may destroy the window; the local image then goes with this frame.
  if (!IsWindow(hwnd)) return;
  PrepareTarget(hwnd);  // what the paint left alone shows what lies beneath
  ClearPaintTarget(hwnd);
  // The surface is stored back only after WM_PAINT, so children painted meanwhile read it through
  // the paint target.
  c->backing = std::move(image);
  Show(widget, c->backing);
}

// Asks the parent with the WM_CTLCOLOR* message. The text colour and transparency come from the
// colour DC after the handler set them, and the background comes from the returned brush. With no
// parent, no hooks or no brush colour, the matching has* flags stay false.
WindowSystem::Colors WindowSystem::ControlColors(CWnd* control, UINT ctlColorMsg) {
  Colors out;
  WindowCore* c = control->Core();
  CWnd* parent = CWnd::FromHandle(c->parent);
  if (!parent) return out;
  const auto& hooks = GetPaintingHooks();
  HDC dc = hooks.beginColorDc ? hooks.beginColorDc(control->m_hWnd) : nullptr;
  const auto brush = reinterpret_cast<HBRUSH>(
      parent->SendMessage(ctlColorMsg, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control->m_hWnd)));
  if (dc && hooks.endColorDc) {
    COLORREF text = 0, back = 0;
    bool transparent = false;
    hooks.endColorDc(dc, &text, &back, &transparent);
    out.hasText = true;
    out.text = QColor(GetRValue(text), GetGValue(text), GetBValue(text));
    out.transparent = transparent;
  }
  COLORREF bc = 0;
  if (brush && hooks.brushColor && hooks.brushColor(brush, &bc)) {
    out.hasBack = true;
    out.back = QColor(GetRValue(bc), GetGValue(bc), GetBValue(bc));
  }
  return out;
}

bool WindowSystem::PreTranslate(MSG& msg) {
  // Child -> parents up to the top-level window, then the application.
  for (HWND h = msg.hwnd; h;) {
    WindowCore* c = CoreOf(h);
    if (!c) break;
    if (c->wnd->PreTranslateMessage(&msg)) return true;
    if (!IsWindow(msg.hwnd)) return true;  // the walk destroyed the target
    if (!IsChild(*c)) break;
    h = c->parent;
  }
  // The application object comes last; a nonzero answer consumes the message.
  if (CWinApp* app = AfxGetApp()) return app->PreTranslateMessage(&msg) != FALSE;
  return false;
}

namespace {
// Builds a MSG for a posted message, with time 0 and the last cursor position as pt.
bool PreTranslatePosted(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
  if (!CoreOf(hwnd)) return false;  // not one of our windows: nothing to walk
  MSG m{hwnd, msg, w, l, 0, {}};
  const QPoint p = LastCursorPos();
  m.pt = POINT{p.x(), p.y()};
  return WindowSystem::PreTranslate(m);
}
}  // namespace

void WindowSystem::EnsureInstalled() {
  // Runs once per process, and not before the application object exists, because every step
  // connects to qApp.
  static bool installed = false;
  if (installed || !qApp) return;
  installed = true;
  SetPreTranslateHook(&PreTranslatePosted);
  InstallInputFilter();
  InstallPaintingLink();
  InstallFirstPaint();
  // The window system activated one of our windows (a click, the window manager) or another program's.
  QObject::connect(qApp, &QGuiApplication::focusWindowChanged, qApp, [](QWindow* window) {
    HWND top = nullptr;
    if (window)
      for (QWidget* w : QApplication::topLevelWidgets())
        if (w->windowHandle() == window) top = HandleOf(w);
    if (top && CoreOf(top)) {
      Activated(top);
    } else if (!window) {
      Activated(nullptr);
      CloseDropDowns(nullptr);  // another program took the input
    }
  });
  QObject::connect(qApp, &QApplication::focusChanged, qApp, [](QWidget*, QWidget* now) {
    HWND to = nullptr;
    // Climbs from the focused widget to the nearest widget with a handle, so a Qt widget inside a
    // control focuses that control.
    for (QWidget* w = now; w && !to; w = w->parentWidget()) to = HandleOf(w);
    if (to && to != g_focus) FocusMoved(g_focus, to);
  });
}

}  // namespace win::detail

// ---------------------------------------------------------------------------------------------
// CWnd

const CWnd CWnd::wndTop;
const CWnd CWnd::wndBottom;
const CWnd CWnd::wndTopMost;
const CWnd CWnd::wndNoTopMost;

// The record exists before any window, so SubclassWindow can swap it. Its wnd back pointer must
// always name the CWnd that holds it.
CWnd::CWnd() : core_(std::make_unique<WindowCore>()) { core_->wnd = this; }

CWnd::~CWnd() {
  if (m_hWnd) DestroyWindow();
  // Marks every OnMessage still running on this object, so each returns without touching the freed
  // members.
  for (HandlingFrame* f = handling_; f; f = f->outer) f->deleted = true;
}

CWnd* CWnd::FromHandle(HWND hwnd) {
  WindowCore* c = CoreOf(hwnd);
  return c ? c->wnd : nullptr;
}

CWnd::WidgetKind CWnd::GetWidgetKind(DWORD) const { return WidgetKind::kPlain; }

BOOL CWnd::Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                  void* createParams) {
  return CreateEx(0, className, windowName, style, rect, parent, id, createParams);
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent,
                    UINT id, void* createParams) {
  // A second create on a live object fails, and so does a create before the application exists.
  if (m_hWnd || !qApp) return FALSE;
  WindowSystem::EnsureInstalled();
  // Made on the desktop: a top-level window without an owner.
  if (parent && parent->m_hWnd == win::detail::DesktopHandle()) {
    parent = nullptr;
    if (style & WS_CHILD) style = (style & ~WS_CHILD) | WS_POPUP;
  }
  const bool child = (style & WS_CHILD) != 0;
  // A child needs a parent with a live window.
  if (child && (!parent || !parent->m_hWnd)) return FALSE;
  WindowCore& c = *core_;
  // Resets the record for a recreate; wnd is set again because the reset cleared it.
  c = WindowCore{};
  c.wnd = this;
  // Visible, maximised and minimised are kept out of the stored style; ShowWindow applies them at
  // the end, after WM_CREATE.
  c.style = style & ~(WS_VISIBLE | WS_MAXIMIZE | WS_MINIMIZE);
  c.exStyle = exStyle;
  c.id = static_cast<int>(id);
  c.parent = parent ? parent->m_hWnd : nullptr;
  c.className = className ? className : "";
  // The class name is stored upper-case, so "Edit" becomes "EDIT".
  std::transform(c.className.begin(), c.className.end(), c.className.begin(), ::toupper);
  c.text = windowName ? windowName : "";
  c.kind = GetWidgetKind(style);
  // A pop-up opened from a control is its drop-down list.
  c.dropDown = !child && parent && (parent->core_->style & WS_CHILD) && !(style & WS_CAPTION);
  // The handle is registered before the widget exists, so BindWidget can link the two.
  m_hWnd = win::RegisterWindowHandle(*this);
  c.hwnd = m_hWnd;
  // The owner's widget is passed for child and owned windows alike; MakeWidget receives `child` to
  // tell them apart.
  QWidget* pw = parent && parent->core_->widget ? parent->core_->widget.data() : nullptr;
  QWidget* w = win::detail::MakeWidget(c.kind, pw, child, exStyle);
  c.widget = w;
  win::detail::BindWidget(m_hWnd, w);
  // Qt shows a child with its parent unless it was hidden explicitly; here a window without
  // WS_VISIBLE stays hidden until it is shown.
  if (child) w->setVisible(false);
  c.applyingGeometry = true;
  // Negative extents become 0, so left 10 and right 5 give width 0. The flag keeps this change out
  // of ExternalGeometry.
  w->setGeometry(rect.left, rect.top, std::max(0, rect.right - rect.left), std::max(0, rect.bottom - rect.top));
  c.applyingGeometry = false;
  // Sets the baseline that later geometry notices compare against.
  c.notified = w->geometry();
  // Only top-level windows carry a Qt window title.
  if (!child && !c.text.empty()) w->setWindowTitle(win::detail::ToQt(c.text));
  if (style & WS_DISABLED) w->setEnabled(false);

  CREATESTRUCT cs;
  cs.lpCreateParams = createParams;
  cs.hwndParent = c.parent;
  cs.x = rect.left;
  cs.y = rect.top;
  cs.cx = rect.right - rect.left;
  cs.cy = rect.bottom - rect.top;
  cs.style = static_cast<LONG>(style);
  cs.lpszName = windowName;
  cs.lpszClass = className;
  cs.dwExStyle = exStyle;
  const HWND self = m_hWnd;
  // A WM_CREATE result of -1 fails the create and destroys the window, unless a handler already
  // did.
  if (SendMessage(WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    if (IsWindow(self)) DestroyWindow();
    return FALSE;
  }
  // The WM_CREATE handler may have destroyed the window itself.
  if (!IsWindow(self)) return FALSE;
  // WM_SIZE and WM_MOVE follow WM_CREATE with the requested rectangle, each field cast to 16 bits
  // by MAKELPARAM.
  SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(static_cast<WORD>(cs.cx), static_cast<WORD>(cs.cy)));
  SendMessage(WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(cs.x), static_cast<WORD>(cs.y)));
  if (!child && IsWindow(self)) win::detail::ApplySizeHints(this);
  // Showing comes last, so handlers see a fully created window; a child is shown without
  // activation.
  if (style & WS_MAXIMIZE) ShowWindow(SW_SHOWMAXIMIZED);
  else if (style & WS_VISIBLE) ShowWindow(child ? SW_SHOWNA : SW_SHOW);
  // Returns TRUE only if the window still exists after its own show handlers.
  return IsWindow(self);
}

namespace {

// Owned pop-ups go before their owner gets WM_DESTROY, as on Windows.
void DestroyOwned(HWND h) {
  // Recurses through child windows to reach the pop-ups they own, and destroys each pop-up as a
  // whole window.
  for (HWND k : win::detail::ChildrenOf(h)) {
    WindowCore* kc = CoreOf(k);
    if (!kc) continue;
    if (kc->style & WS_CHILD) DestroyOwned(k);
    else ::DestroyWindow(k);
  }
}

// Works parent before children, so a window gets WM_DESTROY while its children still exist.
void SendDestroyTree(HWND h) {
  CWnd* w = CWnd::FromHandle(h);
  if (!w) return;
  w->SendMessage(WM_DESTROY);
  for (HWND child : win::detail::ChildrenOf(h)) SendDestroyTree(child);
}

}  // namespace

BOOL CWnd::DestroyWindow() {
  if (!m_hWnd) return FALSE;
  const HWND root = m_hWnd;
  DestroyOwned(root);
  // Destroying an owned pop-up may take this window with it, leaving nothing more to do.
  if (!IsWindow(root)) return TRUE;
  // Detach from the widget first so no event reaches a half-destroyed window.
  QWidget* rootWidget = core_->widget;
  if (rootWidget) rootWidget->hide();
  SendDestroyTree(root);
  // Works children first: each window gets WM_NCDESTROY before its parent, then loses its handle,
  // widget link and surface.
  std::function<void(HWND)> finish = [&](HWND h) {
    CWnd* w = CWnd::FromHandle(h);
    if (!w) return;
    for (HWND child : win::detail::ChildrenOf(h)) finish(child);
    w->SendMessage(WM_NCDESTROY);
    WindowCore* c = w->core_.get();
    // Timers, input state, focus and foreground are forgotten before the handle is unregistered.
    WindowSystem::ForgetWindow(h);
    win::detail::UnbindWidget(h);
    win::UnregisterWindowHandle(h);
    c->widget = nullptr;
    w->m_hWnd = nullptr;
    c->hwnd = nullptr;
    c->backing = QImage();
    // Placeholders kept for subclassed template controls are freed only after finish has already
    // run on those children.
    auto templ = std::move(c->templateChildren);  // freed after their windows are gone
    templ.clear();
    c->original.reset();
    // w must not be used after this call.
    w->PostNcDestroy();  // may delete w
  };
  finish(root);
  if (rootWidget) rootWidget->deleteLater();  // a handler of this very widget may be on the stack
  return TRUE;
}

BOOL CWnd::SubclassWindow(HWND hwnd) {
  if (m_hWnd) return FALSE;
  WindowCore* c = CoreOf(hwnd);
  if (!c) return FALSE;
  CWnd* former = c->wnd;
  // The record moves to this object; the former object keeps an empty one.
  std::swap(core_, former->core_);
  core_->wnd = this;
  former->core_->wnd = former;
  former->m_hWnd = nullptr;
  m_hWnd = hwnd;
  win::RebindWindowHandle(hwnd, *this);
  // A template-made placeholder owned by the parent waits in the record for UnsubclassWindow.
  if (WindowCore* pc = CoreOf(core_->parent)) {
    auto& v = pc->templateChildren;
    auto it = std::find_if(v.begin(), v.end(), [former](const auto& p) { return p.get() == former; });
    if (it != v.end()) {
      core_->original = std::move(*it);
      v.erase(it);
    }
  }
  // Runs after the handle is rebound, so the hook sees this object as the window's owner.
  PreSubclassWindow();
  return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent) {
  CWnd* item = parent ? parent->GetDlgItem(static_cast<int>(id)) : nullptr;
  return item ? SubclassWindow(item->m_hWnd) : FALSE;
}

HWND CWnd::UnsubclassWindow() {
  const HWND h = m_hWnd;
  if (!h) return nullptr;
  // The window goes back to the object that held it, or to a plain one its parent keeps.
  std::unique_ptr<CWnd> back = std::move(core_->original);
  // Without a saved object, a fresh plain CWnd takes the window over.
  if (!back) back = std::make_unique<CWnd>();
  CWnd* to = back.get();
  std::swap(core_, to->core_);
  to->core_->wnd = to;
  core_->wnd = this;
  to->m_hWnd = h;
  m_hWnd = nullptr;
  win::RebindWindowHandle(h, *to);
  // The returning object is owned by the parent's templateChildren and freed in DestroyWindow's
  // finish step.
  if (WindowCore* pc = CoreOf(to->core_->parent)) pc->templateChildren.push_back(std::move(back));
  else to->core_->original = std::move(back);  // a top-level window keeps its object itself
  return h;
}

// ---------------------------------------------------------------------------------------------
// Message handling

LRESULT CWnd::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  // Saves the outer message and pushes a frame, so nested sends restore the outer message when
  // they return.
  MSG m{m_hWnd, msg, wParam, lParam, 0, {}};
  const MSG* saved = current_;
  current_ = &m;
  HandlingFrame frame{false, handling_};
  handling_ = &frame;
  const LRESULT r = WindowProc(msg, wParam, lParam);
  // The destructor flagged this frame, so current_ and handling_ now lie in freed memory and are
  // not restored.
  if (frame.deleted) return r;  // the object is gone
  handling_ = frame.outer;
  current_ = saved;
  return r;
}

const MSG* CWnd::GetCurrentMessage() const { return current_; }

// Reruns DefWindowProc with the message now being handled; outside any message it returns 0.
LRESULT CWnd::Default() { return current_ ? DefWindowProc(current_->message, current_->wParam, current_->lParam) : 0; }

void CWnd::HandleMessage(UINT message, std::function<LRESULT(WPARAM, LPARAM)> handler) {
  messageHandlers_[message] = std::move(handler);
}

void CWnd::HandleCommand(UINT id, WORD code, std::function<void()> handler) {
  // The key packs id in the low word and code in the high word, so id 1001 with code 1 gives
  // 66537. OnCmdMsg looks it up the same way.
  commandHandlers_[static_cast<DWORD>(MAKEWPARAM(static_cast<WORD>(id), code))] = std::move(handler);
}

BOOL CWnd::OnCmdMsg(UINT id, int code) {
  auto it = commandHandlers_.find(static_cast<DWORD>(MAKEWPARAM(static_cast<WORD>(id), static_cast<WORD>(code))));
  if (it == commandHandlers_.end()) return FALSE;
  auto handler = it->second;  // the handler may replace itself
  handler();
  return TRUE;
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return m_hWnd ? OnMessage(message, wParam, lParam) : 0;
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return ::PostMessage(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL deep) {
  for (HWND h : win::detail::ChildrenOf(m_hWnd)) {
    CWnd* w = FromHandle(h);
    // Only WS_CHILD windows get the message, so owned pop-ups among the widget children are
    // skipped. `deep` recurses only into windows that survived their handler.
    if (!w || !(w->core_->style & WS_CHILD)) continue;
    w->SendMessage(message, wParam, lParam);
    if (deep && w->m_hWnd) w->SendMessageToDescendants(message, wParam, lParam, TRUE);
  }
  return 0;
}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // A HandleMessage handler replaces the whole dispatch for its message, including the On*
  // virtual.
  if (auto it = messageHandlers_.find(message); it != messageHandlers_.end()) return it->second(wParam, lParam);
  return Dispatch(message, wParam, lParam);
}

LRESULT CWnd::Dispatch(UINT message, WPARAM w, LPARAM l) {
  // pt is decoded for every message but means something only for mouse ones. The coordinates are
  // signed 16-bit, so a low word of 0xFFFF gives x = -1.
  const CPoint pt(GET_X_LPARAM(l), GET_Y_LPARAM(l));
  const auto flags = static_cast<UINT>(w);
  const auto& hooks = win::detail::GetPaintingHooks();
  // Turns a DC handle passed in wParam into a CDC through the hooks; it gives null without hooks
  // or for handle 0.
  auto dcOf = [&](WPARAM h) -> CDC* {
    return hooks.dcFromHandle && h ? hooks.dcFromHandle(reinterpret_cast<HDC>(h)) : nullptr;
  };
  switch (message) {
    case WM_CREATE: return OnCreate(reinterpret_cast<LPCREATESTRUCT>(l));
    case WM_DESTROY: OnDestroy(); return 0;
    case WM_NCDESTROY: OnNcDestroy(); return 0;
    case WM_PAINT: OnPaint(); return 0;
    case WM_ERASEBKGND: return OnEraseBkgnd(dcOf(w));
    case WM_NCPAINT: OnNcPaint(); return 0;
    case WM_NCCALCSIZE: OnNcCalcSize(static_cast<BOOL>(w), reinterpret_cast<NCCALCSIZE_PARAMS*>(l)); return 0;
    case WM_SIZE:
      OnSize(flags, LOWORD(static_cast<std::uintptr_t>(l)), HIWORD(static_cast<std::uintptr_t>(l)));
      return 0;
    case WM_MOVE: OnMove(GET_X_LPARAM(l), GET_Y_LPARAM(l)); return 0;
    case WM_GETMINMAXINFO: OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(l)); return 0;
    case WM_SHOWWINDOW: OnShowWindow(static_cast<BOOL>(w), static_cast<UINT>(l)); return 0;
    case WM_ACTIVATE: OnActivate(LOWORD(w), FromHandle(reinterpret_cast<HWND>(l)), HIWORD(w)); return 0;
    case WM_WINDOWPOSCHANGED: OnWindowPosChanged(reinterpret_cast<WINDOWPOS*>(l)); return 0;
    case WM_TIMER: OnTimer(w); return 0;
    case WM_CLOSE: OnClose(); return 0;
    case WM_COMMAND:
      // A command nobody handled falls to DefWindowProc, which returns 0 for it.
      if (OnCommand(w, l)) return 0;
      return DefWindowProc(message, w, l);
    case WM_NOTIFY: {
      LRESULT result = 0;
      if (OnNotify(w, l, &result)) return result;
      return DefWindowProc(message, w, l);
    }
    case WM_SYSCOMMAND: OnSysCommand(flags, l); return 0;
    case WM_LBUTTONDOWN: OnLButtonDown(flags, pt); return 0;
    case WM_LBUTTONUP: OnLButtonUp(flags, pt); return 0;
    case WM_LBUTTONDBLCLK: OnLButtonDblClk(flags, pt); return 0;
    case WM_RBUTTONDOWN: OnRButtonDown(flags, pt); return 0;
    case WM_RBUTTONUP: OnRButtonUp(flags, pt); return 0;
    case WM_MOUSEMOVE: OnMouseMove(flags, pt); return 0;
    case WM_MOUSEWHEEL: return OnMouseWheel(LOWORD(w), GET_WHEEL_DELTA_WPARAM(w), pt);
    case WM_MOUSEHOVER: OnMouseHover(flags, pt); return 0;
    case WM_MOUSELEAVE: OnMouseLeave(); return 0;
    case WM_CAPTURECHANGED: OnCaptureChanged(FromHandle(reinterpret_cast<HWND>(l))); return 0;
    case WM_SETCURSOR:
      return OnSetCursor(FromHandle(reinterpret_cast<HWND>(w)), LOWORD(static_cast<std::uintptr_t>(l)),
                         HIWORD(static_cast<std::uintptr_t>(l)));
    case WM_NCHITTEST: return OnNcHitTest(pt);
    case WM_NCLBUTTONDOWN: OnNcLButtonDown(flags, pt); return 0;
    case WM_NCLBUTTONUP: OnNcLButtonUp(flags, pt); return 0;
    case WM_KEYDOWN:
      OnKeyDown(flags, LOWORD(static_cast<std::uintptr_t>(l)), HIWORD(static_cast<std::uintptr_t>(l)));
      return 0;
    case WM_KEYUP:
      OnKeyUp(flags, LOWORD(static_cast<std::uintptr_t>(l)), HIWORD(static_cast<std::uintptr_t>(l)));
      return 0;
    case WM_CHAR:
      OnChar(flags, LOWORD(static_cast<std::uintptr_t>(l)), HIWORD(static_cast<std::uintptr_t>(l)));
      return 0;
    case WM_SETFOCUS: OnSetFocus(FromHandle(reinterpret_cast<HWND>(w))); return 0;
    case WM_KILLFOCUS: OnKillFocus(FromHandle(reinterpret_cast<HWND>(w))); return 0;
    case WM_ENABLE: OnEnable(static_cast<BOOL>(w)); return 0;
    // WM_DRAWITEM and WM_MEASUREITEM return TRUE whatever the handler did.
    case WM_DRAWITEM: OnDrawItem(static_cast<int>(w), reinterpret_cast<LPDRAWITEMSTRUCT>(l)); return TRUE;
    case WM_MEASUREITEM: OnMeasureItem(static_cast<int>(w), reinterpret_cast<LPMEASUREITEMSTRUCT>(l)); return TRUE;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORMSGBOX: {
      // Maps each WM_CTLCOLOR* message to a CTLCOLOR_* kind by the message's offset from
      // WM_CTLCOLORMSGBOX.
      static constexpr UINT kinds[] = {CTLCOLOR_MSGBOX, CTLCOLOR_EDIT, CTLCOLOR_LISTBOX, CTLCOLOR_BTN, CTLCOLOR_DLG, 5,
                                       CTLCOLOR_STATIC};
      return reinterpret_cast<LRESULT>(
          OnCtlColor(dcOf(w), FromHandle(reinterpret_cast<HWND>(l)), kinds[message - WM_CTLCOLORMSGBOX]));
    }
    default: return DefWindowProc(message, w, l);
  }
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM w, LPARAM l) {
  WindowCore& c = *core_;
  win::detail::NoteDefault(m_hWnd, message);
  switch (message) {
    // By default, closing destroys the window.
    case WM_CLOSE: DestroyWindow(); return 0;
    case WM_NCHITTEST: return HTCLIENT;
    case WM_SETCURSOR: {
      // A child asks its parent first, and a TRUE answer means the parent set the cursor.
      // Otherwise plain windows get an arrow and other kinds an I-beam in the client area, sizing
      // cursors show on edges, and an arrow shows elsewhere.
      if ((c.style & WS_CHILD) && c.parent && ::SendMessage(c.parent, WM_SETCURSOR, w, l)) return TRUE;
      const auto hit = static_cast<short>(LOWORD(static_cast<std::uintptr_t>(l)));
      LPCSTR id = c.kind == WidgetKind::kPlain ? IDC_ARROW : IDC_IBEAM;
      switch (hit) {
        case HTLEFT:
        case HTRIGHT: id = IDC_SIZEWE; break;
        case HTTOP:
        case HTBOTTOM: id = IDC_SIZENS; break;
        case HTTOPLEFT:
        case HTBOTTOMRIGHT: id = IDC_SIZENWSE; break;
        case HTTOPRIGHT:
        case HTBOTTOMLEFT: id = IDC_SIZENESW; break;
        case HTCLIENT: break;
        default: id = IDC_ARROW;
      }
      ::SetCursor(::LoadCursor(nullptr, id));
      return FALSE;
    }
    case WM_NCLBUTTONDOWN: {
      const auto hit = static_cast<LRESULT>(w);
      // A caption drag arms a move with edge 0. The eight border hits map to WMSZ edges by their
      // offset from HTLEFT, in table order.
      if (hit == HTCAPTION) win::detail::ArmMoveSize(m_hWnd, 0);
      else if (hit >= HTLEFT && hit <= HTBOTTOMRIGHT) {
        static constexpr int edges[] = {WMSZ_LEFT,     WMSZ_RIGHT,  WMSZ_TOP,        WMSZ_TOPLEFT,
                                        WMSZ_TOPRIGHT, WMSZ_BOTTOM, WMSZ_BOTTOMLEFT, WMSZ_BOTTOMRIGHT};
        win::detail::ArmMoveSize(m_hWnd, edges[hit - HTLEFT]);
      }
      return 0;
    }
    case WM_SYSCOMMAND: {
      // The low four bits are masked off the command. For SC_SIZE they carry the edge, and 0 there
      // arms nothing. SC_CLOSE posts WM_CLOSE, so the close runs after the current message.
      const UINT cmd = static_cast<UINT>(w) & 0xFFF0;
      if (cmd == SC_MOVE) win::detail::ArmMoveSize(m_hWnd, 0);
      else if (cmd == SC_SIZE && (w & 0xF)) win::detail::ArmMoveSize(m_hWnd, static_cast<int>(w & 0xF));
      else if (cmd == SC_MINIMIZE) ShowWindow(SW_MINIMIZE);
      else if (cmd == SC_MAXIMIZE) ShowWindow(SW_MAXIMIZE);
      else if (cmd == SC_RESTORE) ShowWindow(SW_RESTORE);
      else if (cmd == SC_CLOSE) ::PostMessage(m_hWnd, WM_CLOSE, 0, 0);
      return 0;
    }
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
      // A child passes the wheel to its parent, and so on up the chain until one handles it.
      if ((c.style & WS_CHILD) && c.parent) return ::SendMessage(c.parent, message, w, l);
      return 0;
    case WM_SETTEXT: {
      c.text = l ? reinterpret_cast<const char*>(l) : "";
      if (c.widget && !(c.style & WS_CHILD)) c.widget->setWindowTitle(win::detail::ToQt(c.text));
      if (c.widget) c.widget->update();
      return TRUE;
    }
    case WM_GETTEXT: {
      if (w == 0 || !l) return 0;
      // Copies at most w-1 bytes and always terminates. For example, "hello" into a 4-byte buffer
      // gives "hel" and returns 3.
      const size_t n = std::min<size_t>(c.text.size(), w - 1);
      std::memcpy(reinterpret_cast<char*>(l), c.text.data(), n);
      reinterpret_cast<char*>(l)[n] = '\0';
      return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(c.text.size());
    case WM_SETFONT:
      c.font = reinterpret_cast<HFONT>(w);
      // The low word of lParam is the redraw flag.
      if (LOWORD(static_cast<std::uintptr_t>(l)) && c.widget) c.widget->update();
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(c.font);
    case WM_DRAWITEM: {
      auto* dis = reinterpret_cast<LPDRAWITEMSTRUCT>(l);
      LRESULT r = 0;
      // An owner-drawn item is drawn by the control itself when its OnChildNotify accepts.
      if (dis && WindowSystem::CallChildNotify(FromHandle(dis->hwndItem), message, w, l, &r)) return TRUE;
      return FALSE;
    }
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORMSGBOX:
    // These defaults return 0: no brush, and no erase done.
    case WM_ERASEBKGND: return 0;
    case WM_WINDOWPOSCHANGED: {
      const auto* pos = reinterpret_cast<const WINDOWPOS*>(l);
      if (!pos) return 0;
      const HWND self = m_hWnd;
      // Turns a position notice into WM_MOVE, then WM_SIZE if WM_MOVE left the window alive. The
      // size type follows the minimised or maximised state.
      if (!(pos->flags & SWP_NOMOVE))
        SendMessage(WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(pos->x), static_cast<WORD>(pos->y)));
      if (!(pos->flags & SWP_NOSIZE) && IsWindow(self)) {
        const UINT type = c.iconic ? SIZE_MINIMIZED : c.zoomed ? SIZE_MAXIMIZED : SIZE_RESTORED;
        SendMessage(WM_SIZE, type, MAKELPARAM(static_cast<WORD>(pos->cx), static_cast<WORD>(pos->cy)));
      }
      return 0;
    }
    default: return 0;
  }
}

// Each On* default reruns DefWindowProc with the current message.
int CWnd::OnCreate(LPCREATESTRUCT) { return static_cast<int>(Default()); }
void CWnd::OnDestroy() { Default(); }
void CWnd::OnNcDestroy() {
  // Destroying the main window clears it from the application and posts quit with code 0.
  if (CWinApp* app = AfxGetApp(); app && app->m_pMainWnd == this) {
    app->m_pMainWnd = nullptr;
    PostQuitMessage(0);
  }
  Default();
}
void CWnd::OnPaint() { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return static_cast<BOOL>(Default()); }
void CWnd::OnNcPaint() { Default(); }
void CWnd::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS*) { Default(); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnGetMinMaxInfo(MINMAXINFO*) { Default(); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnActivate(UINT, CWnd*, BOOL) { Default(); }
void CWnd::OnWindowPosChanged(WINDOWPOS*) { Default(); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnClose() { Default(); }
void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) { return static_cast<BOOL>(Default()); }
void CWnd::OnMouseHover(UINT, CPoint) { Default(); }
void CWnd::OnMouseLeave() { Default(); }
void CWnd::OnCaptureChanged(CWnd*) { Default(); }
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return static_cast<BOOL>(Default()); }
LRESULT CWnd::OnNcHitTest(CPoint) { return Default(); }
void CWnd::OnNcLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnNcLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnEnable(BOOL) { Default(); }
void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT) { Default(); }
void CWnd::OnMeasureItem(int, LPMEASUREITEMSTRUCT mis) {
  LRESULT r = 0;
  // The control whose CtlID the item names measures itself first.
  if (mis && WindowSystem::CallChildNotify(GetDlgItem(static_cast<int>(mis->CtlID)), WM_MEASUREITEM, 0,
                                           reinterpret_cast<LPARAM>(mis), &r))
    return;
  Default();
}

HBRUSH CWnd::OnCtlColor(CDC*, CWnd* wnd, UINT) {
  // The control's own colours first (reflection), as CMenuEdit-style controls answer them.
  LRESULT r = 0;
  // Reflection needs a current message to forward; a window asking about itself is not reflected
  // to its own OnChildNotify.
  if (wnd && wnd != this && current_ &&
      WindowSystem::CallChildNotify(wnd, current_->message, current_->wParam, current_->lParam, &r))
    return reinterpret_cast<HBRUSH>(r);
  return reinterpret_cast<HBRUSH>(Default());
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  const auto ctl = reinterpret_cast<HWND>(lParam);
  LRESULT r = 0;
  // A command from a control (non-null lParam) goes first to that control's OnChildNotify.
  // Otherwise, or when the control declines, it goes to the handlers registered by id and code.
  if (ctl && ctl != m_hWnd && WindowSystem::CallChildNotify(FromHandle(ctl), WM_COMMAND, wParam, lParam, &r))
    return TRUE;
  return OnCmdMsg(LOWORD(wParam), HIWORD(wParam));
}

BOOL CWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  // The control that sent it answers first (reflection), as list views answer their clicks.
  const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
  // A notification this window sent itself is not reflected back to it.
  if (hdr && hdr->hwndFrom && hdr->hwndFrom != m_hWnd)
    return WindowSystem::CallChildNotify(FromHandle(hdr->hwndFrom), WM_NOTIFY, wParam, lParam, result);
  return FALSE;
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  switch (message) {
    case WM_DRAWITEM:
      DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
      if (result) *result = TRUE;
      return TRUE;
    case WM_MEASUREITEM:
      MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
      if (result) *result = TRUE;
      return TRUE;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORSTATIC: {
      // Indexed by the message's offset from WM_CTLCOLOREDIT.
      static constexpr UINT kinds[] = {CTLCOLOR_EDIT, CTLCOLOR_LISTBOX, CTLCOLOR_BTN, CTLCOLOR_DLG, 5, CTLCOLOR_STATIC};
      const auto& hooks = win::detail::GetPaintingHooks();
      CDC* dc = hooks.dcFromHandle && wParam ? hooks.dcFromHandle(reinterpret_cast<HDC>(wParam)) : nullptr;
      HBRUSH b = CtlColor(dc, kinds[message - WM_CTLCOLOREDIT]);
      // A null brush means the control keeps no colours of its own, so the parent's answer stands.
      if (!b) return FALSE;
      if (result) *result = reinterpret_cast<LRESULT>(b);
      return TRUE;
    }
    default: return FALSE;
  }
}
