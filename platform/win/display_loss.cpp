#include "platform/win/display_loss.h"

#include <QCoreApplication>
#include <QThread>
#include <QtGlobal>

#include <unistd.h>

#include <cstdio>

#include "platform/win/detail/x11.h"

namespace win {
namespace {

std::function<void()> g_onLost;
unsigned g_deadline = 0;
QtMessageHandler g_previous = nullptr;

// Qt says "The X11 connection broke" on the GUI thread just before it calls exit(1): the one
// moment everything is still there, statics made late (function-local ones) included, which an
// atexit handler would find destroyed. Any message on the GUI thread once the connection is
// broken serves; the text is not relied on.
void OnQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (g_previous) {
    g_previous(type, context, text);
  } else {
    std::fprintf(stderr, "%s\n", qPrintable(text));
  }
  if (!g_onLost || !qApp || QThread::currentThread() != qApp->thread() || !detail::x11::ConnectionBroken()) return;
  const std::function<void()> onLost = std::move(g_onLost);
  g_onLost = nullptr;
  if (g_deadline) ::alarm(g_deadline);
  onLost();
  std::fflush(nullptr);
  ::_exit(0);
}

}  // namespace

DisplayLossExit::DisplayLossExit(std::function<void()> onLost, unsigned deadlineSeconds) {
  g_onLost = std::move(onLost);
  g_deadline = deadlineSeconds;
  g_previous = qInstallMessageHandler(OnQtMessage);
}

DisplayLossExit::~DisplayLossExit() {
  g_onLost = nullptr;
  qInstallMessageHandler(g_previous);
}

}  // namespace win
