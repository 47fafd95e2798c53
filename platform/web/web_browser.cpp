#include "platform/web/web_browser.h"

#include <QGuiApplication>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <optional>

#include "platform/sys/codepage.h"
#include "platform/sys/debug_output.h"
#include "platform/web/cookie_file.h"
#include "platform/web/engine.h"
#include "platform/win/detail/own_window.h"
#include "platform/win/detail/window_bridge.h"
#include "platform/win/gdi/CDC.h"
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

// What the control shows in place of pages when the web engine cannot be loaded.
constexpr char kCannotShow[] = "无法显示此网页";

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

void LoadPendingCookies() {
  const FileStamp stamp = StampOf(web::CookieFilePath());
  if (!g_cookiesPending && stamp == g_loadedStamp) return;
  g_cookiesPending = false;
  g_loadedStamp = stamp;
  if (web::detail::Engine* engine = web::detail::LoadedEngine()) engine->SetCookies(web::ReadCookieFile());
}

// New windows never open here: http and https go to the default browser, the rest is refused.
void OpenNewWindow(const QUrl& url) {
  const std::string address = url.toString(QUrl::FullyEncoded).toStdString();
  if (win::IsWebAddress(address)) ShellExecuteA(nullptr, "open", address.c_str(), nullptr, nullptr, 1);
}

// A page's new window reaches the default browser only when the user's own click asked for it,
// and at most one every few seconds for all pages: a script opening windows in a loop, or one
// click that opens thirty, would start the desktop's browser again and again.
constexpr auto kPageWindowInterval = std::chrono::seconds(3);

void OpenPageWindow(const QUrl& url, bool userGesture) {
  static std::optional<std::chrono::steady_clock::time_point> last;
  const std::string address = url.toString(QUrl::FullyEncoded).toStdString();
  if (!win::IsWebAddress(address)) return;
  const auto now = std::chrono::steady_clock::now();
  if (!userGesture || (last && now - *last < kPageWindowInterval)) {
    OutputDebugStringA(userGesture ? "browser: a new window within seconds of the last one is dropped"
                                   : "browser: a new window no click asked for is dropped");
    return;
  }
  last = now;
  OpenNewWindow(url);
}

}  // namespace

struct CWebBrowser2::Impl {
  CWebBrowser2* owner = nullptr;
  // The view lives in a window of its own inside the control (see own_window.h).
  QPointer<QWidget> window;
  std::unique_ptr<web::detail::EngineView> view;
  bool silent = false;
  bool loading = false;
  bool navigateSent = false;
  bool unavailable = false;  // the engine cannot be loaded: the control says the page cannot be shown
  std::string location;
  std::shared_ptr<IDocHostUIHandler> handler;
  std::function<void(const std::string&)> onNavigateComplete;
  std::function<void(const std::string&)> onDocumentComplete;

  std::string Url() const { return view ? view->Url().toString(QUrl::FullyEncoded).toStdString() : location; }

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
      view->RunJavaScript(QStringLiteral("document.documentElement.style.overflow='hidden';"), {});
    if (onDocumentComplete) {
      auto notify = onDocumentComplete;
      notify(Url());
    }
  }

  bool ContextMenu(const QPoint& global) { return handler && handler->ShowContextMenu(POINT{global.x(), global.y()}); }

  void EnsureView() {
    if (view) return;
    if (!win::detail::WidgetOf(owner->m_hWnd)) return;
    web::detail::Engine* engine = web::detail::LoadEngine();
    if (!engine) {
      if (!unavailable) owner->Invalidate();
      unavailable = true;
      return;
    }
    PrepareEngineEnvironment();
    g_engineStarted = true;
    LoadPendingCookies();
    window = win::detail::NewOwnWindow(owner->m_hWnd);
    if (!window) return;
    web::detail::PageEvents events;
    events.silent = [this] { return silent; };
    events.loadStarted = [this] {
      loading = true;
      navigateSent = false;
    };
    events.urlChanged = [this] {
      if (loading) NavigateComplete();
    };
    events.loadFinished = [this] { DocumentComplete(); };
    events.newWindow = [](const QUrl& url, bool userGesture) { OpenPageWindow(url, userGesture); };
    events.contextMenu = [this](const QPoint& global) { return ContextMenu(global); };
    view = engine->NewView(window, std::move(events));
    QWidget* v = view->Widget();
    v->setGeometry(window->rect());
    v->show();
  }

  // The window goes out of sight first, so the focus leaves the view while all of it still exists.
  void DropView() {
    if (window) window->hide();
    view.reset();
    delete window.data();
  }
};

CWebBrowser2::CWebBrowser2() : impl_(std::make_unique<Impl>()) { impl_->owner = this; }

CWebBrowser2::~CWebBrowser2() {
  if (m_hWnd) DestroyWindow();
  impl_->DropView();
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
  if (!web::detail::IsShownAddress(address)) return;
  // An empty page needs no engine: the window shows nothing until the first real page.
  if (!impl_->view && address.toString() == QLatin1String("about:blank")) {
    impl_->location = "about:blank";
    return;
  }
  impl_->EnsureView();
  if (!impl_->view) return;
  LoadPendingCookies();
  web::detail::PageRequest request;
  request.url = address;
  request.post = postData && postData->kind == COleVariant::Kind::kText;
  if (request.post) request.body = QByteArray::fromStdString(postData->text);
  if (headers && headers->kind == COleVariant::Kind::kText && !headers->text.empty()) {
    const QByteArray all = QByteArray::fromStdString(headers->text);
    for (const QByteArray& line : all.split('\n')) {
      const QByteArray trimmed = line.trimmed();
      const int colon = trimmed.indexOf(':');
      if (colon <= 0) continue;
      request.headers.append({trimmed.left(colon).trimmed(), trimmed.mid(colon + 1).trimmed()});
    }
  }
  impl_->view->Load(request);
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
  if (!impl_->view) return;
  impl_->view->RunJavaScript(QStringLiteral("if (document.body) document.body.setAttribute(%1, %2);")
                                 .arg(JsString(FromGbk(name)), JsString(FromGbk(value))),
                             {});
}

void CWebBrowser2::SetBodyStyle(const std::string& property, const std::string& value) {
  if (!impl_->view) return;
  impl_->view->RunJavaScript(QStringLiteral("if (document.body) document.body.style[%1] = %2;")
                                 .arg(JsString(FromGbk(property)), JsString(FromGbk(value))),
                             {});
}

void CWebBrowser2::ExecScript(const std::string& script, std::function<void(const std::string&)> done) {
  if (!impl_->view) {
    if (done) done(std::string());
    return;
  }
  if (!done) {
    impl_->view->RunJavaScript(QString::fromStdString(script), {});
    return;
  }
  impl_->view->RunJavaScript(QString::fromStdString(script), [done = std::move(done)](const QVariant& result) {
    done(result.isValid() ? result.toString().toStdString() : std::string());
  });
}

bool CWebBrowser2::HasEngine() const { return impl_->view != nullptr; }

void CWebBrowser2::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  if (impl_->window) impl_->window->resize(cx, cy);
  if (impl_->view) impl_->view->Widget()->setGeometry(0, 0, cx, cy);
}

void CWebBrowser2::OnPaint() {
  if (!impl_->unavailable) {
    CWnd::OnPaint();
    return;
  }
  CPaintDC dc(m_hWnd);
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, RGB(255, 255, 255));
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(RGB(96, 96, 96));
  dc.DrawText(sys::Utf8ToGbk(kCannotShow), &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

bool CWebBrowser2::CannotShowPages() const { return impl_->unavailable; }

void CWebBrowser2::OnDestroy() {
  impl_->onNavigateComplete = nullptr;
  impl_->onDocumentComplete = nullptr;
  impl_->DropView();
  CWnd::OnDestroy();
}

namespace web {

void ReloadCookies() {
  g_cookiesPending = true;
  if (g_engineStarted) LoadPendingCookies();
}

bool EngineStarted() { return g_engineStarted; }

}  // namespace web
