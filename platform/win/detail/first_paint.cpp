// Top-level windows come on the screen with their first paint. Qt maps a window and paints it when
// the server's exposure comes back; until then the server shows what was under it (black on a bare
// X server, the desktop elsewhere). The window is painted once just before it is mapped, as
// UpdateWindow would right after ShowWindow, and the picture is given to the server as the
// window's background, so the server draws it at once; the first exposure takes it away again
// (later exposures are Qt's to paint, as before). That paint stands for the exposure's: each
// window it painted keeps what it drew as validated, so the exposure shows the kept surfaces
// instead of painting everything a second time (an invalidation in between still repaints).
#include <QApplication>
#include <QEvent>
#include <QPaintEvent>
#include <QPointer>
#include <QSet>
#include <QWidget>
#include <QWindow>

#include <utility>
#include <vector>

#include "platform/win/detail/app_filter.h"
#include "platform/win/detail/window_bridge.h"
#include "platform/win/detail/window_core.h"
#include "platform/win/detail/x11.h"

namespace win::detail {
namespace {

class FirstPaintFilter : public AppEventFilter {
 protected:
  bool Filter(QObject* obj, QEvent* ev) override {
    switch (ev->type()) {
      case QEvent::Show: {
        auto* w = qobject_cast<QWidget*>(obj);
        // The show event comes before the window is mapped.
        if (w && w->isWindow() && HandleOf(w) && w->internalWinId() && !w->isMinimized() && x11::Available())
          Prepare(w);
        break;
      }
      case QEvent::Paint:
        if (grabbing_ && obj->isWidgetType())
          if (HWND h = HandleOf(static_cast<QWidget*>(obj)))
            painted_.emplace_back(h, static_cast<QPaintEvent*>(ev)->region());
        break;
      case QEvent::Expose: {
        auto* window = qobject_cast<QWindow*>(obj);
        if (window && waiting_.remove(window) && window->handle()) x11::SetBackground(window->winId(), QImage());
        break;
      }
      default: break;
    }
    return false;
  }

 private:
  void Prepare(QWidget* w) {
    QWindow* window = w->windowHandle();
    if (!window || waiting_.contains(window) || grabbing_) return;
    painted_.clear();
    grabbing_ = true;
    const QImage picture = w->grab().toImage();
    grabbing_ = false;
    // What each window drew is its kept surface now (the paint may have destroyed some).
    for (const auto& [hwnd, region] : painted_)
      if (WindowCore* c = CoreOf(hwnd); c && c->widget && c->backing.size() == c->widget->size()) c->validated = region;
    painted_.clear();
    if (picture.isNull() || !HandleOf(w)) return;
    x11::SetBackground(w->internalWinId(), picture);
    waiting_.insert(window);
    if (!watched_.contains(window)) {
      watched_.insert(window);
      QObject::connect(window, &QObject::destroyed, this, [this, window] {
        waiting_.remove(window);
        watched_.remove(window);
      });
    }
  }

  QSet<QWindow*> waiting_;  // shown with their picture as background, not yet exposed
  QSet<QWindow*> watched_;
  bool grabbing_ = false;
  std::vector<std::pair<HWND, QRegion>> painted_;
};

}  // namespace

void InstallFirstPaint() {
  static FirstPaintFilter* filter = nullptr;
  if (filter || !qApp) return;
  filter = new FirstPaintFilter;
  InstallAppFilter(filter);
}

}  // namespace win::detail
