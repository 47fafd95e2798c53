// A D-Bus session bus of the test's own (dbus-daemon), ended with the object; it ends with the
// test program too, should that die first.
#pragma once

#include <sys/types.h>

#include <string>

namespace vqtest {

class SessionBus {
 public:
  SessionBus();
  ~SessionBus();
  SessionBus(const SessionBus&) = delete;
  SessionBus& operator=(const SessionBus&) = delete;

  // What DBUS_SESSION_BUS_ADDRESS is set to for it; empty when dbus-daemon could not start.
  const std::string& address() const { return address_; }

 private:
  pid_t pid_ = -1;
  std::string address_;
};

}  // namespace vqtest
