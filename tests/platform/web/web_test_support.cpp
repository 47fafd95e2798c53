/*
 * Finds the engine view first among the host widget's children, then among top-level widgets whose
 * "vqHost" property points back at that host. InputOf falls back to the view itself when it has no
 * focus proxy. Eval and WaitForPage both spin the test event loop. WaitForPage calls Eval inside
 * its own predicate, so each poll of the outer pump runs a nested pump of up to 5 s.
 */
#include "tests/platform/web/web_test_support.h"

#include <QApplication>
#include <QWebEngineView>

#include "platform/win/detail/window_bridge.h"
#include "tests/support/pump.h"

namespace webtest {

QWebEngineView* ViewOf(const CWebBrowser2& browser) {
  QWidget* host = win::detail::WidgetOf(browser.m_hWnd);
  if (!host) return nullptr;
  if (auto* inside = host->findChild<QWebEngineView*>()) return inside;
  // On a window system the view is in a window of its own whose native window is the host's child.
  for (QWidget* top : QApplication::topLevelWidgets())
    if (top->property("vqHost").value<QObject*>() == host) return top->findChild<QWebEngineView*>();
  return nullptr;
}

QWidget* InputOf(const CWebBrowser2& browser) {
  QWebEngineView* view = ViewOf(browser);
  if (!view) return nullptr;
  // Prefers the view's focus proxy, the widget Qt hands focus to in place of the view.
  return view->focusProxy() ? view->focusProxy() : view;
}

std::string Eval(CWebBrowser2& browser, const std::string& script) {
  bool done = false;
  std::string result = "<timeout>";
  browser.ExecScript(script, [&](const std::string& r) {
    result = r;
    done = true;
  });
  // PumpUntil's result is ignored: a timeout shows only as result still holding "<timeout>".
  vqtest::PumpUntil([&] { return done; }, 5000);
  return result;
}

bool WaitForPage(CWebBrowser2& browser, const std::string& part, int timeoutMs) {
  return vqtest::PumpUntil(
      [&] {
        // The address check comes first, so Eval and its nested pump run only once the address
        // matches.
        if (browser.GetLocationURL().find(part) == std::string::npos) return false;
        return Eval(browser, "document.readyState") == "complete";
      },
      timeoutMs);
}

}  // namespace webtest
