// The web engine's side of the browser control. It is a module of its own (libvq_web_engine.so),
// opened when the first page is asked for: a program that shows no page never loads QtWebEngine,
// Qt Quick or the GL driver, and starts without relocating them. Internal to platform/web; the
// module links nothing of ours, only Qt.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QPoint>
#include <QString>
#include <QUrl>
#include <QVariant>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/web/cookie_file.h"

class QWidget;

namespace web::detail {

// What a view tells the browser control, on the GUI thread.
struct PageEvents {
  std::function<bool()> silent;  // script dialogs suppressed
  std::function<void()> loadStarted;
  std::function<void()> urlChanged;
  std::function<void()> loadFinished;
  // A page asks for a new window; `userGesture`: it did so in answer to the user's own input.
  std::function<void(const QUrl&, bool userGesture)> newWindow;
  // True: the holder dealt with the menu; false: the engine's own is shown.
  std::function<bool(const QPoint& global)> contextMenu;
};

// What the control shows: web pages and the empty page. Addresses of servers and pages may name
// anything, so files, data:, view-source: and unknown schemes are refused, in frames too.
inline bool IsShownAddress(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) return !url.host().isEmpty();
  return url.toString() == QLatin1String("about:blank");
}

struct PageRequest {
  QUrl url;
  bool post = false;
  QByteArray body;
  QList<QPair<QByteArray, QByteArray>> headers;
};

// One page view: a widget filling its parent.
class EngineView {
 public:
  virtual ~EngineView() = default;
  virtual QWidget* Widget() = 0;
  virtual void Load(const PageRequest& request) = 0;
  virtual QUrl Url() const = 0;
  // `done` may be empty.
  virtual void RunJavaScript(const QString& script, std::function<void(const QVariant&)> done) = 0;
};

class Engine {
 public:
  virtual ~Engine() = default;
  virtual std::unique_ptr<EngineView> NewView(QWidget* parent, PageEvents events) = 0;
  // Replaces every cookie the engine holds.
  virtual void SetCookies(const std::vector<BrowserCookie>& cookies) = 0;
};

// The module's entry point, looked up by this name: the engine, made on the first call.
using EngineEntry = Engine* (*)();
inline constexpr char kEngineEntry[] = "vq_web_engine";

// Opens the module (once) after making the GL share context the engine needs before it loads;
// null when it cannot be opened (said on the debugger output). $VQ_WEB_ENGINE_MODULE names one
// (the tests name the build's), else it is the one beside the program.
Engine* LoadEngine();
// Opens a module file for loading when no other user can have put it there: it and its folder
// belong to root or this user and neither its group nor others may write them. The descriptor,
// or -1 with `why` ("is in a folder that belongs to another user (uid 65534)").
int OpenEngineModule(const std::string& path, std::string& why);
// The engine once loaded, else null (never loads).
Engine* LoadedEngine();

}  // namespace web::detail
