/*
 * Three ways to run the event loop from a test, each bounded by a deadline. PumpUntilIdle also
 * keeps going while the message core has messages pending.
 */
#include "tests/support/pump.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QThread>

#include "platform/win/message_core.h"

namespace vqtest {

void PumpUntilIdle(int maxMs) {
  QDeadlineTimer deadline(maxMs);
  do {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
  } while (win::PendingMessageCount() > 0 && !deadline.hasExpired());
}

bool PumpUntil(const std::function<bool()>& done, int timeoutMs) {
  QDeadlineTimer deadline(timeoutMs);
  while (!done()) {
    // One last check at the deadline, so a condition met during the final pump still counts.
    if (deadline.hasExpired()) return done();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QThread::msleep(1);
  }
  return true;
}

void PumpFor(int ms) {
  QDeadlineTimer deadline(ms);
  while (!deadline.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QThread::msleep(1);
  }
}

}  // namespace vqtest
