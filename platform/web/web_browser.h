// CWebBrowser2: the WebBrowser control's role, a child window that shows web pages. Underneath it
// is a QtWebEngine view, made on the first real page (about:blank needs none), so a program that
// never opens a page starts no web engine process. This header stays free of Qt.
//
// What the holders use: Navigate with its flags, target frame, post data and headers; the Silent
// property (no script dialogs); the navigate-complete and document-complete notices; a document
// host handler that decides the context menu and the scroll bars; the page body's attributes and
// style set by script. A page that asks for a new window gets nothing here: http and https
// addresses go to the user's default browser (xdg-open) when the user's click asked for it, at
// most one every few seconds; any other address is refused.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/win/wnd.h"

// An optional argument of Navigate, as the control's VARIANTs: empty, a number or a text (a
// text also carries post data, as bytes).
struct COleVariant {
  enum class Kind { kEmpty, kNumber, kText };
  Kind kind = Kind::kEmpty;
  long number = 0;
  std::string text;

  COleVariant() = default;
  // Implicit, as VARIANTs convert.
  // NOLINTBEGIN(google-explicit-constructor)
  COleVariant(long value) : kind(Kind::kNumber), number(value) {}
  COleVariant(const char* value) : kind(Kind::kText), text(value ? value : "") {}
  COleVariant(std::string value) : kind(Kind::kText), text(std::move(value)) {}
  // NOLINTEND(google-explicit-constructor)
  bool IsEmpty() const { return kind == Kind::kEmpty; }
};

// Host flags a document host handler answers with.
constexpr DWORD DOCHOSTUIFLAG_NO3DBORDER = 0x4;
constexpr DWORD DOCHOSTUIFLAG_SCROLL_NO = 0x8;

// The holder's say over the page's frame, attached after each completed navigation.
class IDocHostUIHandler {
 public:
  virtual ~IDocHostUIHandler() = default;
  // True: the holder has dealt with the menu (none is shown); false: the engine shows its own.
  virtual bool ShowContextMenu(POINT screenPoint) = 0;
  // DOCHOSTUIFLAG_* of the pages shown while the handler is attached.
  virtual DWORD GetHostInfo() = 0;
};

class CWebBrowser2 : public CWnd {
 public:
  CWebBrowser2();
  ~CWebBrowser2() override;

  // A child window of `parent` (client coordinates).
  BOOL Create(LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id);

  // Opens `url` (GBK or ASCII). Post data makes it a POST (the text's bytes); headers are
  // "Name: value" lines separated by CR LF. A target frame of "_blank" asks for a new window,
  // which goes to the default browser like every new window; other targets load here. Flags are
  // accepted and have no effect. Errors never escape: a bad address leaves the page as it was.
  void Navigate(LPCSTR url, const COleVariant* flags = nullptr, const COleVariant* targetFrame = nullptr,
                const COleVariant* postData = nullptr, const COleVariant* headers = nullptr);
  // The address of the page shown or being loaded (UTF-8); empty before the first page.
  std::string GetLocationURL() const;

  // Silent: pages show no alert, confirm or prompt dialogs.
  void put_Silent(BOOL silent);
  BOOL get_Silent() const;

  // The document host handler; null detaches it (the engine's defaults come back).
  void SetUIHandler(std::shared_ptr<IDocHostUIHandler> handler);

  // Notices, on the GUI thread. Navigate-complete: the new document exists (its address);
  // document-complete: it has loaded (or failed to).
  void SetOnNavigateComplete(std::function<void(const std::string& url)> handler);
  void SetOnDocumentComplete(std::function<void(const std::string& url)> handler);

  // The loaded document's body: an attribute (`scroll`) and a style property (`overflow`,
  // `border`). Nothing before a page has loaded.
  void SetBodyAttribute(const std::string& name, const std::string& value);
  void SetBodyStyle(const std::string& property, const std::string& value);
  // Runs a script in the page; `done` (optional) gets its result as text (UTF-8), empty when
  // there is no page or no result.
  void ExecScript(const std::string& script, std::function<void(const std::string&)> done = {});

  // True once the web engine's view exists (a real page was asked for).
  bool HasEngine() const;
  // True when a page was asked for and the web engine could not be loaded: the control then says
  // that the page cannot be shown.
  bool CannotShowPages() const;

  struct Impl;

 protected:
  void OnSize(UINT type, int cx, int cy) override;
  void OnPaint() override;
  void OnDestroy() override;

 private:
  std::unique_ptr<Impl> impl_;
};

namespace web {

// The browser cookies of the session: a Netscape cookies.txt file (see cookie_file.h). Every page
// sees them: they are loaded into the engine before its first page, and again before a page when
// the file has changed since (a login wrote it anew) or after this call. A load replaces what the
// engine held. Without an engine it only marks them for the first page.
void ReloadCookies();

// True when a web engine has been started in this process.
bool EngineStarted();

}  // namespace web
