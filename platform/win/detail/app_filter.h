// The base of the layer's application-level event filters. Such a filter sees every event of the
// GUI thread before its receiver does, also the messages other threads post, and those come
// through Qt's queue, a hand-over the race detector does not see: the filter takes each event over
// from its poster (sys::TakeOver) before it looks at it, here, once for every filter.
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include "platform/sys/thread_handoff.h"

namespace win::detail {

class AppEventFilter : public QObject {
 public:
  bool eventFilter(QObject* obj, QEvent* ev) final {
    sys::TakeOver(ev);
    return Filter(obj, ev);
  }

 protected:
  // The filter's own look at the event; true takes it, as QObject::eventFilter's result.
  virtual bool Filter(QObject* obj, QEvent* ev) = 0;
};

// The one way onto the application object: the filter is installed there and owned by it.
inline void InstallAppFilter(AppEventFilter* filter) {
  auto* app = QCoreApplication::instance();
  filter->setParent(app);
  app->installEventFilter(filter);
}

}  // namespace win::detail
