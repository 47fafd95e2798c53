// The single-instance lock the run installs: a restart lets go of it through the session, so the
// next client can take it while this one is still ending.
#include <gtest/gtest.h>

#include "platform/win/single_instance.h"
#include "session/ProcessObjects.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(InstanceLock, ReleasingTheInstalledLockLetsTheNextStartTakeIt) {
  vqtest::TempDir dir;
  win::SingleInstance running("sessionLockTest", dir.path());
  ASSERT_TRUE(running.IsFirst());

  ReleaseInstanceLock();  // none installed: nothing happens
  {
    win::SingleInstance second("sessionLockTest", dir.path());
    EXPECT_FALSE(second.IsFirst());
  }

  InstallInstanceLock(&running);
  ReleaseInstanceLock();
  InstallInstanceLock(nullptr);
  win::SingleInstance next("sessionLockTest", dir.path());
  EXPECT_TRUE(next.IsFirst());
}

}  // namespace
