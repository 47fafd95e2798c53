/*
 * Reads the channel value and writes the autostart value through the platform registry wrapper.
 * Both functions return 1 on success and 0 otherwise.
 */
#include "comm/util/RegistryUtil.h"

#include <cstring>
#include <string>

#include "platform/sys/registry.h"

int ReadChannel(char (&buffer)[260]) {
  sys::RegistryKey key;
  std::string value;
  if (!key.Open(sys::RegistryRoot::kCurrentUser, "Software\\VQ\\DRNWB") || !key.QueryString("channel", value)) return 0;
  // A value of 260 bytes or more is refused rather than cut, so the copied text always ends in a
  // zero byte.
  if (value.size() >= sizeof buffer) return 0;
  std::memset(buffer, 0, sizeof buffer);
  std::memcpy(buffer, value.data(), value.size());
  return 1;
}

int SetAutoStart(const char* text) {
  if (!text) return 0;
  sys::RegistryKey key;
  const char* run = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
  if (!key.Open(sys::RegistryRoot::kLocalMachine, run) && !key.Create(sys::RegistryRoot::kLocalMachine, run)) return 0;
  return key.SetString("VQCLIENT", text) ? 1 : 0;
}
