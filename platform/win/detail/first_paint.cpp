// Top-level windows come on the screen with their first paint. Qt maps a window and paints it when
// the server's exposure comes back; until then the server shows what was under it (black on a bare
// X server, the desktop elsewhere). The window's own paint is given to the server as its background
// just before it is mapped, so the server draws it at once; the first exposure takes it away again
// (later exposures are Qt's to paint, as before).
#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QSet>
#include <QWidget>
#include <QWindow>

#include "platform/win/detail/window_bridge.h"
#include "platform/win/detail/window_core.h"
#include "platform/win/detail/x11.h"

namespace win::detail {
namespace {

class FirstPaintFilter : public QObject {
 public:
  bool eventFilter(QObject* obj, QEvent* ev) override {
    if (ev->type() == QEvent::Show) {
      auto* w = qobject_cast<QWidget*>(obj);
      // The show event comes before the window is mapped.
      if (w && w->isWindow() && HandleOf(w) && w->internalWinId() && !w->isMinimized() && x11::Available())
        Prepare(w);
    } else if (ev->type() == QEvent::Expose) {
      auto* window = qobject_cast<QWindow*>(obj);
      if (window && waiting_.remove(window)) {
        window->removeEventFilter(this);
        if (window->handle()) x11::SetBackground(window->winId(), QImage());
      }
    }
    return false;
  }

 private:
  void Prepare(QWidget* w) {
    QWindow* window = w->windowHandle();
    if (!window || waiting_.contains(window)) return;
    const QImage picture = w->grab().toImage();
    if (picture.isNull()) return;
    x11::SetBackground(w->internalWinId(), picture);
    waiting_.insert(window);
    window->installEventFilter(this);
    QObject::connect(window, &QObject::destroyed, this, [this, window] { waiting_.remove(window); });
  }

  QSet<QWindow*> waiting_;
};

}  // namespace

void InstallFirstPaint() {
  static FirstPaintFilter* filter = nullptr;
  if (filter || !qApp) return;
  filter = new FirstPaintFilter;
  filter->setParent(qApp);
  qApp->installEventFilter(filter);
}

}  // namespace win::detail
