/*
 * A test main that starts a private Xvfb, chooses Qt's platform from the outcome, runs every test
 * and then stops the server.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

#include "tests/support/xvfb.h"

namespace vqtest {

int RunTestsOnXvfb(int argc, char** argv, const std::string& geometry, bool& haveX) {
  testing::InitGoogleTest(&argc, argv);
  Xvfb server;
  haveX = server.Start(geometry);
  setenv("QT_QPA_PLATFORM", haveX ? "xcb" : "offscreen", 1);
  int rc = 0;
  {
    // The application lives inside a block, so it is destroyed while the X server it is connected
    // to is still running.
    QApplication app(argc, argv);
    rc = RUN_ALL_TESTS();
  }
  server.Stop();
  return rc;
}

}  // namespace vqtest
