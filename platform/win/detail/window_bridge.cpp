/*
 * Keeps per-window state for the window layer in static maps keyed by HWND: the bound widget, the
 * paint target of a paint in progress, a retained drawing surface and the window's region, plus
 * one set of painting hooks. BindWidget also tags the widget with its handle as a property, so
 * HandleOf answers from the widget alone, and UnbindWidget drops the window from every map. What
 * lies beneath a paint target is filled lazily: SetPaintTarget records a pending region and a fill
 * function, and PrepareTarget runs the fill at most once per target on whatever is still pending.
 */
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
struct TargetEntry {
  PaintTarget target;
  QRegion pending;
  BeneathFill prepare;
};
std::unordered_map<HWND, TargetEntry>& Targets() {
  static std::unordered_map<HWND, TargetEntry> map;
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
  // A null widget is still stored, so WidgetOf returns null for it, but nothing gets tagged.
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

void SetPaintTarget(HWND hwnd, const PaintTarget& target, QRegion pending, BeneathFill prepare) {
  TargetEntry& e = Targets()[hwnd];
  e.target = target;
  // A pending region is kept only together with a fill; without one nothing could fill it, so
  // PaintTargetPending reports false.
  e.pending = prepare ? std::move(pending) : QRegion();
  e.prepare = std::move(prepare);
}
void ClearPaintTarget(HWND hwnd) {
  // The entry stays for the window's next paint (it goes when the widget is unbound).
  if (auto it = Targets().find(hwnd); it != Targets().end()) it->second = TargetEntry{};
}
PaintTarget UnpreparedPaintTarget(HWND hwnd) {
  auto it = Targets().find(hwnd);
  return it == Targets().end() ? PaintTarget{} : it->second.target;
}
bool PaintTargetPending(HWND hwnd) {
  auto it = Targets().find(hwnd);
  return it != Targets().end() && !it->second.pending.isEmpty();
}
void PrepareTarget(HWND hwnd, const QRegion& overwritten) {
  auto it = Targets().find(hwnd);
  if (it == Targets().end() || it->second.pending.isEmpty()) return;
  // Taken out first: preparing reads the parent's surface, which may prepare the parent's target
  // (and so touch this map).
  QRegion area = std::move(it->second.pending) - overwritten;
  // Cleared and the fill copied before the call, so a nested PrepareTarget of this window finds
  // nothing pending and the fill runs at most once.
  it->second.pending = QRegion();
  const BeneathFill prepare = it->second.prepare;
  // Example: pending (0,0,100,50) and overwritten (0,0,100,40) leave the fill only the 100×10
  // strip below; a fully overwritten pending region calls nothing.
  if (!area.isEmpty() && prepare) prepare(area);
}
PaintTarget CurrentPaintTarget(HWND hwnd) {
  PrepareTarget(hwnd);
  return UnpreparedPaintTarget(hwnd);
}

QImage* RetainedSurface(HWND hwnd) {
  QWidget* w = WidgetOf(hwnd);
  if (!w) return nullptr;
  // At least 1×1, so a widget of zero size still gets a non-null image.
  const QSize size = w->size().expandedTo(QSize(1, 1));
  QImage& img = Retained()[hwnd];
  // Reallocated only when the size changes: drawings stay across calls at one size, and a resize
  // discards them and starts opaque white.
  if (img.size() != size) {
    img = QImage(size, QImage::Format_ARGB32_Premultiplied);
    img.fill(0xFFFFFFFF);
  }
  return &img;
}

void SetWindowRegion(HWND hwnd, std::optional<QRegion> region) {
  QWidget* w = WidgetOf(hwnd);
  if (region) {
    // Kept even with no bound widget, so WindowRegion still reports it; the mask is applied only
    // where a widget exists.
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
