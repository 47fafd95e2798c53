#include "platform/win/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/sys/debug_output.h"
#include "platform/sys/xdg_paths.h"
#include "platform/win/detail/local_socket.h"

namespace win {
namespace {

constexpr char kShow[] = "show\n";
constexpr char kShown[] = "ok\n";

void Say(const std::string& text) { OutputDebugStringA(("single instance: " + text + "\n").c_str()); }

// The folder of the lock: the one asked for, else the per-user runtime folder. One that cannot be
// used is replaced by the user's own below the cache folder, the same for every start of this
// user, so that a running client is still found; failing that, a fresh private one (this start
// is then the first).
std::string PrivateFolder(const std::string& name, std::string folder) {
  if (folder.empty()) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    folder = runtime && *runtime ? std::string(runtime) : "/tmp/" + name + "-" + std::to_string(getuid());
  }
  std::string why = PrivateFolderProblem(folder);
  if (why.empty()) return folder;
  Say(folder + " " + why + "; using a private folder");
  const std::string cache = sys::CacheHome();
  ::mkdir(cache.c_str(), 0700);
  std::string own = cache + "/" + name + "-instance";
  why = PrivateFolderProblem(own);
  if (why.empty()) return own;
  Say(own + " " + why + "; using a fresh folder (a running client is not seen)");
  std::string fresh = "/tmp/" + name + "-XXXXXX";
  return ::mkdtemp(fresh.data()) ? fresh : std::string();
}

}  // namespace

std::string PrivateFolderProblem(const std::string& folder) {
  ::mkdir(folder.c_str(), 0700);
  struct stat st {};
  if (::lstat(folder.c_str(), &st) != 0) return "cannot be made";
  if (!S_ISDIR(st.st_mode)) return "is not a folder";
  if (st.st_uid != getuid()) return "belongs to another user";
  if (st.st_mode & 077) return "is open to other users";
  return {};
}

struct SingleInstance::Impl {
  std::string name;
  std::string folder;
  std::string lockPath;
  std::string socketPath;
  int fd = -1;
  bool first = false;
  std::unique_ptr<detail::LocalLineServer> server;
  std::function<void()> onShow;
};

SingleInstance::SingleInstance(std::string name, std::string folder) : impl_(std::make_unique<Impl>()) {
  impl_->name = std::move(name);
  impl_->folder = PrivateFolder(impl_->name, std::move(folder));
  if (impl_->folder.empty()) return;
  impl_->lockPath = impl_->folder + "/" + impl_->name + ".lock";
  impl_->socketPath = impl_->folder + "/" + impl_->name + ".sock";
  impl_->fd = ::open(impl_->lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (impl_->fd < 0) return;
  impl_->first = ::flock(impl_->fd, LOCK_EX | LOCK_NB) == 0;
  if (!impl_->first) {
    ::close(impl_->fd);
    impl_->fd = -1;
  }
}

SingleInstance::~SingleInstance() { Release(); }

bool SingleInstance::IsFirst() const { return impl_->first; }

const std::string& SingleInstance::LockPath() const { return impl_->lockPath; }

bool SingleInstance::ListenForShow(std::function<void()> onShow) {
  if (!impl_->first) return false;
  impl_->onShow = std::move(onShow);
  impl_->server = std::make_unique<detail::LocalLineServer>();
  ::unlink(impl_->socketPath.c_str());  // a stale one; we hold the lock
  Impl* impl = impl_.get();
  auto answer = [](const std::string& line) -> std::optional<std::string> {
    if (line != kShow) return std::nullopt;
    return std::string(kShown);
  };
  // Shown after the answer went out, so the asking start can end at once.
  auto show = [impl](const std::string&) {
    if (impl->onShow) impl->onShow();
  };
  // One short line from a start that asks at once: a few at a time, each for a moment.
  detail::LocalLineServer::Limits limits;
  limits.maxLine = 64;
  limits.oneLine = true;
  limits.maxClients = 4;
  limits.idleMs = 2000;
  if (!impl_->server->Listen(impl_->socketPath, answer, limits, show)) {
    impl_->server.reset();
    return false;
  }
  return true;
}

bool SingleInstance::AskRunningToShow(int timeoutMs) {
  if (impl_->first || impl_->socketPath.empty()) return false;
  return detail::AskLocalSocket(impl_->socketPath, kShow, timeoutMs) == kShown;
}

void SingleInstance::Release() {
  impl_->server.reset();
  if (impl_->fd >= 0) {
    ::flock(impl_->fd, LOCK_UN);
    ::close(impl_->fd);
    impl_->fd = -1;
  }
  impl_->first = false;
}

}  // namespace win
