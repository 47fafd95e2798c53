// libvq_web_engine.so: the browser control's pages on QtWebEngine (see platform/web/engine.h).
#include <QDateTime>
#include <QMenu>
#include <QNetworkCookie>
#include <QPointer>
#include <QWebEngineCookieStore>
#include <QWebEngineHttpRequest>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <QWidget>

#include "platform/web/engine.h"

namespace {

using web::detail::PageEvents;
using web::detail::PageRequest;

// Both the dialog hooks and the navigation filter consult the owning View: the Silent callback
// comes from its PageEvents, which outlive the page because the page is a child of the view that
// View deletes.
class Page : public QWebEnginePage {
 public:
  Page(QWebEngineProfile* profile, QObject* parent, const PageEvents* events)
      : QWebEnginePage(profile, parent), events_(events) {}

 protected:
  void javaScriptAlert(const QUrl& origin, const QString& text) override {
    // When the holder answers silent, the alert is dropped, and confirm and prompt answer false as
    // if cancelled.
    if (!Silent()) QWebEnginePage::javaScriptAlert(origin, text);
  }
  bool javaScriptConfirm(const QUrl& origin, const QString& text) override {
    return Silent() ? false : QWebEnginePage::javaScriptConfirm(origin, text);
  }
  bool javaScriptPrompt(const QUrl& origin, const QString& text, const QString& value, QString* result) override {
    return Silent() ? false : QWebEnginePage::javaScriptPrompt(origin, text, value, result);
  }
  // Console messages from pages are discarded.
  void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int, const QString&) override {}
  // Every navigation of every frame, whoever started it (the holder, a page, a redirect).
  bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override {
    // Returning false cancels the navigation, so frames, redirects and links pass the same address
    // rule that Navigate applies before loading.
    return web::detail::IsShownAddress(url);
  }

 private:
  // Without a silent callback the page is never silent.
  bool Silent() const { return events_->silent && events_->silent(); }
  const PageEvents* events_;
};

// Local content may not read files or reach the network, and an unknown scheme is never handed
// to the desktop (the engine would start xdg-open for a clicked link).
void Restrict(QWebEnginePage& page) {
  // These settings belong to this page only, and are set before setPage so the first load already
  // has them.
  QWebEngineSettings* settings = page.settings();
  settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
  settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
  settings->setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);
}

class View : public web::detail::EngineView {
 public:
  View(QWidget* parent, PageEvents events) : events_(std::move(events)) {
    // QPointer turns null if the parent widget deletes the view first, and the destructor then
    // deletes nothing.
    view_ = new QWebEngineView(parent);
    // The page takes its own mouse and keys; the window layer leaves them to it.
    view_->setProperty("vqOwnInput", true);
    view_->setContextMenuPolicy(Qt::CustomContextMenu);
    // The page is a QObject child of view_ and dies with it; it keeps a pointer to this View's
    // events_, which stays valid while the View exists.
    page_ = new Page(QWebEngineProfile::defaultProfile(), view_, &events_);
    Restrict(*page_);
    view_->setPage(page_);
    // If the holder's contextMenu callback returns true, no menu is shown; otherwise the engine's
    // standard menu pops up and deletes itself on close.
    QObject::connect(view_, &QWidget::customContextMenuRequested, view_, [this](const QPoint& pos) {
      const QPoint global = view_->mapToGlobal(pos);
      if (events_.contextMenu && events_.contextMenu(global)) return;
      QMenu* menu = view_->createStandardContextMenu();
      menu->setAttribute(Qt::WA_DeleteOnClose);
      menu->popup(global);
    });
    // view_ is the connection context, so these lambdas are disconnected when view_ is destroyed
    // and never call into a deleted View.
    QObject::connect(page_, &QWebEnginePage::loadStarted, view_, [this] { Notify(events_.loadStarted); });
    QObject::connect(page_, &QWebEnginePage::urlChanged, view_, [this](const QUrl&) { Notify(events_.urlChanged); });
    QObject::connect(page_, &QWebEnginePage::loadFinished, view_, [this](bool) { Notify(events_.loadFinished); });
    // The request is never accepted here; only its address and whether a user gesture started it
    // are passed to the holder.
    QObject::connect(page_, &QWebEnginePage::newWindowRequested, view_, [this](QWebEngineNewWindowRequest& request) {
      if (events_.newWindow) events_.newWindow(request.requestedUrl(), request.isUserInitiated());
    });
  }
  ~View() override { delete view_.data(); }

  QWidget* Widget() override { return view_; }

  // A plain GET without headers uses the simple load. A POST without headers, or a GET with one
  // header, builds an HTTP request carrying the method, body and headers.
  void Load(const PageRequest& r) override {
    if (!r.post && r.headers.isEmpty()) {
      page_->load(r.url);
      return;
    }
    QWebEngineHttpRequest request(r.url, r.post ? QWebEngineHttpRequest::Post : QWebEngineHttpRequest::Get);
    if (r.post) request.setPostData(r.body);
    for (const auto& [name, value] : r.headers) request.setHeader(name, value);
    page_->load(request);
  }

  QUrl Url() const override { return page_ ? page_->url() : QUrl(); }

  void RunJavaScript(const QString& script, std::function<void(const QVariant&)> done) override {
    if (!done) {
      page_->runJavaScript(script);
      return;
    }
    page_->runJavaScript(script, [done = std::move(done)](const QVariant& result) { done(result); });
  }

 private:
  static void Notify(const std::function<void()>& handler) {
    if (handler) handler();
  }

  PageEvents events_;
  QPointer<QWebEngineView> view_;
  Page* page_ = nullptr;
};

class Engine : public web::detail::Engine {
 public:
  // The View keeps the parent and moves the events in; the caller owns the returned view.
  std::unique_ptr<web::detail::EngineView> NewView(QWidget* parent, PageEvents events) override {
    return std::make_unique<View>(parent, std::move(events));
  }

  void SetCookies(const std::vector<web::BrowserCookie>& cookies) override {
    QWebEngineCookieStore* store = QWebEngineProfile::defaultProfile()->cookieStore();
    // The store is emptied first, so the given list replaces what the profile held.
    store->deleteAllCookies();
    for (const web::BrowserCookie& c : cookies) {
      QNetworkCookie cookie(QByteArray::fromStdString(c.name), QByteArray::fromStdString(c.value));
      cookie.setPath(QString::fromStdString(c.path));
      cookie.setSecure(c.secure);
      cookie.setHttpOnly(c.httpOnly);
      // An expiry of zero or less leaves a session cookie.
      if (c.expires > 0) cookie.setExpirationDate(QDateTime::fromSecsSinceEpoch(c.expires));
      // A host-only cookie carries no domain and is set by its host; a domain cookie names it.
      const QString host = QString::fromStdString(c.domain);
      if (c.includeSubdomains) cookie.setDomain(QLatin1Char('.') + host);
      QUrl origin;
      origin.setScheme(c.secure ? QStringLiteral("https") : QStringLiteral("http"));
      origin.setHost(host);
      origin.setPath(QString::fromStdString(c.path));
      // A cookie whose origin URL is not valid is skipped.
      if (origin.isValid()) store->setCookie(cookie, origin);
    }
  }
};

}  // namespace

// Exported with C linkage for the loader's dlsym lookup; every call returns the same Engine, which
// is built on the first call.
extern "C" __attribute__((visibility("default"))) web::detail::Engine* vq_web_engine() {
  static Engine engine;
  return &engine;
}
