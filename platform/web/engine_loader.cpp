#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/sys/debug_output.h"
#include "platform/web/engine.h"
#include "platform/win/opengl.h"

namespace web::detail {
namespace {

Engine* g_engine = nullptr;

std::vector<std::string> ModuleCandidates() {
  std::vector<std::string> out;
  if (const char* named = std::getenv("VQ_WEB_ENGINE_MODULE"); named && *named) out.emplace_back(named);
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) out.push_back((self.parent_path() / "libvq_web_engine.so").string());
#ifdef VQ_WEB_ENGINE_BUILD_PATH
  out.emplace_back(VQ_WEB_ENGINE_BUILD_PATH);
#endif
  return out;
}

}  // namespace

Engine* LoadEngine() {
  static bool tried = false;
  if (tried) return g_engine;
  tried = true;
  // QtWebEngine checks for the share context when its library loads.
  win::PrepareOpenGl();
  std::string errors;
  for (const std::string& path : ModuleCandidates()) {
    if (::access(path.c_str(), R_OK) != 0) continue;
    void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);  // stays loaded: never closed
    if (!module) {
      errors += ::dlerror();
      errors += '\n';
      continue;
    }
    if (auto entry = reinterpret_cast<EngineEntry>(::dlsym(module, kEngineEntry))) g_engine = entry();
    if (g_engine) return g_engine;
  }
  OutputDebugStringA(("web engine module not loaded\n" + errors).c_str());
  return nullptr;
}

Engine* LoadedEngine() { return g_engine; }

}  // namespace web::detail
