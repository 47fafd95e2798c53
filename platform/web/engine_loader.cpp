#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/sys/debug_output.h"
#include "platform/sys/own_file.h"
#include "platform/web/engine.h"
#include "platform/win/opengl.h"

namespace web::detail {
namespace {

Engine* g_engine = nullptr;

// Beside the program (where the installer puts it), or the one the environment names (the
// tests name the build's). No path of the build is compiled in: a shipped program would load
// whatever another user put there.
std::vector<std::string> ModuleCandidates() {
  std::vector<std::string> out;
  if (const char* named = std::getenv("VQ_WEB_ENGINE_MODULE"); named && *named) out.emplace_back(named);
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) out.push_back((self.parent_path() / "libvq_web_engine.so").string());
  return out;
}

}  // namespace

int OpenEngineModule(const std::string& path, std::string& why) {
  std::error_code ec;
  const std::filesystem::path real = std::filesystem::canonical(path, ec);
  if (ec) {
    why = "cannot be found";
    return -1;
  }
  struct stat folder {};
  if (::stat(real.parent_path().c_str(), &folder) != 0) {
    why = "cannot be examined";
    return -1;
  }
  if (std::string problem = sys::ForeignFolderProblem(folder, true); !problem.empty()) {
    why = "is in a folder that " + problem;
    return -1;
  }
  const int fd = ::open(real.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  struct stat file {};
  if (fd < 0 || ::fstat(fd, &file) != 0) {
    why = "cannot be read";
    if (fd >= 0) ::close(fd);
    return -1;
  }
  if (std::string problem = sys::ForeignFileProblem(file, true); !problem.empty()) {
    why = problem;
    ::close(fd);
    return -1;
  }
  return fd;
}

Engine* LoadEngine() {
  static bool tried = false;
  if (tried) return g_engine;
  tried = true;
  // QtWebEngine checks for the share context when its library loads.
  win::PrepareOpenGl();
  std::string errors;
  for (const std::string& path : ModuleCandidates()) {
    if (::access(path.c_str(), F_OK) != 0) continue;
    std::string why;
    const int fd = OpenEngineModule(path, why);
    if (fd < 0) {
      errors += path + " refused: it " + why + "\n";
      continue;
    }
    // The file checked is the file loaded: it is opened through its descriptor.
    const std::string opened = "/proc/self/fd/" + std::to_string(fd);
    void* module = ::dlopen(opened.c_str(), RTLD_NOW | RTLD_LOCAL);  // stays loaded: never closed
    ::close(fd);
    if (!module) {
      errors += path + ": " + ::dlerror() + "\n";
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
