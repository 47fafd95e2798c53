#include "platform/win/detail/local_socket.h"

#include <QObject>
#include <QSocketNotifier>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <list>
#include <vector>

namespace win::detail {
namespace {

bool AddressOf(const std::string& path, sockaddr_un& address) {
  std::memset(&address, 0, sizeof address);
  address.sun_family = AF_UNIX;
  if (path.empty() || path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size());
  return true;
}

// Waits for `events` on fd until the deadline; false on a time-out or an error.
bool WaitFor(int fd, short events, std::chrono::steady_clock::time_point deadline) {
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd p{fd, events, 0};
    const int n = ::poll(&p, 1, static_cast<int>(left.count()));
    if (n > 0) return (p.revents & events) != 0;
    if (n < 0 && errno != EINTR) return false;
  }
}

// Writes all of `data` to a non-blocking socket, waiting at most `timeoutMs` for room.
bool WriteAll(int fd, const std::string& data, int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  std::size_t sent = 0;
  while (sent < data.size()) {
    const ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
    if (n > 0) {
      sent += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!WaitFor(fd, POLLOUT, deadline)) return false;
    } else {
      return false;
    }
  }
  return true;
}

// How long an answer may wait for the client to read: the GUI thread waits meanwhile.
constexpr int kAnswerTimeoutMs = 2000;

}  // namespace

struct LocalLineServer::Impl {
  struct Client {
    int fd = -1;
    std::string pending;
    std::unique_ptr<QSocketNotifier> notifier;
  };

  int fd = -1;
  std::unique_ptr<QSocketNotifier> notifier;
  std::list<Client> clients;
  OnLine onLine;
  AfterAnswer afterAnswer;
  std::size_t maxLine = 0;
  bool oneLine = false;

  void Accept() {
    for (;;) {
      const int c = ::accept4(fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
      if (c < 0) return;  // none left (or a failure: the next connection tries again)
      clients.emplace_back();
      auto it = std::prev(clients.end());
      it->fd = c;
      it->notifier = std::make_unique<QSocketNotifier>(c, QSocketNotifier::Read);
      QObject::connect(it->notifier.get(), &QSocketNotifier::activated, it->notifier.get(), [this, it] { Read(it); });
    }
  }

  void Read(std::list<Client>::iterator it) {
    char buffer[4096];
    bool drop = false;
    std::vector<std::string> after;
    for (;;) {
      const ssize_t n = ::recv(it->fd, buffer, sizeof buffer, 0);
      if (n > 0) {
        it->pending.append(buffer, static_cast<std::size_t>(n));
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      drop = n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);  // the end, or a failure
      break;
    }
    std::size_t end;
    while (!drop && (end = it->pending.find('\n')) != std::string::npos) {
      const std::string line = it->pending.substr(0, end + 1);
      it->pending.erase(0, end + 1);
      const std::optional<std::string> answer = onLine ? onLine(line) : std::nullopt;
      if (answer && !WriteAll(it->fd, *answer, kAnswerTimeoutMs)) drop = true;
      if (oneLine) drop = true;
      if (answer && afterAnswer) after.push_back(line);
    }
    if (!drop && it->pending.size() > maxLine) drop = true;  // not our request
    if (drop) Drop(it, true);
    // A copy: what runs may close this server.
    if (after.empty()) return;
    const AfterAnswer run = afterAnswer;
    for (const std::string& line : after) run(line);
  }

  // From a client's own notifier signal (`inSignal`) the notifier is disabled at once and goes
  // later; otherwise at once.
  void Drop(std::list<Client>::iterator it, bool inSignal) {
    it->notifier->setEnabled(false);
    if (inSignal) it->notifier.release()->deleteLater();
    ::close(it->fd);
    clients.erase(it);
  }

  void Close() {
    while (!clients.empty()) Drop(clients.begin(), false);
    notifier.reset();
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
};

LocalLineServer::LocalLineServer() : impl_(std::make_unique<Impl>()) {}

LocalLineServer::~LocalLineServer() { impl_->Close(); }

bool LocalLineServer::Listen(const std::string& path, OnLine onLine, std::size_t maxLine, bool oneLine,
                             AfterAnswer afterAnswer) {
  impl_->Close();
  sockaddr_un address;
  if (!AddressOf(path, address)) return false;
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  // The folders these sockets live in are the user's own (0700), so the moment between the bind
  // and the narrower mode lets nobody else in.
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::chmod(path.c_str(), 0600) != 0 ||
      ::listen(fd, 16) != 0) {
    ::close(fd);
    return false;
  }
  impl_->fd = fd;
  impl_->onLine = std::move(onLine);
  impl_->afterAnswer = std::move(afterAnswer);
  impl_->maxLine = maxLine;
  impl_->oneLine = oneLine;
  impl_->notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
  Impl* impl = impl_.get();
  QObject::connect(impl->notifier.get(), &QSocketNotifier::activated, impl->notifier.get(), [impl] { impl->Accept(); });
  return true;
}

void LocalLineServer::Close() { impl_->Close(); }

std::string AskLocalSocket(const std::string& path, const std::string& request, int timeoutMs) {
  sockaddr_un address;
  if (!AddressOf(path, address)) return {};
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return {};
  std::string line;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  if (!connected && (errno == EINPROGRESS || errno == EAGAIN) && WaitFor(fd, POLLOUT, deadline)) {
    int error = 0;
    socklen_t size = sizeof error;
    connected = ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
  }
  if (connected && WriteAll(fd, request, timeoutMs)) {
    char c = 0;
    while (line.size() < 4096 && WaitFor(fd, POLLIN, deadline)) {
      const ssize_t n = ::recv(fd, &c, 1, 0);
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      if (n <= 0) break;
      line.push_back(c);
      if (c == '\n') break;
    }
  }
  ::close(fd);
  return !line.empty() && line.back() == '\n' ? line : std::string();
}

}  // namespace win::detail
