// A notification-area icon offered over the session bus to a StatusNotifierItem host (the panels
// of KDE, GNOME with its indicator extension, Xfce, and the like). Qt offers its own only when
// such a host is there the first time the process asks (Qt 6.4 keeps that first answer), so one
// that starts after the client would never get an icon; this item registers with the host's
// watcher whenever one appears, now or later.
#pragma once

#include <QImage>
#include <QString>

#include <functional>
#include <memory>

#include "platform/win/types.h"

namespace win::detail {

class StatusNotifierItem {
 public:
  // `clicked` gets the mouse message the host's action stands for: WM_LBUTTONDBLCLK for the
  // primary action (the host's click: this icon's primary action on Windows is the double click),
  // WM_RBUTTONUP for the context menu, WM_MBUTTONUP for the secondary action.
  StatusNotifierItem(const QImage& picture, const QString& tip, std::function<void(UINT)> clicked);
  ~StatusNotifierItem();
  StatusNotifierItem(const StatusNotifierItem&) = delete;
  StatusNotifierItem& operator=(const StatusNotifierItem&) = delete;

  void SetPicture(const QImage& picture);
  void SetTip(const QString& tip);
  // The watcher has taken the item (and has not gone away since).
  bool Registered() const;

  // A watcher is on the session bus.
  static bool WatcherPresent();

  class Object;

 private:
  std::unique_ptr<Object> object_;
};

}  // namespace win::detail
