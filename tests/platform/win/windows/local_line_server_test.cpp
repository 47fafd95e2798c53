// The local line server of the single instance and the test control line: a few clients at once,
// idle ones dropped after a moment, and answers written as the client takes them, so that neither
// a crowd of connections nor a client that never reads costs descriptors or the GUI thread.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTimer>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/win/detail/local_socket.h"
#include "tests/support/pump.h"
#include "tests/support/temp_dir.h"

namespace {

using win::detail::LocalLineServer;

int Connect(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// True when the server has closed its end: a read sees the end at once (without waiting).
bool ClosedByServer(int fd) {
  pollfd p{fd, POLLIN, 0};
  if (::poll(&p, 1, 0) <= 0) return false;
  char c;
  return ::recv(fd, &c, 1, MSG_DONTWAIT) == 0;
}

std::string ReadLine(int fd, int timeoutMs) {
  std::string line;
  char c = 0;
  pollfd p{fd, POLLIN, 0};
  while (::poll(&p, 1, timeoutMs) > 0 && ::recv(fd, &c, 1, 0) == 1) {
    line += c;
    if (c == '\n') break;
  }
  return line;
}

class LineServer : public ::testing::Test {
 protected:
  void Listen(const LocalLineServer::Limits& limits, std::string answer = "ok\n") {
    ASSERT_TRUE(server.Listen(
        path, [answer](const std::string&) -> std::optional<std::string> { return answer; }, limits));
  }
  void TearDown() override {
    for (int fd : fds) ::close(fd);
  }
  vqtest::TempDir dir;
  std::string path = dir.File("line.sock");
  LocalLineServer server;
  std::vector<int> fds;
};

TEST_F(LineServer, ConnectionsBeyondTheCapAreClosedAtOnce) {
  LocalLineServer::Limits limits;
  limits.maxClients = 4;
  limits.idleMs = 60000;
  Listen(limits);
  for (int i = 0; i < 40; ++i) {
    fds.push_back(Connect(path));
    ASSERT_GE(fds.back(), 0);
    vqtest::PumpFor(5);  // the server takes them as they come (its backlog is short)
  }
  vqtest::PumpFor(200);
  const auto closed = std::count_if(fds.begin(), fds.end(), ClosedByServer);
  EXPECT_EQ(closed, 36) << "only four are kept";
  // The kept ones are still answered.
  ASSERT_EQ(::send(fds[0], "hello\n", 6, MSG_NOSIGNAL), 6);
  std::string line;
  std::thread reader([&] { line = ReadLine(fds[0], 3000); });
  vqtest::PumpUntil([&] { return !line.empty(); }, 3000);
  reader.join();
  EXPECT_EQ(line, "ok\n");
}

TEST_F(LineServer, IdleClientsAreDroppedAfterAShortTime) {
  LocalLineServer::Limits limits;
  limits.maxClients = 4;
  limits.idleMs = 300;
  Listen(limits);
  const int silent = Connect(path);
  const int half = Connect(path);
  fds = {silent, half};
  vqtest::PumpFor(100);
  ASSERT_EQ(::send(half, "sho", 3, MSG_NOSIGNAL), 3);  // a line begun and never ended
  vqtest::PumpFor(100);
  EXPECT_FALSE(ClosedByServer(silent));
  // Trickling bytes of an unfinished line does not keep a client.
  for (int i = 0; i < 5; ++i) {
    ::send(half, "w", 1, MSG_NOSIGNAL);
    vqtest::PumpFor(100);
  }
  vqtest::PumpFor(200);
  EXPECT_TRUE(ClosedByServer(silent));
  EXPECT_TRUE(ClosedByServer(half));
  // The room they held is free again.
  for (int i = 0; i < 4; ++i) fds.push_back(Connect(path));
  vqtest::PumpFor(100);
  for (size_t i = 2; i < fds.size(); ++i) EXPECT_FALSE(ClosedByServer(fds[i])) << i;
}

// A client that asks and never reads: its answers wait for it, and the GUI thread goes on (the
// server used to wait up to two seconds per answer); once it reads, it gets every byte in order.
// One that lets more than the limit pile up is dropped.
TEST_F(LineServer, AClientThatDoesNotReadNeverHoldsTheGuiThread) {
  LocalLineServer::Limits limits;
  limits.maxLine = 64;
  limits.maxClients = 4;
  limits.idleMs = 10000;
  limits.maxUnread = 8 * 1024 * 1024;
  std::string answer(512 * 1024, 'a');
  answer.back() = '\n';
  Listen(limits, answer);
  const int fd = Connect(path);
  fds.push_back(fd);
  for (int i = 0; i < 8; ++i) ASSERT_EQ(::send(fd, "q\n", 2, MSG_NOSIGNAL), 2);

  // The GUI thread's timer keeps its pace while the answers are queued.
  QElapsedTimer clock;
  clock.start();
  qint64 last = 0, longest = 0;
  QTimer tick;
  QObject::connect(&tick, &QTimer::timeout, [&] {
    longest = std::max(longest, clock.elapsed() - last);
    last = clock.elapsed();
  });
  tick.start(10);
  vqtest::PumpFor(1500);
  tick.stop();
  longest = std::max(longest, clock.elapsed() - last);
  EXPECT_LT(longest, 1000) << "the GUI thread waited " << longest << " ms";

  std::string got;
  std::atomic<bool> done{false};
  std::thread reader([&] {
    char buffer[65536];
    pollfd p{fd, POLLIN, 0};
    while (got.size() < 8 * answer.size() && ::poll(&p, 1, 3000) > 0) {
      const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      got.append(buffer, static_cast<size_t>(n));
    }
    done = true;
  });
  vqtest::PumpUntil([&] { return done.load(); }, 10000);
  reader.join();
  ASSERT_EQ(got.size(), 8 * answer.size());
  EXPECT_EQ(got, [&] {
    std::string all;
    for (int i = 0; i < 8; ++i) all += answer;
    return all;
  }());

  // Beyond the unread limit the client goes.
  const int greedy = Connect(path);
  fds.push_back(greedy);
  for (int i = 0; i < 40; ++i) ::send(greedy, "q\n", 2, MSG_NOSIGNAL);
  vqtest::PumpFor(500);
  size_t taken = 0;
  char buffer[65536];
  for (ssize_t n; (n = ::recv(greedy, buffer, sizeof buffer, MSG_DONTWAIT)) > 0;) taken += static_cast<size_t>(n);
  EXPECT_TRUE(ClosedByServer(greedy)) << "taken " << taken;
  EXPECT_LT(taken, 40 * answer.size());
}

}  // namespace
