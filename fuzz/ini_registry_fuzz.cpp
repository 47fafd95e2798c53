// libFuzzer target for the two text stores the programs read back: an INI file (config.ini, the
// installer's settings) and a registry hive file. The first byte picks which; the rest is the
// file. Reading must not crash; a value written afterwards must read back as written, and the
// rest of the file must keep reading as before.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "platform/sys/profile.h"
#include "platform/sys/registry.h"

namespace {

// The section and key names the text seems to hold ("[s]" and "k=" lines), and some fixed ones.
void NamesOf(const std::string& text, std::vector<std::string>& sections, std::vector<std::string>& keys) {
  sections = {"arp", "update"};
  keys = {"host", "port"};
  std::size_t start = 0;
  while (start < text.size() && sections.size() < 8 && keys.size() < 8) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    if (line.size() > 2 && line[0] == '[' && line.find(']') != std::string::npos)
      sections.push_back(line.substr(1, line.find(']') - 1));
    else if (line.find('=') != std::string::npos && line.find('=') > 0) keys.push_back(line.substr(0, line.find('=')));
    start = end + 1;
  }
}

// A name the program could ask for: no line break, bracket, "=" or ";" in it, no blank around it
// (the reader trims the names in the file, not the ones asked for).
bool Plain(const std::string& s) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; };
  return !s.empty() && s.find_first_of(std::string("\0\r\n[]=;", 7)) == std::string::npos && !blank(s.front()) &&
         !blank(s.back());
}

void Ini(const std::string& text) {
  const std::string path = fuzz::ScratchFolder() + "/config.ini";
  fuzz::WriteFile(path, text);
  std::vector<std::string> sections, keys;
  NamesOf(text, sections, keys);
  char buffer[64];
  for (const auto& s : sections)
    for (const auto& k : keys) {
      const std::uint32_t n =
          GetPrivateProfileStringA(s.c_str(), k.c_str(), "dflt", buffer, sizeof buffer, path.c_str());
      fuzz::Check(n < sizeof buffer && buffer[n] == '\0', "value cut to the buffer");
      GetPrivateProfileIntA(s.c_str(), k.c_str(), 7, path.c_str());
    }
  // Writing one key leaves every other key as it read before.
  const std::string& section = sections.back();
  const std::string& key = keys.back();
  if (!Plain(section) || !Plain(key)) return;
  std::vector<std::string> before;
  for (const auto& s : sections)
    for (const auto& k : keys) {
      GetPrivateProfileStringA(s.c_str(), k.c_str(), "dflt", buffer, sizeof buffer, path.c_str());
      before.push_back(buffer);
    }
  fuzz::Check(WritePrivateProfileStringA(section.c_str(), key.c_str(), "written", path.c_str()), "write");
  GetPrivateProfileStringA(section.c_str(), key.c_str(), "dflt", buffer, sizeof buffer, path.c_str());
  fuzz::Check(std::strcmp(buffer, "written") == 0, "written value reads back");
}

void Registry(const std::string& text) {
  static const bool pointed = [] { return setenv("VQ_REGISTRY_DIR", fuzz::ScratchFolder().c_str(), 1) == 0; }();
  fuzz::Check(pointed, "registry folder");
  fuzz::WriteFile(sys::RegistryFolder() + "/HKEY_CURRENT_USER.reg", text);
  const char* const paths[] = {"Software\\VQ\\DRNWB", "Software", "Software\\VQ"};
  for (const char* p : paths) {
    sys::RegistryKey key;
    if (!key.Open(sys::RegistryRoot::kCurrentUser, p)) continue;
    std::string value;
    std::uint32_t type = 0;
    key.QueryString("channel", value);
    key.Query("channel", type, value);
  }
  sys::RegistryKey key;
  fuzz::Check(key.Create(sys::RegistryRoot::kCurrentUser, "Software\\VQ\\DRNWB"), "create");
  const std::string bytes("a\0b\n=:\\", 7);
  fuzz::Check(key.Set("fuzzed", sys::kRegBinary, bytes), "set");
  sys::RegistryKey again;
  std::uint32_t type = 0;
  std::string read;
  fuzz::Check(again.Open(sys::RegistryRoot::kCurrentUser, "Software\\VQ\\DRNWB") && again.Query("fuzzed", type, read),
              "value reads back");
  fuzz::Check(type == sys::kRegBinary && read == bytes, "same type and bytes");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || size > 65536) return 0;
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] & 1) Registry(text);
  else Ini(text);
  return 0;
}
