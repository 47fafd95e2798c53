#include "comm/web/WebFileName.h"

namespace web {

std::string SafeFileName(std::string_view pathOrAddress) {
  const auto slash = pathOrAddress.find_last_of("/\\");
  std::string_view name = slash == std::string_view::npos ? pathOrAddress : pathOrAddress.substr(slash + 1);
  if (name == "." || name == ".." || name.find('\0') != std::string_view::npos) return {};
  return std::string(name);
}

std::string PathInFolder(std::string_view folder, std::string_view address) {
  const std::string name = SafeFileName(address);
  if (name.empty()) return {};
  return std::string(folder) + name;
}

}  // namespace web
