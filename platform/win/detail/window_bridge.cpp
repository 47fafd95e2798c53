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
std::unordered_map<HWND, QImage>& Retained() {
  static std::unordered_map<HWND, QImage> map;
  return map;
}
std::unordered_map<HWND, QRegion>& Regions() {
  static std::unordered_map<HWND, QRegion> map;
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
  Retained().erase(hwnd);
  Regions().erase(hwnd);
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
void ClearPaintTarget(HWND hwnd) {
  // The entry stays for the window's next paint (it goes when the widget is unbound).
  if (auto it = Targets().find(hwnd); it != Targets().end()) it->second = PaintTarget{};
}
PaintTarget CurrentPaintTarget(HWND hwnd) {
  auto it = Targets().find(hwnd);
  return it == Targets().end() ? PaintTarget{} : it->second;
}

QImage* RetainedSurface(HWND hwnd) {
  QWidget* w = WidgetOf(hwnd);
  if (!w) return nullptr;
  const QSize size = w->size().expandedTo(QSize(1, 1));
  QImage& img = Retained()[hwnd];
  if (img.size() != size) {
    img = QImage(size, QImage::Format_ARGB32_Premultiplied);
    img.fill(0xFFFFFFFF);
  }
  return &img;
}

void SetWindowRegion(HWND hwnd, std::optional<QRegion> region) {
  QWidget* w = WidgetOf(hwnd);
  if (region) {
    Regions()[hwnd] = *region;
    if (w) w->setMask(*region);
  } else {
    Regions().erase(hwnd);
    if (w) w->clearMask();
  }
}

std::optional<QRegion> WindowRegion(HWND hwnd) {
  auto it = Regions().find(hwnd);
  if (it == Regions().end()) return std::nullopt;
  return it->second;
}

}  // namespace win::detail
