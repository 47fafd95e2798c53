// First page shown by the client's browser dialog beside a bare QWebEngineView program, on the
// same stand-in page. One page per run: `web_page_bench --client URL` or `--bare URL` prints
// "shown_ms=N" (from the start of main until the page has loaded and drawn a frame) and exits
// half a second later; run_web_bench.py runs both in turns and samples their memory. `--none`
// makes the dialog without opening a page and reports whether an engine started.
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/win/wnd.h"
#include "session/CWebBroDlg.h"
#include "ui/SkinResources.h"

namespace {

QElapsedTimer g_clock;

void Shown(QApplication& app) {
  std::printf("shown_ms=%lld\n", static_cast<long long>(g_clock.elapsed()));
  std::fflush(stdout);
  // exit, not quit: quit asks the windows first, and the window layer keeps its windows open.
  QTimer::singleShot(500, &app, [&app] { app.exit(0); });
}

const char* kFrame = "new Promise(function(r){requestAnimationFrame(function(){r(1);});})";

}  // namespace

int main(int argc, char** argv) {
  g_clock.start();
  if (argc < 3) {
    std::fprintf(stderr, "usage: web_page_bench --client|--bare|--none URL\n");
    return 2;
  }
  const bool bare = std::strcmp(argv[1], "--bare") == 0;
  const std::string url = argv[2];
  QApplication app(argc, argv);
  if (bare) {
    QWebEngineView view;
    view.resize(1000, 700);
    view.show();
    QObject::connect(&view, &QWebEngineView::loadFinished, [&](bool) {
      view.page()->runJavaScript(QString::fromLatin1(kFrame), [&](const QVariant&) { Shown(app); });
    });
    view.load(QUrl(QString::fromStdString(url)));
    return app.exec();
  }
  CreateSkinResources();
  int rc = 0;
  {
    CWnd host;
    host.CreateEx(0, "BenchHost", "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 1000, 700), nullptr, 0);
    CWebBroDlg dlg;
    dlg.m_nHandlerOff = 0;
    dlg.Create(CWebBroDlg::kTemplateId, &host);
    dlg.MoveWindow(0, 0, 1000, 700);
    dlg.ShowWindow(SW_SHOW);
    bool done = false;
    dlg.m_browser.SetOnDocumentComplete([&](const std::string&) {
      if (done) return;
      done = true;
      dlg.m_browser.ExecScript(kFrame, [&](const std::string&) { Shown(app); });
    });
    if (std::strcmp(argv[1], "--none") == 0) {
      // The dialog with no page: no engine may start. Reports after a second.
      QTimer::singleShot(1000, &app, [&] {
        std::printf("engine=%d\n", web::EngineStarted() ? 1 : 0);
        std::printf("shown_ms=%lld\n", static_cast<long long>(g_clock.elapsed()));
        std::fflush(stdout);
        app.exit(0);
      });
    } else {
      dlg.OpenPage(url.c_str());
    }
    rc = app.exec();
  }
  DeleteSkinResources();
  return rc;
}
