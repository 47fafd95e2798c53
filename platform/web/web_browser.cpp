#include "platform/web/web_browser.h"

#include <QGuiApplication>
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

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/sys/codepage.h"
#include "platform/web/cookie_file.h"
#include "platform/win/detail/window_bridge.h"
#include "platform/win/shell_execute.h"

namespace {

bool g_engineStarted = false;
bool g_cookiesPending = true;  // the file is loaded into the engine before its next page

// The cookie file as last loaded: a login that writes it anew is seen at the next page.
struct FileStamp {
  bool exists = false;
  long long size = 0, seconds = 0, nanoseconds = 0;
  bool operator==(const FileStamp&) const = default;
};
FileStamp g_loadedStamp;

FileStamp StampOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return {};
  return FileStamp{true, static_cast<long long>(st.st_size), static_cast<long long>(st.st_mtim.tv_sec),
                   static_cast<long long>(st.st_mtim.tv_nsec)};
}

// Chromium's sandbox cannot start as root; headless it has no GPU either. Both are read once,
// when the engine starts, so they are set just before the first view.
void PrepareEngineEnvironment() {
  static bool done = false;
  if (done) return;
  done = true;
  if (geteuid() == 0 && !std::getenv("QTWEBENGINE_DISABLE_SANDBOX")) setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
  if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
    std::string flags = std::getenv("QTWEBENGINE_CHROMIUM_FLAGS") ? std::getenv("QTWEBENGINE_CHROMIUM_FLAGS") : "";
    if (flags.find("--disable-gpu") == std::string::npos) {
      if (!flags.empty()) flags += ' ';
      flags += "--disable-gpu";
      setenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.c_str(), 1);
    }
  }
}

QString FromGbk(std::string_view text) { return QString::fromStdString(sys::GbkToUtf8(text)); }

// A JavaScript string literal of `text`.
QString JsString(const QString& text) {
  QString out = QStringLiteral("'");
  for (QChar ch : text) {
    const ushort u = ch.unicode();
    if (u == '\\' || u == '\'') {
      out += '\\';
      out += ch;
    } else if (u < 0x20 || u > 0x7E) {
      out += QStringLiteral("\\u%1").arg(u, 4, 16, QLatin1Char('0'));
    } else {
      out += ch;
    }
  }
  out += '\'';
  return out;
}

void LoadCookies(QWebEngineCookieStore* store) {
  store->deleteAllCookies();
  for (const web::BrowserCookie& c : web::ReadCookieFile()) {
    QNetworkCookie cookie(QByteArray::fromStdString(c.name), QByteArray::fromStdString(c.value));
    cookie.setPath(QString::fromStdString(c.path));
    cookie.setSecure(c.secure);
    cookie.setHttpOnly(c.httpOnly);
    if (c.expires > 0) cookie.setExpirationDate(QDateTime::fromSecsSinceEpoch(c.expires));
    // A host-only cookie carries no domain and is set by its host; a domain cookie names it.
    const QString host = QString::fromStdString(c.domain);
    if (c.includeSubdomains) cookie.setDomain(QLatin1Char('.') + host);
    QUrl origin;
    origin.setScheme(c.secure ? QStringLiteral("https") : QStringLiteral("http"));
    origin.setHost(host);
    origin.setPath(QString::fromStdString(c.path));
    if (origin.isValid()) store->setCookie(cookie, origin);
  }
}

void LoadPendingCookies() {
  const FileStamp stamp = StampOf(web::CookieFilePath());
  if (!g_cookiesPending && stamp == g_loadedStamp) return;
  g_cookiesPending = false;
  g_loadedStamp = stamp;
  LoadCookies(QWebEngineProfile::defaultProfile()->cookieStore());
}

// What the control shows: web pages and the empty page. Addresses of servers and pages may name
// anything, so files, data:, view-source: and unknown schemes are refused, in frames too.
bool IsShownAddress(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) return !url.host().isEmpty();
  return url.toString() == QLatin1String("about:blank");
}

// Local content may not read files or reach the network, and an unknown scheme is never handed
// to the desktop (the engine would start xdg-open for a clicked link).
void RestrictPage(QWebEnginePage& page) {
  QWebEngineSettings* settings = page.settings();
  settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
  settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
  settings->setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);
}

// New windows never open here: http and https go to the default browser, the rest is refused.
void OpenNewWindow(const QUrl& url) {
  const std::string address = url.toString(QUrl::FullyEncoded).toStdString();
  if (win::IsWebAddress(address)) ShellExecuteA(nullptr, "open", address.c_str(), nullptr, nullptr, 1);
}

}  // namespace

struct CWebBrowser2::Impl {
  class Page : public QWebEnginePage {
   public:
    Page(QWebEngineProfile* profile, QObject* parent, Impl* impl) : QWebEnginePage(profile, parent), impl_(impl) {}

   protected:
    void javaScriptAlert(const QUrl& origin, const QString& text) override {
      if (!impl_->silent) QWebEnginePage::javaScriptAlert(origin, text);
    }
    bool javaScriptConfirm(const QUrl& origin, const QString& text) override {
      return impl_->silent ? false : QWebEnginePage::javaScriptConfirm(origin, text);
    }
    bool javaScriptPrompt(const QUrl& origin, const QString& text, const QString& value, QString* result) override {
      return impl_->silent ? false : QWebEnginePage::javaScriptPrompt(origin, text, value, result);
    }
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int, const QString&) override {}
    // Every navigation of every frame, whoever started it (the holder, a page, a redirect).
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override { return IsShownAddress(url); }

   private:
    Impl* impl_;
  };

  CWebBrowser2* owner = nullptr;
  QPointer<QWebEngineView> view;
  Page* page = nullptr;
  bool silent = false;
  bool loading = false;
  bool navigateSent = false;
  std::string location;
  std::shared_ptr<IDocHostUIHandler> handler;
  std::function<void(const std::string&)> onNavigateComplete;
  std::function<void(const std::string&)> onDocumentComplete;

  std::string Url() const { return page ? page->url().toString(QUrl::FullyEncoded).toStdString() : location; }

  void NavigateComplete() {
    if (navigateSent) return;
    navigateSent = true;
    location = Url();
    if (onNavigateComplete) {
      auto notify = onNavigateComplete;
      notify(location);
    }
  }

  void DocumentComplete() {
    NavigateComplete();
    loading = false;
    if (handler && (handler->GetHostInfo() & DOCHOSTUIFLAG_SCROLL_NO))
      page->runJavaScript(QStringLiteral("document.documentElement.style.overflow='hidden';"));
    if (onDocumentComplete) {
      auto notify = onDocumentComplete;
      notify(Url());
    }
  }

  void ContextMenu(const QPoint& pos) {
    if (!view) return;
    const QPoint global = view->mapToGlobal(pos);
    if (handler && handler->ShowContextMenu(POINT{global.x(), global.y()})) return;
    QMenu* menu = view->createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(global);
  }

  void EnsureView() {
    if (view) return;
    QWidget* host = win::detail::WidgetOf(owner->m_hWnd);
    if (!host) return;
    PrepareEngineEnvironment();
    g_engineStarted = true;
    LoadPendingCookies();
    auto* v = new QWebEngineView(host);
    // The page takes its own mouse and keys; the window layer leaves them to it.
    v->setProperty("vqOwnInput", true);
    v->setContextMenuPolicy(Qt::CustomContextMenu);
    page = new Page(QWebEngineProfile::defaultProfile(), v, this);
    RestrictPage(*page);
    v->setPage(page);
    QObject::connect(v, &QWidget::customContextMenuRequested, v, [this](const QPoint& pos) { ContextMenu(pos); });
    QObject::connect(page, &QWebEnginePage::loadStarted, v, [this] {
      loading = true;
      navigateSent = false;
    });
    QObject::connect(page, &QWebEnginePage::urlChanged, v, [this](const QUrl&) {
      if (loading) NavigateComplete();
    });
    QObject::connect(page, &QWebEnginePage::loadFinished, v, [this](bool) { DocumentComplete(); });
    QObject::connect(page, &QWebEnginePage::newWindowRequested, v,
                     [](QWebEngineNewWindowRequest& request) { OpenNewWindow(request.requestedUrl()); });
    QRect area = host->rect();
    v->setGeometry(area);
    view = v;
    v->show();
  }
};

CWebBrowser2::CWebBrowser2() : impl_(std::make_unique<Impl>()) { impl_->owner = this; }

CWebBrowser2::~CWebBrowser2() {
  if (m_hWnd) DestroyWindow();
  delete impl_->view.data();
}

BOOL CWebBrowser2::Create(LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create("WebBrowser", windowName, style | WS_CHILD, rect, parent, id);
}

void CWebBrowser2::Navigate(LPCSTR url, const COleVariant* /*flags*/, const COleVariant* targetFrame,
                            const COleVariant* postData, const COleVariant* headers) {
  if (!url || !m_hWnd) return;
  const QString text = FromGbk(url).trimmed();
  QUrl address(text);
  if (address.scheme().isEmpty()) address = QUrl::fromUserInput(text);
  if (!address.isValid() || address.isEmpty()) return;
  if (targetFrame && targetFrame->kind == COleVariant::Kind::kText && targetFrame->text == "_blank") {
    OpenNewWindow(address);
    return;
  }
  if (!IsShownAddress(address)) return;
  // An empty page needs no engine: the window shows nothing until the first real page.
  if (!impl_->view && address.toString() == QLatin1String("about:blank")) {
    impl_->location = "about:blank";
    return;
  }
  impl_->EnsureView();
  if (!impl_->page) return;
  LoadPendingCookies();
  const bool post = postData && postData->kind == COleVariant::Kind::kText;
  const bool hasHeaders = headers && headers->kind == COleVariant::Kind::kText && !headers->text.empty();
  if (!post && !hasHeaders) {
    impl_->page->load(address);
    return;
  }
  QWebEngineHttpRequest request(address, post ? QWebEngineHttpRequest::Post : QWebEngineHttpRequest::Get);
  if (post) request.setPostData(QByteArray::fromStdString(postData->text));
  if (hasHeaders) {
    const QByteArray all = QByteArray::fromStdString(headers->text);
    for (const QByteArray& line : all.split('\n')) {
      const QByteArray trimmed = line.trimmed();
      const int colon = trimmed.indexOf(':');
      if (colon <= 0) continue;
      request.setHeader(trimmed.left(colon).trimmed(), trimmed.mid(colon + 1).trimmed());
    }
  }
  impl_->page->load(request);
}

std::string CWebBrowser2::GetLocationURL() const { return impl_->Url(); }

void CWebBrowser2::put_Silent(BOOL silent) { impl_->silent = silent != FALSE; }
BOOL CWebBrowser2::get_Silent() const { return impl_->silent ? TRUE : FALSE; }

void CWebBrowser2::SetUIHandler(std::shared_ptr<IDocHostUIHandler> handler) { impl_->handler = std::move(handler); }

void CWebBrowser2::SetOnNavigateComplete(std::function<void(const std::string&)> handler) {
  impl_->onNavigateComplete = std::move(handler);
}

void CWebBrowser2::SetOnDocumentComplete(std::function<void(const std::string&)> handler) {
  impl_->onDocumentComplete = std::move(handler);
}

void CWebBrowser2::SetBodyAttribute(const std::string& name, const std::string& value) {
  if (!impl_->page) return;
  impl_->page->runJavaScript(QStringLiteral("if (document.body) document.body.setAttribute(%1, %2);")
                                 .arg(JsString(FromGbk(name)), JsString(FromGbk(value))));
}

void CWebBrowser2::SetBodyStyle(const std::string& property, const std::string& value) {
  if (!impl_->page) return;
  impl_->page->runJavaScript(QStringLiteral("if (document.body) document.body.style[%1] = %2;")
                                 .arg(JsString(FromGbk(property)), JsString(FromGbk(value))));
}

void CWebBrowser2::ExecScript(const std::string& script, std::function<void(const std::string&)> done) {
  if (!impl_->page) {
    if (done) done(std::string());
    return;
  }
  if (!done) {
    impl_->page->runJavaScript(QString::fromStdString(script));
    return;
  }
  impl_->page->runJavaScript(QString::fromStdString(script), [done = std::move(done)](const QVariant& result) {
    done(result.isValid() ? result.toString().toStdString() : std::string());
  });
}

bool CWebBrowser2::HasEngine() const { return impl_->view != nullptr; }

void CWebBrowser2::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  if (impl_->view) impl_->view->setGeometry(0, 0, cx, cy);
}

void CWebBrowser2::OnDestroy() {
  impl_->onNavigateComplete = nullptr;
  impl_->onDocumentComplete = nullptr;
  delete impl_->view.data();
  impl_->page = nullptr;
  CWnd::OnDestroy();
}

namespace web {

void ReloadCookies() {
  g_cookiesPending = true;
  if (g_engineStarted) LoadPendingCookies();
}

bool EngineStarted() { return g_engineStarted; }

}  // namespace web
