#include "platform/win/detail/window_bridge.h"

#include <unordered_map>

#include "platform/win/message_core.h"

namespace win::detail {
namespace {
// GUI thread only, like the widgets themselves.
std::unordered_map<HWND, QWidget*>& Widgets() {
  static std::unordered_map<HWND, QWidget*> map;
  return map;
}
std::unordered_map<HWND, PaintTarget>& Targets() {
  static std::unordered_map<HWND, PaintTarget> map;
  return map;
}
}  // namespace

void BindWidget(HWND hwnd, QWidget* widget) { Widgets()[hwnd] = widget; }
void UnbindWidget(HWND hwnd) {
  Widgets().erase(hwnd);
  Targets().erase(hwnd);
}
QWidget* WidgetOf(HWND hwnd) {
  auto it = Widgets().find(hwnd);
  return it == Widgets().end() ? nullptr : it->second;
}
HWND HandleOf(const QWidget* widget) {
  for (const auto& [h, w] : Widgets())
    if (w == widget) return h;
  return nullptr;
}

void SetPaintTarget(HWND hwnd, const PaintTarget& target) { Targets()[hwnd] = target; }
void ClearPaintTarget(HWND hwnd) { Targets().erase(hwnd); }
PaintTarget CurrentPaintTarget(HWND hwnd) {
  auto it = Targets().find(hwnd);
  return it == Targets().end() ? PaintTarget{} : it->second;
}

}  // namespace win::detail
