#include "platform/win/detail/own_window.h"

#include <QEvent>
#include <QPlatformSurfaceEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include "platform/win/desktop.h"
#include "platform/win/detail/window_bridge.h"

namespace {

// Keeps the own window inside its host: the host's native window is destroyed and made anew when
// the host turns from a child into a pop-up (or back), and the own window must not go with it.
class OwnWindowKeeper : public QObject {
 public:
  OwnWindowKeeper(QWidget* host, QWidget* own) : QObject(own), host_(host), own_(own) {
    host->installEventFilter(this);
    own->installEventFilter(this);
    Attach();
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!own_ || !host_) return false;
    // Qt makes the own window's native window anew for its first GL child, as a top-level one.
    if (watched == own_ && event->type() == QEvent::WinIdChange) {
      PutInHost();
      return false;
    }
    if (watched == host_) {
      switch (event->type()) {
        case QEvent::Resize: own_->resize(host_->size()); break;
        case QEvent::WinIdChange: Attach(); break;
        case QEvent::EnabledChange: own_->setEnabled(host_->isEnabled()); break;
        default: break;
      }
    } else if (watched == hostWindow_ && event->type() == QEvent::PlatformSurface &&
               static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType() ==
                   QPlatformSurfaceEvent::SurfaceAboutToBeDestroyed) {
      Detach();
    }
    return false;
  }

 private:
  void Attach() {
    QWindow* parent = host_->windowHandle();
    if (!parent || parent == hostWindow_) return;
    if (hostWindow_) hostWindow_->removeEventFilter(this);
    hostWindow_ = parent;
    parent->installEventFilter(this);
    own_->winId();
    PutInHost();
    own_->setEnabled(host_->isEnabled());
    own_->show();
  }

  void PutInHost() {
    QWindow* window = own_->windowHandle();
    if (!window || !hostWindow_ || placing_) return;
    placing_ = true;
    if (window->parent() == hostWindow_) window->setParent(nullptr);  // the native window is a new one
    window->setParent(hostWindow_);
    own_->setGeometry(0, 0, host_->width(), host_->height());
    window->setPosition(0, 0);
    placing_ = false;
  }

  // Out of the window about to go, before it takes the own window's native window with it.
  void Detach() {
    if (hostWindow_) hostWindow_->removeEventFilter(this);
    hostWindow_ = nullptr;
    own_->hide();
    if (own_->windowHandle()) own_->windowHandle()->setParent(nullptr);
  }

  QPointer<QWidget> host_;
  QPointer<QWidget> own_;
  QPointer<QWindow> hostWindow_;
  bool placing_ = false;
};

}  // namespace

namespace win::detail {

QWidget* NewOwnWindow(HWND hwnd) {
  QWidget* host = WidgetOf(hwnd);
  if (!host) return nullptr;
  if (!win::NativeWindowId(hwnd) || !host->windowHandle()) {
    auto* plain = new QWidget(host);
    plain->setGeometry(host->rect());
    plain->show();
    return plain;
  }
  auto* own = new QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint);
  own->setObjectName(QStringLiteral("vq-own-window"));
  own->setAttribute(Qt::WA_ShowWithoutActivating);
  own->setAttribute(Qt::WA_QuitOnClose, false);
  own->setProperty("vqHost", QVariant::fromValue(static_cast<QObject*>(host)));
  new OwnWindowKeeper(host, own);
  return own;
}

}  // namespace win::detail
