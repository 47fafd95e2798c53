/*
 * Forks a dbus-daemon and reads the address it prints from a pipe, up to the newline. The
 * destructor ends the daemon and reaps it.
 */
#include "tests/support/session_bus.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vqtest {

SessionBus::SessionBus() {
  int out[2];
  if (pipe(out) != 0) return;
  const pid_t parent = getpid();
  pid_ = fork();
  if (pid_ == 0) {
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    // The parent is checked after prctl because a parent that died before that call would send no
    // signal.
    if (getppid() != parent) _exit(1);
    dup2(out[1], 1);
    close(out[0]);
    execlp("dbus-daemon", "dbus-daemon", "--session", "--nofork", "--print-address=1", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(out[1]);
  char c;
  while (pid_ > 0 && read(out[0], &c, 1) == 1 && c != '\n') address_ += c;
  close(out[0]);
}

SessionBus::~SessionBus() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  waitpid(pid_, nullptr, 0);
}

}  // namespace vqtest
