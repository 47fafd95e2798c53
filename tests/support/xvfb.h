#pragma once
#include <sys/types.h>

#include <string>

namespace vqtest {

// An Xvfb of the test's own. The server picks a free display number itself (-displayfd), so tests
// started side by side never end up sharing one.
class Xvfb {
 public:
  Xvfb() = default;
  Xvfb(const Xvfb&) = delete;
  Xvfb& operator=(const Xvfb&) = delete;
  ~Xvfb() { Stop(); }

  // Starts the server with the given screen geometry ("1280x1024x24") and sets DISPLAY to it.
  bool Start(const std::string& geometry);
  void Stop();
  bool Running() const { return m_pid > 0; }
  const std::string& Display() const { return m_display; }

 private:
  pid_t m_pid = -1;
  std::string m_display;
};

// The whole main of a test program on a real X server: starts an Xvfb with `geometry`, sets `haveX`,
// runs every test in a QApplication on xcb (on offscreen when no Xvfb would start), stops the server.
// Links vq_test_xvfb_main.
int RunTestsOnXvfb(int argc, char** argv, const std::string& geometry, bool& haveX);

}  // namespace vqtest
