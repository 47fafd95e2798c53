// Points the registry (and the XDG config folder, where the autostart entry goes) at a temp
// folder for one test.
#pragma once

#include <string>

#include "tests/platform/sys/env_guard.h"
#include "tests/support/temp_dir.h"

namespace vqtest {

class TempRegistry {
 public:
  TempRegistry() {
    env_.Set("VQ_REGISTRY_DIR", dir_.File("hive"));
    env_.Set("XDG_CONFIG_HOME", dir_.File("config"));
  }
  std::string AutostartEntry() const { return dir_.File("config") + "/autostart/vqclient.desktop"; }

 private:
  TempDir dir_;
  EnvGuard env_;
};

}  // namespace vqtest
