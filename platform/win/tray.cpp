#include "platform/win/tray.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QTimer>

#include <map>
#include <memory>

#include "platform/sys/codepage.h"
#include "platform/win/detail/status_notifier.h"
#include "platform/win/resource/resource.h"

namespace {

struct Icon {
  UINT callback = 0;
  HICON icon = nullptr;
  std::string tip;
  QImage picture;                                         // decoded when given: the handle may be released right after
  std::unique_ptr<QSystemTrayIcon> qt;                    // on an XEmbed tray
  std::unique_ptr<win::detail::StatusNotifierItem> item;  // offered to a StatusNotifierItem host
  bool placed() const { return qt || item; }
};

std::map<std::pair<HWND, UINT>, Icon>& Icons() {
  static std::map<std::pair<HWND, UINT>, Icon> icons;
  return icons;
}

QImage PictureOf(HICON icon) {
  const auto bytes = win::resource::IconBytes(icon);
  QImage img;
  if (!bytes.empty()) img.loadFromData(bytes.data(), static_cast<int>(bytes.size()));
  return img.convertToFormat(QImage::Format_ARGB32);
}

// The program's icon; a plain square only for a handle that holds no picture.
QImage Shown(const QImage& picture) {
  if (!picture.isNull()) return picture;
  QImage img(16, 16, QImage::Format_ARGB32);
  img.fill(QColor(39, 145, 222));
  return img;
}
QIcon IconOf(const QImage& picture) { return QIcon(QPixmap::fromImage(Shown(picture))); }

QString TipOf(const Icon& icon) { return QString::fromStdString(sys::GbkToUtf8(icon.tip)); }

void Apply(Icon& icon, const NOTIFYICONDATA& d) {
  if (d.uFlags & NIF_MESSAGE) icon.callback = d.uCallbackMessage;
  if (d.uFlags & NIF_ICON) {
    icon.icon = d.hIcon;
    icon.picture = PictureOf(d.hIcon);
    if (icon.qt) icon.qt->setIcon(IconOf(icon.picture));
    if (icon.item) icon.item->SetPicture(Shown(icon.picture));
  }
  if (d.uFlags & NIF_TIP) icon.tip.assign(d.szTip, strnlen(d.szTip, sizeof(d.szTip)));
  if (icon.qt) icon.qt->setToolTip(TipOf(icon));
  if (icon.item) icon.item->SetTip(TipOf(icon));
}

// A StatusNotifierItem host is asked first: Qt offers the icon to one only when it was there at
// the first look of the process, so the layer offers it itself, to a host there now or later.
bool HaveHost() { return win::detail::StatusNotifierItem::WatcherPresent(); }

// Puts the icon on the notification area: to the host when there is one, else on the XEmbed tray.
void ShowOnTray(HWND hwnd, UINT id, Icon& icon) {
  if (HaveHost()) {
    icon.item = std::make_unique<win::detail::StatusNotifierItem>(
        Shown(icon.picture), TipOf(icon), [hwnd, id](UINT mouse) { win::ActivateTrayIcon(hwnd, id, mouse); });
    return;
  }
  icon.qt = std::make_unique<QSystemTrayIcon>(IconOf(icon.picture));
  QObject::connect(icon.qt.get(), &QSystemTrayIcon::activated, [hwnd, id](QSystemTrayIcon::ActivationReason r) {
    const UINT mouse = r == QSystemTrayIcon::DoubleClick   ? WM_LBUTTONDBLCLK
                       : r == QSystemTrayIcon::Context     ? WM_RBUTTONUP
                       : r == QSystemTrayIcon::MiddleClick ? WM_MBUTTONUP
                                                           : WM_LBUTTONUP;
    win::ActivateTrayIcon(hwnd, id, mouse);
  });
  icon.qt->setToolTip(TipOf(icon));
  icon.qt->show();
}

// Qt looks for the notification area once, when an icon is shown: one that starts later (a tray
// run after the client) would never get the icons added before it. While an icon waits for one,
// the layer looks again every second and shows it there once it is up.
constexpr int kTrayLookMs = 1000;
void WatchForTray() {
  static QPointer<QTimer> watch;
  if (!qApp) return;
  if (!watch) {
    watch = new QTimer(qApp);  // lives with the application
    QObject::connect(watch.data(), &QTimer::timeout, [] {
      bool waiting = false;
      for (auto& [key, icon] : Icons()) {
        if (icon.placed()) continue;
        if (win::HaveNotificationArea()) ShowOnTray(key.first, key.second, icon);
        else waiting = true;
      }
      if (!waiting) watch->stop();
    });
  }
  if (!watch->isActive()) watch->start(kTrayLookMs);
}

}  // namespace

BOOL Shell_NotifyIcon(DWORD message, PNOTIFYICONDATA d) {
  if (!d || !IsWindow(d->hWnd)) return FALSE;
  const auto key = std::make_pair(d->hWnd, d->uID);
  auto& icons = Icons();
  switch (message) {
    case NIM_ADD: {
      if (icons.count(key)) return FALSE;
      Icon& icon = icons[key];
      Apply(icon, *d);
      if (!qApp) return TRUE;
      if (win::HaveNotificationArea()) ShowOnTray(d->hWnd, d->uID, icon);
      else WatchForTray();
      return TRUE;
    }
    case NIM_MODIFY: {
      auto it = icons.find(key);
      if (it == icons.end()) return FALSE;
      Apply(it->second, *d);
      return TRUE;
    }
    case NIM_DELETE: return icons.erase(key) ? TRUE : FALSE;
    default: return FALSE;
  }
}

namespace win {

bool HaveNotificationArea() { return qApp && (HaveHost() || QSystemTrayIcon::isSystemTrayAvailable()); }

bool TrayIconShown(HWND hwnd, UINT id) {
  auto it = Icons().find({hwnd, id});
  if (it == Icons().end()) return false;
  const Icon& icon = it->second;
  return (icon.qt && icon.qt->isVisible()) || (icon.item && icon.item->Registered());
}

TrayIconState GetTrayIcon(HWND hwnd, UINT id) {
  auto it = Icons().find({hwnd, id});
  if (it == Icons().end()) return {};
  TrayIconState out{true, it->second.callback, it->second.icon, it->second.tip, 0, 0, {}};
  const QImage& p = it->second.picture;
  if (!p.isNull()) {
    out.width = p.width();
    out.height = p.height();
    for (int y = 0; y < p.height(); ++y)
      for (int x = 0; x < p.width(); ++x) out.argb.push_back(p.pixel(x, y));
  }
  return out;
}

void ActivateTrayIcon(HWND hwnd, UINT id, UINT mouseMessage) {
  auto it = Icons().find({hwnd, id});
  if (it == Icons().end() || !it->second.callback) return;
  ::PostMessage(hwnd, it->second.callback, id, static_cast<LPARAM>(mouseMessage));
}

}  // namespace win
