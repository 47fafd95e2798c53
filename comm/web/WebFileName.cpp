#include "comm/web/WebFileName.h"

#include "platform/sys/mbcs.h"

namespace web {

std::string SafeFileName(std::string_view pathOrAddress) {
  // A "\\" is a separator only where a character begins: 0x5C is also a GBK trail byte.
  std::string path(pathOrAddress);
  sys::NormalizeSeparators(path);
  const auto slash = path.find_last_of('/');
  std::string_view name =
      slash == std::string::npos ? std::string_view(path) : std::string_view(path).substr(slash + 1);
  if (name == "." || name == ".." || name.find('\0') != std::string_view::npos) return {};
  return std::string(name);
}

std::string PathInFolder(std::string_view folder, std::string_view address) {
  const std::string name = SafeFileName(address);
  if (name.empty()) return {};
  return std::string(folder) + name;
}

}  // namespace web
