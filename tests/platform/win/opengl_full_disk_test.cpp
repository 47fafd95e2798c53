// The GL share context made on a disk with no room for the driver's shader cache: the program
// draws on and exits normally (the driver, left to its cache, dies of SIGBUS writing the index it
// mapped). Each case runs a child of this program in a mount namespace of its own (unshare) where
// the cache's disk is a small tmpfs, on an Xvfb of its own. Skips without Xvfb or user namespaces.
#include <gtest/gtest.h>

#include <QApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>

#include "platform/win/opengl.h"
#include "tests/support/temp_dir.h"
#include "tests/support/xvfb.h"

namespace {

vqtest::Xvfb g_xvfb;
bool g_haveX = false;
std::string g_self;

// In the child: prepares GL as the web engine's loader does and draws once with a context that
// shares with it.
int RunChild(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  QApplication app(argc, argv);
  const bool room = win::ShaderCacheHasRoom(win::ShaderCacheFolder());
  const bool prepared = win::PrepareOpenGl();
  QOffscreenSurface surface;
  surface.create();
  QOpenGLContext context;
  context.setShareContext(QOpenGLContext::globalShareContext());
  bool drawn = false;
  if (context.create() && context.makeCurrent(&surface)) {
    // A program linked: what the driver keeps in its shader cache.
    QOpenGLFunctions* gl = context.functions();
    const char* vertex = "attribute vec4 p; void main() { gl_Position = p; }";
    const char* fragment = "void main() { gl_FragColor = vec4(1.0, 0.0, 0.0, 1.0); }";
    const GLuint program = gl->glCreateProgram();
    for (auto [kind, source] : {std::pair{GLenum(GL_VERTEX_SHADER), vertex}, {GLenum(GL_FRAGMENT_SHADER), fragment}}) {
      const GLuint shader = gl->glCreateShader(kind);
      gl->glShaderSource(shader, 1, &source, nullptr);
      gl->glCompileShader(shader);
      gl->glAttachShader(program, shader);
    }
    gl->glLinkProgram(program);
    GLint linked = 0;
    gl->glGetProgramiv(program, GL_LINK_STATUS, &linked);
    gl->glUseProgram(program);
    gl->glClearColor(1, 0, 0, 1);
    gl->glClear(GL_COLOR_BUFFER_BIT);
    gl->glFinish();
    drawn = linked != 0;
    context.doneCurrent();
  }
  std::printf("room=%d prepared=%d drawn=%d\n", room, prepared, drawn);
  std::fflush(stdout);
  return 0;
}

struct Outcome {
  bool exitedNormally = false;
  int status = -1;
  std::string output;
};

// The child, with HOME and XDG_CACHE_HOME on a tmpfs of `size`, filled up when `fill`.
Outcome RunOnTmpfs(const std::string& mountPoint, const std::string& size, bool fill) {
  const std::string script = "mount -t tmpfs -o size=" + size + " tmpfs \"$1\" || exit 97; " +
                             (fill ? std::string("cat /dev/zero > \"$1/fill\" 2>/dev/null; ") : std::string()) +
                             "export HOME=\"$1\" XDG_CACHE_HOME=\"$1/cache\"; exec \"$2\" --gl-child";
  const std::string command =
      "env -u MESA_SHADER_CACHE_DISABLE -u MESA_GLSL_CACHE_DISABLE -u MESA_SHADER_CACHE_DIR "
      "-u MESA_GLSL_CACHE_DIR ASAN_OPTIONS=detect_leaks=0 unshare -rm /bin/sh -c '" +
      script + "' sh '" + mountPoint + "' '" + g_self + "' 2>&1";
  Outcome out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return out;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe)) out.output += buffer;
  const int status = ::pclose(pipe);
  out.exitedNormally = WIFEXITED(status);
  out.status = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
  return out;
}

bool HaveUserNamespaces() { return std::system("unshare -rm true >/dev/null 2>&1") == 0; }

struct DiskCase {
  const char* name;
  const char* size;
  bool fill;
  const char* expected;
};

class GlOnDisk : public testing::TestWithParam<DiskCase> {};

TEST_P(GlOnDisk, DrawsAndExitsNormally) {
  if (!g_haveX) GTEST_SKIP() << "no Xvfb";
  if (!HaveUserNamespaces()) GTEST_SKIP() << "no user namespaces (unshare -rm)";
  vqtest::TempDir dir;
  const DiskCase& c = GetParam();
  const Outcome out = RunOnTmpfs(dir.path(), c.size, c.fill);
  ASSERT_NE(out.status, 97) << "tmpfs not mounted: " << out.output;
  EXPECT_TRUE(out.exitedNormally && out.status == 0) << "status " << out.status << ": " << out.output;
  EXPECT_NE(out.output.find(c.expected), std::string::npos) << out.output;
}

INSTANTIATE_TEST_SUITE_P(Cache, GlOnDisk,
                         testing::Values(DiskCase{"FullDisk", "256k", true, "room=0 prepared=1 drawn=1"},
                                         DiskCase{"DiskWithRoom", "64m", false, "room=1 prepared=1 drawn=1"}),
                         [](const testing::TestParamInfo<DiskCase>& info) { return std::string(info.param.name); });

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "--gl-child") return RunChild(argc, argv);
  g_self = std::filesystem::absolute(argv[0]).string();
  testing::InitGoogleTest(&argc, argv);
  g_haveX = g_xvfb.Start("640x480x24");
  const int rc = RUN_ALL_TESTS();
  g_xvfb.Stop();
  return rc;
}
