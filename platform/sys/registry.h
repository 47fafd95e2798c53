// The registry of the programs: a file-backed store of keys and named values, one hive file per
// root under $VQ_REGISTRY_DIR (tests) or the XDG config folder ($XDG_CONFIG_HOME/vqClient).
// Key paths take "\\" separators; keys and value names match case-insensitively, as Windows does.
// Setting the machine-wide Run value "VQCLIENT" also writes an XDG autostart entry that starts
// what the value names; deleting it removes the entry.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sys {

enum class RegistryRoot { kCurrentUser, kLocalMachine };

enum RegistryType : std::uint32_t { kRegSz = 1, kRegBinary = 3, kRegDword = 4 };

class RegistryKey {
 public:
  RegistryKey() = default;

  // Opens an existing key; false when it is missing.
  bool Open(RegistryRoot root, std::string_view path);
  // Opens the key, creating it and every missing key above it.
  bool Create(RegistryRoot root, std::string_view path);
  bool IsOpen() const { return open_; }
  void Close() { open_ = false; }

  // A value's type and bytes; false when the key or the value is missing.
  bool Query(std::string_view name, std::uint32_t& type, std::string& data) const;
  // A value as text, whatever its type (a dword as its bytes); false when missing.
  bool QueryString(std::string_view name, std::string& value) const;
  bool Set(std::string_view name, std::uint32_t type, std::string_view data);
  bool SetString(std::string_view name, std::string_view value) { return Set(name, kRegSz, value); }
  bool DeleteValue(std::string_view name);

 private:
  RegistryRoot root_ = RegistryRoot::kCurrentUser;
  std::vector<std::string> path_;
  bool open_ = false;
};

// Removes a key with everything below it; false when it did not exist.
bool DeleteRegistryKey(RegistryRoot root, std::string_view path);

// The folder the hive files live in.
std::string RegistryFolder();
// The autostart folder ($XDG_CONFIG_HOME/autostart).
std::string AutostartFolder();

}  // namespace sys
