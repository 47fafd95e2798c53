#include "platform/win/exit_signals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace win {
namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// Written by the handler, read on the GUI thread: the one safe way out of a signal handler.
int g_pipe[2] = {-1, -1};
volatile std::sig_atomic_t g_received = 0;
unsigned g_deadline = 0;
std::function<void()>& Callback() {
  static std::function<void()> callback;
  return callback;
}

extern "C" void OnExitSignal(int sig) {
  if (g_received) {
    // The second one: the default action, now (the signal is pending until this handler returns).
    ::signal(sig, SIG_DFL);
    ::raise(sig);
    return;
  }
  g_received = sig;
  // Should the usual exit hang, SIGALRM's default action ends the process.
  if (g_deadline) ::alarm(g_deadline);
  const char byte = static_cast<char>(sig);
  const int saved = errno;
  [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &byte, 1);
  errno = saved;
}

}  // namespace

void HandleExitSignals(std::function<void()> onSignal, unsigned deadlineSeconds) {
  if (g_pipe[0] >= 0 || !QCoreApplication::instance()) return;
  if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  Callback() = std::move(onSignal);
  g_deadline = deadlineSeconds;
  auto* notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, QCoreApplication::instance());
  QObject::connect(notifier, &QSocketNotifier::activated, notifier, [notifier] {
    char byte;
    while (::read(g_pipe[0], &byte, 1) > 0) {}
    notifier->setEnabled(false);  // the first signal is acted on once
    if (Callback()) Callback()();
  });
  struct sigaction action {};
  action.sa_handler = OnExitSignal;
  sigemptyset(&action.sa_mask);
  for (int sig : kSignals) sigaddset(&action.sa_mask, sig);  // one handler at a time
  action.sa_flags = SA_RESTART;
  for (int sig : kSignals) ::sigaction(sig, &action, nullptr);
}

}  // namespace win
