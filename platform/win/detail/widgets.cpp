#include "platform/win/detail/widgets.h"

#include <QCloseEvent>
#include <QPaintEvent>
#include <QStyle>

#include "platform/win/detail/window_bridge.h"

namespace win::detail {
namespace {

void Prepare(QWidget* w) {
  w->setMouseTracking(true);  // moves without a button reach WM_MOUSEMOVE
  w->setAttribute(Qt::WA_Hover, false);
}

CWnd* BoundWnd(const QWidget* w) { return WndOf(w); }

}  // namespace

WndWidget::WndWidget(QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags) {
  Prepare(this);
  setAttribute(Qt::WA_OpaquePaintEvent);  // every paint covers the whole surface
  setAutoFillBackground(false);
}

void WndWidget::paintEvent(QPaintEvent* event) {
  if (CWnd* wnd = BoundWnd(this)) WindowSystem::Paint(wnd, this, event->region());
}

void WndWidget::closeEvent(QCloseEvent* event) {
  // The window system's close button: the window decides through WM_CLOSE.
  event->ignore();
  if (HWND h = HandleOf(this)) ::PostMessage(h, WM_CLOSE, 0, 0);
}

void WndWidget::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() != QEvent::WindowStateChange) return;
  CWnd* wnd = BoundWnd(this);
  if (!wnd) return;
  // Given back by the task bar: the window is restored as SW_RESTORE would. Iconified by the
  // window manager: minimised as SW_MINIMIZE would.
  if (!isMinimized() && wnd->IsIconic()) wnd->ShowWindow(SW_RESTORE);
  else if (isMinimized() && !wnd->IsIconic() && wnd->IsWindowVisible()) wnd->ShowWindow(SW_SHOWMINNOACTIVE);
}

void PrepareControl(QWidget* w) {
  Prepare(w);
  if (auto* line = qobject_cast<QLineEdit*>(w)) line->setFrame(false);
  if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) {
    area->viewport()->setMouseTracking(true);
    area->setFrameShape(QFrame::NoFrame);
  }
}

Qt::WindowFlags TopLevelFlags(bool owned, DWORD exStyle) {
  // Every top-level window is frameless: the layer does its own move, size and show states. An
  // owned one is a dialog to Qt, which then names its owner in WM_TRANSIENT_FOR at every show
  // (Qt clears it on a plain window): the window manager keeps it above its owner.
  Qt::WindowFlags flags = (owned ? Qt::Dialog : Qt::Window) | Qt::FramelessWindowHint;
  if (exStyle & WS_EX_TOOLWINDOW) flags |= Qt::Tool;
  if (exStyle & WS_EX_TOPMOST) flags |= Qt::WindowStaysOnTopHint;
  return flags;
}

ListBoxWidget::ListBoxWidget(QWidget* parent, Qt::WindowFlags flags)
    : ControlWidget(parent, flags), rows_(new ListBoxModel(this)) {
  setUniformItemSizes(true);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setModel(rows_);
}

QWidget* MakeWidget(CWnd::WidgetKind kind, QWidget* parent, bool child, DWORD exStyle) {
  Qt::WindowFlags flags;
  if (!child) flags = TopLevelFlags(parent != nullptr, exStyle);
  switch (kind) {
    case CWnd::WidgetKind::kLineEdit: return new LineEditWidget(parent, flags);
    case CWnd::WidgetKind::kTextEdit: return new TextEditWidget(parent, flags);
    case CWnd::WidgetKind::kListBox: return new ListBoxWidget(parent, flags);
    case CWnd::WidgetKind::kPlain: break;
  }
  return new WndWidget(parent, flags);
}

void ApplyControlColors(QWidget* widget, UINT ctlColorMsg) {
  CWnd* wnd = BoundWnd(widget);
  if (!wnd) return;
  const WindowSystem::Colors colors = WindowSystem::ControlColors(wnd, ctlColorMsg);
  QPalette pal = widget->palette();
  const QPalette def = widget->style()->standardPalette();
  pal.setColor(QPalette::Text, colors.hasText ? colors.text : def.color(QPalette::Text));
  pal.setColor(QPalette::Base, colors.hasBack ? colors.back : def.color(QPalette::Base));
  if (pal != widget->palette()) widget->setPalette(pal);
  const QFont font = FontOfWindow(*wnd->Core(), widget->font());
  if (font != widget->font()) widget->setFont(font);
}

QFont FontOfWindow(const WindowCore& core, const QFont& fallback) {
  QFont f = fallback;
  const auto& hooks = GetPaintingHooks();
  if (core.font && hooks.fontOf && hooks.fontOf(core.font, &f)) return f;
  return fallback;
}

}  // namespace win::detail
