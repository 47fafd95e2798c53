#include "platform/win/detail/local_socket.h"

#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <deque>
#include <list>
#include <utility>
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

}  // namespace

struct LocalLineServer::Impl {
  struct Client {
    int fd = -1;
    std::string pending;                                    // received, not yet a whole line
    std::string unread;                                     // answers the client has not taken yet
    std::size_t queued = 0, written = 0;                    // answer bytes ever queued and ever written
    std::deque<std::pair<std::size_t, std::string>> after;  // lines whose answers end at these counts
    bool done = false;  // oneLine: no further line is read; dropped once its answer is out
    std::unique_ptr<QSocketNotifier> reader, writer;
    std::unique_ptr<QTimer> idle;
  };
  using ClientIt = std::list<Client>::iterator;

  int fd = -1;
  std::unique_ptr<QSocketNotifier> notifier;
  std::list<Client> clients;
  OnLine onLine;
  AfterAnswer afterAnswer;
  Limits limits;
  int busy = 0;  // inside a notifier's or timer's signal: what is dropped goes later

  void Accept() {
    for (;;) {
      const int c = ::accept4(fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
      if (c < 0) return;  // none left (or a failure: the next connection tries again)
      if (clients.size() >= limits.maxClients) {
        ::close(c);  // enough: no connection holds a descriptor of ours beyond them
        continue;
      }
      clients.emplace_back();
      const ClientIt it = std::prev(clients.end());
      it->fd = c;
      it->reader = std::make_unique<QSocketNotifier>(c, QSocketNotifier::Read);
      it->writer = std::make_unique<QSocketNotifier>(c, QSocketNotifier::Write);
      it->writer->setEnabled(false);
      it->idle = std::make_unique<QTimer>();
      it->idle->setSingleShot(true);
      QObject::connect(it->reader.get(), &QSocketNotifier::activated, it->reader.get(),
                       [this, it] { Run(it, &Impl::Read); });
      QObject::connect(it->writer.get(), &QSocketNotifier::activated, it->writer.get(),
                       [this, it] { Run(it, &Impl::Write); });
      QObject::connect(it->idle.get(), &QTimer::timeout, it->idle.get(), [this, it] { Run(it, &Impl::Expire); });
      it->idle->start(limits.idleMs);
    }
  }

  // One signal of a client: its step, then the lines whose answers went out. Each step returns
  // false when the client is to go.
  void Run(ClientIt it, bool (Impl::*step)(ClientIt)) {
    ++busy;
    const bool keep = (this->*step)(it);
    const std::vector<std::string> ran = Answered(it, !keep);
    if (!keep) Drop(it);
    // A copy: what runs may close this server (still inside this signal).
    const AfterAnswer run = ran.empty() ? AfterAnswer() : afterAnswer;
    for (const std::string& line : ran)
      if (run) run(line);
    --busy;
  }

  bool Read(ClientIt it) {
    char buffer[4096];
    while (!it->done) {
      const ssize_t n = ::recv(it->fd, buffer, sizeof buffer, 0);
      if (n > 0) {
        it->pending.append(buffer, static_cast<std::size_t>(n));
        if (!TakeLines(it)) return false;
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) return false;  // the end, or a failure
      break;
    }
    if (it->done) {
      it->reader->setEnabled(false);
      it->pending.clear();
    }
    return Write(it);
  }

  // Answers the whole lines received; false when the client is to go.
  bool TakeLines(ClientIt it) {
    std::size_t end;
    while (!it->done && (end = it->pending.find('\n')) != std::string::npos) {
      if (end + 1 > limits.maxLine) return false;  // not our request
      const std::string line = it->pending.substr(0, end + 1);
      it->pending.erase(0, end + 1);
      const std::optional<std::string> answer = onLine ? onLine(line) : std::nullopt;
      if (limits.oneLine) it->done = true;
      if (!answer) continue;
      it->unread += *answer;
      it->queued += answer->size();
      if (it->unread.size() > limits.maxUnread) return false;  // a client that asks and never reads
      if (afterAnswer) it->after.emplace_back(it->queued, line);
      it->idle->start(limits.idleMs);
    }
    return it->pending.size() <= limits.maxLine;
  }

  // Writes what the socket takes now; the rest waits for the client to read.
  bool Write(ClientIt it) {
    while (!it->unread.empty()) {
      const ssize_t n = ::send(it->fd, it->unread.data(), it->unread.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n > 0) {
        it->unread.erase(0, static_cast<std::size_t>(n));
        it->written += static_cast<std::size_t>(n);
        it->idle->start(limits.idleMs);
      } else if (n < 0 && errno == EINTR) {
        continue;
      } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        break;
      } else {
        return false;
      }
    }
    it->writer->setEnabled(!it->unread.empty());
    return !(it->done && it->unread.empty());
  }

  bool Expire(ClientIt) { return false; }

  // The lines whose answers are out; all that are left when the client goes.
  static std::vector<std::string> Answered(ClientIt it, bool going) {
    std::vector<std::string> out;
    while (!it->after.empty() && (going || it->after.front().first <= it->written)) {
      out.push_back(std::move(it->after.front().second));
      it->after.pop_front();
    }
    return out;
  }

  // Inside a signal of this server the client's notifiers and timer go later, else at once.
  void Drop(ClientIt it) {
    it->reader->setEnabled(false);
    it->writer->setEnabled(false);
    it->idle->stop();
    if (busy > 0) {
      it->reader.release()->deleteLater();
      it->writer.release()->deleteLater();
      it->idle.release()->deleteLater();
    }
    ::close(it->fd);
    clients.erase(it);
  }

  void Close() {
    while (!clients.empty()) {
      clients.front().after.clear();  // nothing runs for a server that stops
      Drop(clients.begin());
    }
    notifier.reset();
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
};

LocalLineServer::LocalLineServer() : impl_(std::make_unique<Impl>()) {}

LocalLineServer::~LocalLineServer() { impl_->Close(); }

bool LocalLineServer::Listen(const std::string& path, OnLine onLine, const Limits& limits, AfterAnswer afterAnswer) {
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
  impl_->limits = limits;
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
