// Settings of the installer whose values the system does not fix: defaults here, each one
// replaceable from the environment for tests and site builds.
#pragma once

#include <string>

struct InstallerSettings {
  std::string publisher;       // the registration's publisher (GBK)
  std::string usageServer;     // [log] ip when config.ini has none (IPv4 text)
  std::string updateHost;      // [update] updatehost when config.ini has none
  int reportTimeoutMs = 2000;  // the TCP report's connect and send time-out

  static const InstallerSettings& Get();
  // Tests replace the settings for the rest of the process.
  static void Set(const InstallerSettings& settings);
};
