#include "platform/win/detail/window_bridge.h"

#include <QVariant>
#include <QWidget>

#include <unordered_map>

#include "platform/win/message_core.h"

namespace win::detail {
namespace {
// GUI thread only, like the widgets themselves.
std::unordered_map<HWND, QWidget*>& Widgets() {
  static std::unordered_map<HWND, QWidget*> map;
  return map;
}
constexpr char kHandleProperty[] = "vq_hwnd";
PaintingHooks& Hooks() {
  static PaintingHooks hooks;
  return hooks;
}
std::unordered_map<HWND, PaintTarget>& Targets() {
  static std::unordered_map<HWND, PaintTarget> map;
  return map;
}
}  // namespace

void BindWidget(HWND hwnd, QWidget* widget) {
  Widgets()[hwnd] = widget;
  if (widget) widget->setProperty(kHandleProperty, QVariant::fromValue<quintptr>(reinterpret_cast<quintptr>(hwnd)));
}
void UnbindWidget(HWND hwnd) {
  auto it = Widgets().find(hwnd);
  if (it != Widgets().end() && it->second) it->second->setProperty(kHandleProperty, QVariant());
  Widgets().erase(hwnd);
  Targets().erase(hwnd);
}
QWidget* WidgetOf(HWND hwnd) {
  auto it = Widgets().find(hwnd);
  return it == Widgets().end() ? nullptr : it->second;
}
HWND HandleOf(const QWidget* widget) {
  if (!widget) return nullptr;
  const QVariant v = widget->property(kHandleProperty);
  return v.isValid() ? reinterpret_cast<HWND>(v.value<quintptr>()) : nullptr;
}

void SetPaintingHooks(const PaintingHooks& hooks) { Hooks() = hooks; }
const PaintingHooks& GetPaintingHooks() { return Hooks(); }

void SetPaintTarget(HWND hwnd, const PaintTarget& target) { Targets()[hwnd] = target; }
void ClearPaintTarget(HWND hwnd) { Targets().erase(hwnd); }
PaintTarget CurrentPaintTarget(HWND hwnd) {
  auto it = Targets().find(hwnd);
  return it == Targets().end() ? PaintTarget{} : it->second;
}

}  // namespace win::detail
