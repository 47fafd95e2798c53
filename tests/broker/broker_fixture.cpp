/*
 * Test support for the notice tests, built from child processes and loopback sockets. ChildProcess
 * runs a program with its stdin and stdout on pipes and exchanges newline-ended lines with it.
 * Broker starts an ActiveMQ broker in a fresh temporary folder on a free loopback port.
 * JavaPublisher and JavaConsumer drive a Java helper through a one-line command and answer
 * protocol. SharedBroker and SharedPublisher keep one broker and one publisher for the whole run
 * inside a gtest environment, which stops the publisher before the broker. TcpRelay and
 * SilentListener sit between client and server to cut, freeze or silence connections.
 */
#include "tests/broker/broker_fixture.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

#include "tests/support/temp_dir.h"

namespace vqtest {
namespace {

using Clock = std::chrono::steady_clock;

// Appended from /usr/share/java after VQ_NOTICE_PUBLISHER_DIR to form the helper's class path.
const char* kJars[] = {"activemq-client.jar",
                       "geronimo-jms_1.1_spec.jar",
                       "geronimo-j2ee-management-1.1-spec.jar",
                       "hawtbuf.jar",
                       "slf4j-api.jar",
                       "slf4j-nop.jar"};

// Port 0 lets the kernel choose a port, and getsockname reads the real one back into boundPort.
// Any failed step closes the socket and returns -1, leaving boundPort unchanged. Only the loopback
// address is bound.
int ListenOn(int port, int& boundPort) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  const int one = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(static_cast<uint16_t>(port));
  socklen_t len = sizeof a;
  if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(fd, 16) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
    close(fd);
    return -1;
  }
  boundPort = ntohs(a.sin_port);
  return fd;
}

int ConnectTo(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(static_cast<uint16_t>(port));
  if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

std::string ClassPath() {
  std::string cp = VQ_NOTICE_PUBLISHER_DIR;
  for (const char* jar : kJars) cp += std::string(":/usr/share/java/") + jar;
  return cp;
}

}  // namespace

// Returns 0 when no listening socket could be made. The port is released before it is returned.
int FreeLoopbackPort() {
  int port = 0;
  const int fd = ListenOn(0, port);
  if (fd >= 0) close(fd);
  return port;
}

// Two lowercase digits per byte, high half first. Example: "hi" (0x68, 0x69) gives "6869".
std::string Hex(const std::string& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

// The JVM options and the NoticePublisher class always come first, followed by the caller's
// arguments.
std::vector<std::string> JavaCommand(const std::vector<std::string>& args) {
  std::vector<std::string> argv = {"java", "-Xms16m",   "-Xmx64m",        "-XX:+UseSerialGC", "-XX:TieredStopAtLevel=1",
                                   "-cp",  ClassPath(), "NoticePublisher"};
  argv.insert(argv.end(), args.begin(), args.end());
  return argv;
}

// ---- ChildProcess ----

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const std::string& logPath) {
  // The pipes are close-on-exec. dup2 clears that flag on descriptors 0-2, so after exec the child
  // keeps only its stdin, stdout and stderr. If a pipe cannot be made, nothing is started.
  int in[2], out[2];
  if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) return;
  int log = -1;
  // If the log file cannot be opened, the child's output goes to the pipe instead.
  if (!logPath.empty()) log = open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  std::vector<char*> cargv;
  cargv.reserve(argv.size() + 1);
  for (const auto& a : argv) cargv.push_back(const_cast<char*>(a.c_str()));
  cargv.push_back(nullptr);
  pid_ = fork();
  if (pid_ == 0) {
    // A test that dies must not leave a broker behind: the child goes with it.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    dup2(in[0], 0);
    dup2(log >= 0 ? log : out[1], 1);
    dup2(log >= 0 ? log : out[1], 2);
    execvp(cargv[0], cargv.data());
    // Reached only if exec fails; 127 is the shell's status for a command that cannot be run.
    _exit(127);
  }
  if (log >= 0) close(log);
  // The parent closes the child's ends so that reads see end-of-file once the child exits. When a
  // log is used, nothing arrives on the pipe, and ReadLine returns "" at end-of-file.
  close(in[0]);
  close(out[1]);
  toChild_ = in[1];
  fromChild_ = out[0];
}

ChildProcess::~ChildProcess() { Stop(); }

// Reaps the child without blocking. Once it has ended, pid_ becomes -1, so Stop will not signal a
// pid the system may reuse.
bool ChildProcess::running() {
  if (pid_ <= 0) return false;
  int status = 0;
  if (waitpid(pid_, &status, WNOHANG) == pid_) {
    pid_ = -1;
    return false;
  }
  return true;
}

// Appends the newline and repeats write until the whole line is out. Returns false on an error or
// a closed pipe.
bool ChildProcess::WriteLine(const std::string& line) {
  if (toChild_ < 0) return false;
  const std::string data = line + "\n";
  std::size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = write(toChild_, data.data() + done, data.size() - done);
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Keeps bytes after the first newline for the next call. Example: when "ready\nok" arrives, this
// call returns "ready" and the next returns "ok" at once if its newline has come. A timeout,
// end-of-file or read error all return "", which looks the same as an empty line. A poll that
// times out or is interrupted loops back, and the remaining time check then ends the wait.
std::string ChildProcess::ReadLine(int timeoutMs) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    const auto nl = buffer_.find('\n');
    if (nl != std::string::npos) {
      std::string line = buffer_.substr(0, nl);
      buffer_.erase(0, nl + 1);
      return line;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0 || fromChild_ < 0) return {};
    pollfd p{fromChild_, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;
    char chunk[4096];
    const ssize_t n = read(fromChild_, chunk, sizeof chunk);
    if (n <= 0) return {};
    buffer_.append(chunk, static_cast<std::size_t>(n));
  }
}

// Stdin is closed first so a child that reads it sees end-of-file. After SIGTERM, the child is
// polled every 10 ms until graceMs runs out, then killed and waited for. With graceMs 0 the kill
// follows almost at once. Every descriptor and the pid reset to -1, so a second call does nothing.
void ChildProcess::Stop(int graceMs) {
  if (toChild_ >= 0) {
    close(toChild_);
    toChild_ = -1;
  }
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    int status = 0;
    const auto deadline = Clock::now() + std::chrono::milliseconds(graceMs);
    while (waitpid(pid_, &status, WNOHANG) == 0) {
      if (Clock::now() > deadline) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
        break;
      }
      usleep(10000);
    }
    pid_ = -1;
  }
  if (fromChild_ >= 0) {
    close(fromChild_);
    fromChild_ = -1;
  }
}

// ---- Broker ----

Broker::Broker() {
  // The pid and a clock tick make the folder name unique per fixture. If it cannot be made, a test
  // failure is recorded and no broker is started.
  dir_ = TempDir::Base() + "/vq-broker-" + std::to_string(getpid()) + "-" +
         std::to_string(Clock::now().time_since_epoch().count());
  std::error_code ec;
  std::filesystem::create_directories(dir_ + "/data", ec);
  if (ec) {
    ADD_FAILURE() << "cannot make " << dir_ << ": " << ec.message();
    return;
  }
  // The port is chosen once, and Start reuses it, so a restarted broker keeps the same address.
  port_ = FreeLoopbackPort();
  Start();
}

// Stops with no grace period. A later Start restarts the broker on the same port and data folder.
void Broker::Kill() {
  ok_ = false;
  if (process_) process_->Stop(0);
}

// Resetting the old process first stops it before the new one claims the port. The broker counts
// as ready once its port accepts a connection, tried every 50 ms for up to 30 s. Waiting ends
// early if the child exits, and a failure includes the broker's log.
void Broker::Start() {
  ok_ = false;
  process_.reset();
  const std::vector<std::string> argv = {"java",
                                         "-Xms32m",
                                         "-Xmx160m",
                                         "-XX:+UseSerialGC",
                                         "-XX:TieredStopAtLevel=1",
                                         "-Djava.awt.headless=true",
                                         "-Dvq.port=" + std::to_string(port_),
                                         "-Dvq.data=" + dir_ + "/data",
                                         std::string("-Dvq.user=") + kBrokerUser,
                                         std::string("-Dvq.password=") + kBrokerPassword,
                                         "-Dactivemq.home=/usr/share/activemq",
                                         "-Dactivemq.base=" + dir_,
                                         "-Dactivemq.conf=" + dir_,
                                         "-Dactivemq.data=" + dir_ + "/data",
                                         "-jar",
                                         "/usr/share/activemq/bin/activemq.jar",
                                         "start",
                                         std::string("xbean:file:") + VQ_SOURCE_DIR + "/tests/broker/activemq.xml"};
  process_ = std::make_unique<ChildProcess>(argv, dir_ + "/broker.log");
  const auto deadline = Clock::now() + std::chrono::seconds(30);
  while (Clock::now() < deadline && process_->running()) {
    const int fd = ConnectTo(port_);
    if (fd >= 0) {
      close(fd);
      ok_ = true;
      return;
    }
    usleep(50000);
  }
  ADD_FAILURE() << "the broker did not open port " << port_ << "; its log:\n" << log();
}

Broker::~Broker() {
  // The process stops before its folder is removed, so nothing is still writing into it.
  process_.reset();
  if (!dir_.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
}

// Returns the whole log file, or "" when it cannot be opened.
std::string Broker::log() const {
  std::ifstream in(dir_ + "/broker.log");
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

namespace {

class BrokerEnvironment : public testing::Environment {
 public:
  // The publisher is connected to the broker, so it stops first.
  void TearDown() override {
    publisher.reset();
    broker.reset();
  }
  std::unique_ptr<Broker> broker;
  std::unique_ptr<JavaPublisher> publisher;
};

BrokerEnvironment* environment = nullptr;

}  // namespace

// The environment is made and registered with gtest only once. A broker is started again after
// StopSharedBroker has reset it.
Broker& SharedBroker() {
  if (!environment) {
    environment = new BrokerEnvironment;
    testing::AddGlobalTestEnvironment(environment);  // gtest owns it and stops the broker at the end
  }
  if (!environment->broker) environment->broker = std::make_unique<Broker>();
  return *environment->broker;
}

// The environment stays registered, so a later SharedBroker call starts a fresh broker.
void StopSharedBroker() {
  if (environment) environment->TearDown();
}

// Starting the publisher also starts the shared broker if it is not running yet.
JavaPublisher& SharedPublisher() {
  Broker& broker = SharedBroker();
  if (!environment->publisher) environment->publisher = std::make_unique<JavaPublisher>(broker.uri());
  return *environment->publisher;
}

// ---- JavaPublisher ----

JavaPublisher::JavaPublisher(const std::string& uri, const std::string& user, const std::string& password,
                             const std::string& topic) {
  // The helper must print "ready" within 20 s, or the publisher stays unusable and every Command
  // returns false.
  process_ = std::make_unique<ChildProcess>(JavaCommand({uri, user, password, topic}));
  const std::string line = process_->ReadLine(20000);
  ok_ = line == "ready";
  if (!ok_) ADD_FAILURE() << "the Java publisher did not start: " << line;
}

// Each command line gets exactly one answer line. Anything other than "ok", including a timeout's
// "", records a failure showing the first 80 characters of the command.
bool JavaPublisher::Command(const std::string& line, int timeoutMs) {
  if (!ok_ || !process_->WriteLine(line)) return false;
  const std::string answer = process_->ReadLine(timeoutMs);
  if (answer != "ok") ADD_FAILURE() << "publisher: " << line.substr(0, 80) << " -> " << answer;
  return answer == "ok";
}

// Values are hex-encoded so spaces or newlines in them cannot break the one-line command. Keys are
// sent as they are. Example: {("a", "hi")} gives "map a=6869", or "map z a=6869" when compressed.
bool JavaPublisher::Map(const std::vector<std::pair<std::string, std::string>>& entries, bool compressed) {
  std::string line = compressed ? "map z" : "map";
  for (const auto& [key, value] : entries) line += " " + key + "=" + Hex(value);
  return Command(line);
}

bool JavaPublisher::Text(const std::string& text, bool compressed) {
  return Command(std::string(compressed ? "text z " : "text ") + Hex(text));
}

bool JavaPublisher::BytesBody(const std::string& bytes, bool compressed) {
  return Command(std::string(compressed ? "bytes z " : "bytes ") + Hex(bytes));
}

// ---- JavaConsumer ----

JavaConsumer::JavaConsumer(const std::string& uri, int count, int warm, int prefetch) {
  // The prefetch argument is added only when it is positive.
  std::vector<std::string> args = {uri,       kBrokerUser,           kBrokerPassword,     kNoticeTopic,
                                   "consume", std::to_string(count), std::to_string(warm)};
  if (prefetch > 0) args.push_back(std::to_string(prefetch));
  std::vector<std::string> argv = JavaCommand(args);
  // The tests' quick start (C1 only) would leave the timed part to a JIT that never optimises fully.
  if (warm > 0) argv.erase(std::remove(argv.begin(), argv.end(), std::string("-XX:TieredStopAtLevel=1")), argv.end());
  process_ = std::make_unique<ChildProcess>(argv);
  // Unlike the publisher, a missing "ready" is only recorded in ready_, with no test failure.
  ready_ = process_->ReadLine(20000) == "ready";
}

// Expects "latency_us <median> <p99> <perSecond>". ok is true only when the first word matches, so
// a timeout gives ok false.
JavaConsumerFigures JavaConsumer::Wait(int timeoutMs) {
  JavaConsumerFigures f;
  const std::string line = process_->ReadLine(timeoutMs);
  std::istringstream in(line);
  std::string word;
  in >> word >> f.medianUs >> f.p99Us >> f.perSecond;
  f.ok = word == "latency_us";
  return f;
}

// ---- TcpRelay ----

TcpRelay::TcpRelay(int targetPort) : target_(targetPort) {
  // Listens on a kernel-chosen port, and the relay thread starts at once. Every socket is opened
  // and closed only on that thread.
  listen_ = ListenOn(0, port_);
  thread_ = std::thread([this] { Loop(); });
}

// The loop checks stop_ at least every 20 ms (5 ms while frozen), so the join returns promptly.
TcpRelay::~TcpRelay() {
  stop_ = true;
  thread_.join();
  if (listen_ >= 0) close(listen_);
}

// Only sets a flag. The relay thread closes every connection at the start of its next turn.
void TcpRelay::Cut() { cut_ = true; }

// fds[0] is the listener and pair k sits at 1+2k and 2+2k, hence (i-1)/2 below. A pair accepted
// during a turn is not in that turn's fds, so the indices stay valid.
void TcpRelay::Loop() {
  std::vector<std::pair<int, int>> pairs;
  auto closeAll = [&] {
    for (auto& [a, b] : pairs) {
      shutdown(a, SHUT_RDWR);
      close(a);
      close(b);
    }
    pairs.clear();
  };
  while (!stop_) {
    if (cut_.exchange(false)) closeAll();
    // While frozen, nothing is accepted or forwarded, but existing connections stay open and
    // silent.
    if (frozen_) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      continue;
    }
    std::vector<pollfd> fds = {{listen_, POLLIN, 0}};
    for (auto& [a, b] : pairs) {
      fds.push_back({a, POLLIN, 0});
      fds.push_back({b, POLLIN, 0});
    }
    if (poll(fds.data(), fds.size(), 20) <= 0) continue;
    if (fds[0].revents & POLLIN) {
      const int client = accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
      if (client >= 0) {
        accepted_.fetch_add(1);
        const int upstream = ConnectTo(target_);
        // If the target refuses, the client is closed at once instead of waiting.
        if (upstream >= 0) {
          pairs.emplace_back(client, upstream);
        } else {
          close(client);
        }
      }
    }
    for (std::size_t i = 1; i < fds.size(); ++i) {
      // Hang-ups and errors are read too, so their 0 or -1 result ends the pair.
      if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      auto& pair = pairs[(i - 1) / 2];
      const int from = fds[i].fd;
      const int to = from == pair.first ? pair.second : pair.first;
      char buf[65536];
      const ssize_t n = read(from, buf, sizeof buf);
      if (n <= 0 || write(to, buf, static_cast<std::size_t>(n)) != n) {
        // The flag closes every pair on the next turn, not only this one.
        cut_ = true;  // one side went away: drop the pair like the network would
      }
    }
  }
  closeAll();
}

// ---- SilentListener ----

SilentListener::SilentListener(int port, std::string greeting) {
  // Port 0 picks a free port. If listening fails, no thread is started.
  fd_ = ListenOn(port, port_);
  if (fd_ < 0) return;
  // Each accepted client is sent the greeting once and then never read from. Its socket stays open
  // in clients_, so the peer sees a connection that never answers. clients_ is touched only by
  // this thread until the destructor joins it.
  thread_ = std::thread([this, greeting = std::move(greeting)] {
    while (!stop_) {
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, 20) > 0) {
        const int c = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (c >= 0) {
          if (!greeting.empty() && write(c, greeting.data(), greeting.size()) < 0) {
            // the client is gone already
          }
          clients_.push_back(c);
          accepted_.fetch_add(1);
        }
      }
    }
  });
}

// The thread is joined before clients_ is closed, so no socket is added while they are being
// closed.
SilentListener::~SilentListener() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  for (int c : clients_) close(c);
  if (fd_ >= 0) close(fd_);
}

}  // namespace vqtest
