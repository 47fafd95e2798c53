/*
 * Keeps one table of dialog templates for the whole process, keyed by id, and turns a template
 * into a window and its controls. CreateFromTemplate converts dialog units to pixels, creates the
 * dialog hidden as a child or as a centred pop-up, then creates each item's control object and
 * stores it in the window core. The tab-stop helpers take the order of the Qt widget's children as
 * the tab order.
 */
#include "platform/win/dialog_template.h"

#include <QWidget>

#include <algorithm>
#include <map>

#include "platform/win/controls/button.h"
#include "platform/win/controls/edit.h"
#include "platform/win/controls/list_box.h"
#include "platform/win/controls/progress.h"
#include "platform/win/controls/static.h"
#include "platform/win/detail/window_bridge.h"
#include "platform/win/detail/window_core.h"
#include "platform/win/screen.h"

namespace win {
namespace {
std::map<UINT, DialogTemplate>& Templates() {
  // As a function-local static, the table is built on its first use, even when a template is
  // registered during static initialisation.
  static std::map<UINT, DialogTemplate> table;
  return table;
}
std::string Upper(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), ::toupper);
  return s;
}
}  // namespace

// Registering an id again replaces the template that was there.
void RegisterDialogTemplate(UINT id, DialogTemplate tmpl) { Templates()[id] = std::move(tmpl); }

const DialogTemplate* FindDialogTemplate(UINT id) {
  auto it = Templates().find(id);
  return it == Templates().end() ? nullptr : &it->second;
}

RECT DialogUnitsToPixels(const RECT& u) {
  // Integer scaling that truncates: 134 by 62 units gives 134*6/4 = 201 and 62*13/8 = 100 pixels.
  auto x = [](int v) { return v * 6 / 4; };
  auto y = [](int v) { return v * 13 / 8; };
  return RECT{x(u.left), y(u.top), x(u.right), y(u.bottom)};
}

namespace detail {

std::unique_ptr<CWnd> MakeControl(const std::string& className) {
  // Class names match without regard to case; an unknown name gives a plain CWnd.
  const std::string c = Upper(className);
  if (c == "BUTTON") return std::make_unique<CButton>();
  if (c == "EDIT") return std::make_unique<CEdit>();
  if (c == "STATIC") return std::make_unique<CStatic>();
  if (c == "LISTBOX") return std::make_unique<CListBox>();
  if (c == "MSCTLS_PROGRESS32") return std::make_unique<CProgressCtrl>();
  return std::make_unique<CWnd>();
}

BOOL CreateFromTemplate(CWnd& wnd, UINT id, CWnd* parent, bool child, void* createParams, const RECT* placement,
                        DWORD extraStyle) {
  // Used for an unregistered id: 134 by 62 units, which is 201 by 100 pixels.
  static const DialogTemplate kEmpty{RECT{0, 0, 134, 62}, WS_POPUP, 0, "", {}};
  const DialogTemplate* t = FindDialogTemplate(id);
  if (!t) t = &kEmpty;
  const RECT px = DialogUnitsToPixels(t->rect);
  const int w = px.right - px.left, h = px.bottom - px.top;
  // The window is created hidden; a visible template is noted in the core's style at the end, for
  // the caller to show.
  DWORD style = t->style & ~WS_VISIBLE;
  RECT r{};
  if (child) {
    style = (style & ~WS_POPUP) | WS_CHILD;
    r = RECT{px.left, px.top, px.right, px.bottom};
  } else {
    style = (style & ~WS_CHILD) | WS_POPUP;
    RECT area = GetWorkArea();
    if (parent && parent->IsWindowVisible() && !parent->IsIconic()) parent->GetWindowRect(&area);
    // Centred on the owner's window rectangle, or on the work area when the owner is hidden or
    // minimised. For example, an area from 0 to 1920 and a width of 201 give x = 859.
    const int x = area.left + (area.right - area.left - w) / 2, y = area.top + (area.bottom - area.top - h) / 2;
    r = RECT{x, y, x + w, y + h};
  }
  // An explicit placement overrides both the child and the centred rectangle.
  if (placement) r = *placement;
  style |= extraStyle & ~WS_VISIBLE;
  if (!wnd.CreateEx(t->exStyle, "#32770", t->caption.c_str(), style, r, parent, 0, createParams)) return FALSE;
  WindowCore* core = wnd.Core();
  for (const DialogItemTemplate& item : t->items) {
    std::unique_ptr<CWnd> ctl = MakeControl(item.className);
    const RECT ir = DialogUnitsToPixels(item.rect);
    if (ctl->CreateEx(item.exStyle, item.className.c_str(), item.text.c_str(), item.style | WS_CHILD, ir, &wnd,
                      static_cast<UINT>(item.id)))
      core->templateChildren.push_back(std::move(ctl));
  }
  if ((t->style | extraStyle) & WS_VISIBLE) core->style |= WS_VISIBLE;  // shown by the caller after WM_INITDIALOG
  return TRUE;
}

namespace {
// Keeps the children that are WS_CHILD, WS_TABSTOP, visible and enabled, in the order of the
// widget's children.
std::vector<CWnd*> TabStops(CWnd& dialog) {
  std::vector<CWnd*> out;
  QWidget* w = dialog.Core()->widget;
  if (!w) return out;
  for (QObject* o : w->children()) {
    auto* cw = qobject_cast<QWidget*>(o);
    CWnd* c = cw ? WndOf(cw) : nullptr;
    if (c && (c->GetStyle() & WS_CHILD) && (c->GetStyle() & WS_TABSTOP) && (c->GetStyle() & WS_VISIBLE) &&
        c->IsWindowEnabled())
      out.push_back(c);
  }
  return out;
}
}  // namespace

CWnd* FirstTabStop(CWnd& dialog) {
  auto stops = TabStops(dialog);
  return stops.empty() ? nullptr : stops.front();
}

CWnd* NextTabStop(CWnd& dialog, CWnd* from, bool backwards) {
  auto stops = TabStops(dialog);
  if (stops.empty()) return nullptr;
  auto it = std::find(stops.begin(), stops.end(), from);
  // A starting window that is not a tab stop, such as a null focus, gives the first stop, or the
  // last when going backwards.
  if (it == stops.end()) return backwards ? stops.back() : stops.front();
  const auto n = static_cast<long>(stops.size());
  // Wraps around: with 4 stops, going backwards from index 0 gives (0+3)%4 = 3, and going forward
  // from index 3 gives 0.
  long i = (it - stops.begin() + (backwards ? n - 1 : 1)) % n;
  return stops[static_cast<size_t>(i)];
}

}  // namespace detail
}  // namespace win
