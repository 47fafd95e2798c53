// Helpers of the tests that open web pages: waiting for a page, running a script in it and
// reading the answer, and reaching the engine's view and its input widget.
#pragma once

#include <QWidget>

#include <string>

#include "platform/web/web_browser.h"

class QWebEngineView;

namespace webtest {

// The engine's view inside the control, or null before the first page.
QWebEngineView* ViewOf(const CWebBrowser2& browser);
// The widget that takes the page's mouse and keys.
QWidget* InputOf(const CWebBrowser2& browser);
// Runs `script` and waits (up to 5 s) for its result as text; "<timeout>" when none came.
std::string Eval(CWebBrowser2& browser, const std::string& script);
// Waits until the page's address contains `part` and the page has loaded (document.readyState).
bool WaitForPage(CWebBrowser2& browser, const std::string& part, int timeoutMs = 15000);

}  // namespace webtest
