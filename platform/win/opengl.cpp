#include "platform/win/opengl.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QOpenGLContext>
#include <QSurfaceFormat>

#include <pwd.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string_view>

QT_BEGIN_NAMESPACE
// Exported by Qt GUI; the documented way is Qt::AA_ShareOpenGLContexts before the application
// exists, which would make the context (and load the driver) at start-up.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);
Q_GUI_EXPORT QOpenGLContext* qt_gl_global_share_context();
QT_END_NAMESPACE

namespace {

// Mesa's index alone is 1.3 MB; the rest is room for the entries it writes at once.
constexpr unsigned long long kShaderCacheRoom = 16ull << 20;

bool g_prepared = false;
QOpenGLContext* g_shareContext = nullptr;

void DeleteShareContext() {
  if (qt_gl_global_share_context() == g_shareContext) qt_gl_set_global_share_context(nullptr);
  delete g_shareContext;
  g_shareContext = nullptr;
}

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

bool IsTrue(std::string_view v) { return v == "1" || v == "true" || v == "TRUE" || v == "yes"; }

std::string HomeFolder() {
  std::string home = Env("HOME");
  if (home.empty()) {
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) home = pw->pw_dir;
  }
  return home;
}

}  // namespace

namespace win {

std::string ShaderCacheFolder() {
  if (IsTrue(Env("MESA_SHADER_CACHE_DISABLE")) || IsTrue(Env("MESA_GLSL_CACHE_DISABLE"))) return {};
  for (const char* name : {"MESA_SHADER_CACHE_DIR", "MESA_GLSL_CACHE_DIR"})
    if (std::string dir = Env(name); !dir.empty()) return dir;
  if (std::string xdg = Env("XDG_CACHE_HOME"); !xdg.empty() && xdg.front() == '/') return xdg + "/mesa_shader_cache";
  const std::string home = HomeFolder();
  return home.empty() ? std::string() : home + "/.cache/mesa_shader_cache";
}

bool ShaderCacheHasRoom(const std::string& folder) {
  std::error_code ec;
  std::filesystem::path p(folder);
  while (!p.empty() && !std::filesystem::exists(p, ec)) {
    if (p == p.parent_path()) break;
    p = p.parent_path();
  }
  struct statvfs fs {};
  if (p.empty() || ::statvfs(p.c_str(), &fs) != 0) return false;
  if (fs.f_flag & ST_RDONLY) return false;
  const unsigned long long free = static_cast<unsigned long long>(fs.f_bavail) * fs.f_frsize;
  return free >= kShaderCacheRoom && ::access(p.c_str(), W_OK) == 0;
}

bool PrepareOpenGl() {
  if (g_prepared) return qt_gl_global_share_context() != nullptr;
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return false;
  g_prepared = true;
  // Read by the driver when it first opens the display's screen, here and in the web engine's
  // processes started later.
  if (const std::string cache = ShaderCacheFolder(); !cache.empty() && !ShaderCacheHasRoom(cache))
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  if (qt_gl_global_share_context()) return true;
  auto context = std::make_unique<QOpenGLContext>();
  context->setFormat(QSurfaceFormat::defaultFormat());
  if (!context->create()) return false;
  g_shareContext = context.release();
  qt_gl_set_global_share_context(g_shareContext);
  qAddPostRoutine(DeleteShareContext);
  return true;
}

}  // namespace win
