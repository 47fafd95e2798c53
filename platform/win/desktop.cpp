#include "platform/win/desktop.h"

#include <QApplication>
#include <QPointer>
#include <QRegion>
#include <QWidget>
#include <QWindow>

#include <unistd.h>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "platform/sys/codepage.h"
#include "platform/win/detail/window_bridge.h"
#include "platform/win/detail/window_core.h"
#include "platform/win/detail/x11.h"
#include "platform/win/screen.h"

namespace {

using win::detail::CoreOf;

// A window of another program: a handle with its title and class, nothing behind it.
class ForeignWnd : public CWnd {
 public:
  explicit ForeignWnd(unsigned long id) : id_(id) {
    m_hWnd = win::RegisterWindowHandle(*this);
    Core()->hwnd = m_hWnd;
    Core()->style = WS_POPUP;
  }
  ~ForeignWnd() override {
    win::UnregisterWindowHandle(m_hWnd);
    m_hWnd = nullptr;
  }
  void Describe(const win::detail::x11::ClientWindow& w) {
    Core()->text = sys::Utf8ToGbk(w.title);
    Core()->className = w.className;
    if (w.viewable) Core()->style |= WS_VISIBLE;
    else Core()->style &= ~WS_VISIBLE;
    if (w.maximisable) Core()->style |= WS_MAXIMIZEBOX;
    else Core()->style &= ~WS_MAXIMIZEBOX;
  }
  LRESULT OnMessage(UINT msg, WPARAM w, LPARAM l) override {
    // Text questions are answered from what the X server said; nothing else reaches the program.
    if (msg == WM_GETTEXT || msg == WM_GETTEXTLENGTH) return CWnd::DefWindowProc(msg, w, l);
    return 0;
  }
  unsigned long id() const { return id_; }

 private:
  unsigned long id_;
};

std::map<unsigned long, std::unique_ptr<ForeignWnd>>& Foreign() {
  static std::map<unsigned long, std::unique_ptr<ForeignWnd>> windows;
  return windows;
}

ForeignWnd* ForeignOf(const win::detail::x11::ClientWindow& w) {
  auto& slot = Foreign()[w.id];
  if (!slot) slot = std::make_unique<ForeignWnd>(w.id);
  slot->Describe(w);
  return slot.get();
}

HWND OursOnNative(unsigned long id) {
  for (QWidget* w : QApplication::allWidgets())
    if (w->internalWinId() == static_cast<WId>(id))
      for (QWidget* v = w; v; v = v->parentWidget())
        if (HWND h = win::detail::HandleOf(v)) return h;
  return nullptr;
}

}  // namespace

namespace win {

std::vector<TopLevelWindow> TopLevelWindows() {
  std::vector<TopLevelWindow> out;
  if (!qApp) return out;
  auto ours = [](HWND h, unsigned long native) {
    TopLevelWindow t;
    t.hwnd = h;
    t.nativeId = native;
    t.ours = true;
    t.pid = static_cast<int>(::getpid());
    if (detail::WindowCore* c = CoreOf(h)) {
      t.title = c->text;
      t.className = c->className;
      t.visible = (c->style & WS_VISIBLE) && !c->iconic;
    }
    ::GetWindowRect(h, &t.rect);
    return t;
  };
  std::vector<HWND> listed;
  if (detail::x11::Available()) {
    for (const auto& w : detail::x11::ClientWindows()) {
      if (HWND h = OursOnNative(w.id)) {
        listed.push_back(h);
        out.push_back(ours(h, w.id));
        continue;
      }
      TopLevelWindow t;
      t.hwnd = ForeignOf(w)->m_hWnd;
      t.nativeId = w.id;
      t.visible = w.viewable;
      t.title = sys::Utf8ToGbk(w.title);
      t.className = w.className;
      t.pid = detail::x11::ProcessOfWindow(w.id);
      t.maximisable = w.maximisable;
      t.rect = RECT{w.rect.left(), w.rect.top(), w.rect.left() + w.rect.width(), w.rect.top() + w.rect.height()};
      out.push_back(std::move(t));
    }
  }
  // Ours that the display does not list (hidden, or no display): after the listed ones.
  const auto tops = QApplication::topLevelWidgets();
  for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
    HWND h = detail::HandleOf(*it);
    detail::WindowCore* c = CoreOf(h);
    if (!c || (c->style & WS_CHILD) || std::find(listed.begin(), listed.end(), h) != listed.end()) continue;
    out.push_back(ours(h, static_cast<unsigned long>((*it)->internalWinId())));
  }
  return out;
}

unsigned long NativeWindowId(HWND hwnd) {
  detail::WindowCore* c = CoreOf(hwnd);
  if (!c || !c->widget || !detail::x11::Available()) return 0;
  // Only this window gets a native one. Qt would make every ancestor native too, and a frame whose
  // client area is a native child no longer shows its own bars beside a composited web view.
  win::detail::MarkLoneNative(c->widget);
  const auto id = static_cast<unsigned long>(c->widget->winId());
  win::detail::PlaceLoneNatives(c->widget);
  return id;
}

HWND HandleOfNativeWindow(unsigned long id) {
  if (!id || !qApp) return nullptr;
  if (HWND h = OursOnNative(id)) return h;
  const detail::x11::ClientWindow w = detail::x11::Describe(id);
  return w.id ? ForeignOf(w)->m_hWnd : nullptr;
}

bool IsForeignWindow(HWND hwnd) {
  for (const auto& [id, w] : Foreign())
    if (w->m_hWnd == hwnd) return true;
  return false;
}

namespace {
ForeignWnd* ForeignByHandle(HWND hwnd) {
  if (!hwnd) return nullptr;
  for (const auto& [id, w] : Foreign())
    if (w->m_hWnd == hwnd) return w.get();
  return nullptr;
}
}  // namespace

int ProcessOfWindow(HWND hwnd) {
  if (ForeignWnd* f = ForeignByHandle(hwnd)) return detail::x11::ProcessOfWindow(f->id());
  return CoreOf(hwnd) ? static_cast<int>(::getpid()) : 0;
}

bool ForeignWindowExists(HWND hwnd) {
  ForeignWnd* f = ForeignByHandle(hwnd);
  return f && detail::x11::Describe(f->id()).id != 0;
}

bool CanEmbedForeignWindows() { return qApp && detail::x11::Available(); }

bool EmbedForeignWindow(HWND foreign, HWND host) {
  ForeignWnd* f = ForeignByHandle(foreign);
  if (!f || !CanEmbedForeignWindows()) return false;
  const unsigned long native = NativeWindowId(host);
  if (!native) return false;
  RECT client{};
  ::GetClientRect(host, &client);
  return detail::x11::Embed(f->id(), native, client.right - client.left, client.bottom - client.top);
}

void MoveEmbeddedWindow(HWND foreign, int x, int y, int width, int height) {
  if (ForeignWnd* f = ForeignByHandle(foreign)) detail::x11::MoveResize(f->id(), x, y, width, height);
}

void RaiseEmbeddedWindow(HWND foreign) {
  if (ForeignWnd* f = ForeignByHandle(foreign)) detail::x11::Raise(f->id());
}

void FocusEmbeddedWindow(HWND foreign) {
  if (ForeignWnd* f = ForeignByHandle(foreign)) detail::x11::Focus(f->id());
}

void ReleaseEmbeddedWindow(HWND foreign, bool show) {
  ForeignWnd* f = ForeignByHandle(foreign);
  if (!f) return;
  // Back where it was seen on the screen.
  const detail::x11::ClientWindow w = detail::x11::Describe(f->id());
  detail::x11::Release(f->id(), w.id ? w.rect.topLeft() : QPoint(0, 0), show);
}

void ShowForeignWindow(HWND foreign) {
  if (ForeignWnd* f = ForeignByHandle(foreign)) detail::x11::Map(f->id());
}

unsigned long ForeignNativeId(HWND foreign) {
  ForeignWnd* f = ForeignByHandle(foreign);
  return f ? f->id() : 0;
}

}  // namespace win

BOOL EnumWindows(WNDENUMPROC proc, LPARAM lParam) {
  if (!proc) return FALSE;
  for (const auto& t : win::TopLevelWindows())
    if (IsWindow(t.hwnd) && !proc(t.hwnd, lParam)) return FALSE;
  return TRUE;
}

namespace win::detail {

namespace {
struct LoneNative {
  QPointer<QWidget> widget;
  QRegion shape;  // the shape last given to its native window (none: all of it)
};
std::vector<LoneNative>& LoneNatives() {
  static std::vector<LoneNative> list;
  return list;
}

// What of the window the frame lets be seen, in its own coordinates: inside each ancestor and not
// under a sibling of it stacked above, as the plain windows around it are painted. A native window
// is drawn by the server above every plain window of its top-level window.
QRegion VisiblePart(QWidget* w) {
  QRegion part(w->rect());
  for (QWidget* level = w; !level->isWindow() && level->parentWidget(); level = level->parentWidget()) {
    QWidget* parent = level->parentWidget();
    const QPoint origin = w->mapTo(parent, QPoint(0, 0));
    part &= parent->rect().translated(-origin);
    const QObjectList& kids = parent->children();
    for (qsizetype i = kids.indexOf(level) + 1; i < kids.size(); ++i) {
      auto* sibling = qobject_cast<QWidget*>(kids[i]);
      if (sibling && !sibling->isWindow() && !sibling->isHidden()) part -= sibling->geometry().translated(-origin);
    }
  }
  return part;
}

// A change of `changed` that may move or cover `w`: itself, an ancestor, or a sibling of either.
bool Touches(QWidget* changed, QWidget* w) {
  if (changed == w || changed->isAncestorOf(w)) return true;
  QWidget* parent = changed->isWindow() ? nullptr : changed->parentWidget();
  return parent && parent->isAncestorOf(w);
}
}  // namespace

void MarkLoneNative(QWidget* w) {
  if (w->testAttribute(Qt::WA_DontCreateNativeAncestors)) return;
  w->setAttribute(Qt::WA_DontCreateNativeAncestors);
  auto& list = LoneNatives();
  list.erase(std::remove_if(list.begin(), list.end(), [](const LoneNative& n) { return !n.widget; }), list.end());
  list.push_back(LoneNative{w, {}});
}

void PlaceLoneNatives(QWidget* changed) {
  if (!changed) return;
  // A copy: placing a window sends events, and a handler may make another window native.
  const std::vector<LoneNative> list = LoneNatives();
  for (const LoneNative& n : list) {
    QWidget* w = n.widget;
    if (!w || !Touches(changed, w)) continue;
    QWindow* window = w->windowHandle();
    QWidget* native = w->nativeParentWidget();
    if (!window || !native) continue;
    const QRect place(w->mapTo(native, QPoint(0, 0)), w->size());
    if (window->geometry() != place) window->setGeometry(place);
    // Clipped as the plain windows around it are: the parts under a bar stacked above an ancestor
    // (the tab bar under a module moved two pixels into it) or outside an ancestor stay theirs.
    QRegion part = VisiblePart(w);
    if (part == QRegion(w->rect())) part = QRegion();
    else if (part.isEmpty()) part = QRegion(-1, -1, 1, 1);  // all covered: an empty shape would be none
    if (part == n.shape) continue;
    window->setMask(part);
    for (LoneNative& kept : LoneNatives())
      if (kept.widget == w) kept.shape = part;
  }
}

}  // namespace win::detail
