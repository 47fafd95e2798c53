// The real ActiveMQ broker for tests and benchmarks: started once per program on a free loopback
// port with the project's own configuration, plus the broker's own Java client as the publisher
// of notices, and a relay that can cut a connection.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace vqtest {

constexpr char kBrokerUser[] = "vqmqconnector";
constexpr char kBrokerPassword[] = "0123456789abcdef0123456789abcdef";
constexpr char kNoticeTopic[] = "TarsenMessageDefaultTopic";

int FreeLoopbackPort();

// A child process with a line-based stdin/stdout conversation. It is killed when the thread that
// started it ends, so make long-lived ones on the main thread.
class ChildProcess {
 public:
  explicit ChildProcess(const std::vector<std::string>& argv, const std::string& logPath = {});
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool running();
  bool WriteLine(const std::string& line);
  // Empty on time-out or end of output.
  std::string ReadLine(int timeoutMs);
  void Stop(int graceMs = 3000);

 private:
  pid_t pid_ = -1;
  int toChild_ = -1;
  int fromChild_ = -1;
  std::string buffer_;
};

class Broker {
 public:
  // Starts the broker and waits for its port (fails the test when it does not open in 30 s).
  Broker();
  ~Broker();
  bool ok() const { return ok_; }
  int port() const { return port_; }
  std::string uri() const { return "tcp://127.0.0.1:" + std::to_string(port_); }
  std::string log() const;
  // Kills the broker at once (no goodbye to its clients), as a crash would; Start brings it back
  // on the same port and data (fails the test when the port does not open in 30 s).
  void Kill();
  void Start();

 private:
  std::string dir_;
  int port_ = 0;
  bool ok_ = false;
  std::unique_ptr<ChildProcess> process_;
};

// The one broker of this test program, started on first use and stopped at the end of the tests
// (programs without a test run, such as benchmarks, call StopSharedBroker).
Broker& SharedBroker();
void StopSharedBroker();

// The one publisher of this test program, on the shared broker, starting on the notice topic.
class JavaPublisher;
JavaPublisher& SharedPublisher();

// tests/broker/NoticePublisher.java on its own connection (see there for the commands).
class JavaPublisher {
 public:
  explicit JavaPublisher(const std::string& uri, const std::string& user = kBrokerUser,
                         const std::string& password = kBrokerPassword, const std::string& topic = kNoticeTopic);
  bool ok() const { return ok_; }
  // Sends one command line; true when the publisher answered "ok".
  bool Command(const std::string& line, int timeoutMs = 10000);
  // map [z] title=.. content=.. buttons=..; an entry left out is not set at all.
  bool Map(const std::vector<std::pair<std::string, std::string>>& entries, bool compressed = false);
  bool Text(const std::string& text, bool compressed = false);
  bool BytesBody(const std::string& bytes, bool compressed = false);
  // Later messages go to this topic ("queue://name" for a queue).
  bool To(const std::string& destination) { return Command("dest " + destination); }

 private:
  std::unique_ptr<ChildProcess> process_;
  bool ok_ = false;
};

// The same program in its consumer mode: takes `count` timed messages and reports latency.
struct JavaConsumerFigures {
  long long medianUs = 0;
  long long p99Us = 0;
  long long perSecond = 0;
  bool ok = false;
};
class JavaConsumer {
 public:
  // `warm` > 0: a JVM with its full JIT, taking `warm` messages untimed before the `count` timed.
  // `prefetch` > 0: the messages its consumer takes ahead (the client's own default otherwise).
  JavaConsumer(const std::string& uri, int count, int warm = 0, int prefetch = 0);
  bool ready() const { return ready_; }
  JavaConsumerFigures Wait(int timeoutMs);

 private:
  std::unique_ptr<ChildProcess> process_;
  bool ready_ = false;
};

std::string Hex(const std::string& bytes);
std::vector<std::string> JavaCommand(const std::vector<std::string>& args);

// Forwards one loopback connection at a time to `targetPort`; Cut() drops them at once, as a broken
// network would; Freeze() stops forwarding but keeps the connections (a broker that hangs).
class TcpRelay {
 public:
  explicit TcpRelay(int targetPort);
  ~TcpRelay();
  int port() const { return port_; }
  void Cut();
  void Freeze() { frozen_ = true; }
  int accepted() const { return accepted_.load(); }

 private:
  void Loop();
  std::atomic<int> accepted_{0};
  int listen_ = -1;
  int port_ = 0;
  int target_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> cut_{false};
  std::atomic<bool> frozen_{false};
  std::thread thread_;
};

// A port that takes TCP connections and never says a word (a broker that hangs), or only the
// `greeting` bytes.
class SilentListener {
 public:
  explicit SilentListener(int port = 0, std::string greeting = {});
  ~SilentListener();
  bool ok() const { return fd_ >= 0; }
  int port() const { return port_; }
  // Connections accepted so far (accepting happens on a thread of its own).
  int accepted() const { return accepted_.load(); }

 private:
  int fd_ = -1;
  int port_ = 0;
  std::atomic<int> accepted_{0};
  std::atomic<bool> stop_{false};
  std::vector<int> clients_;
  std::thread thread_;
};

}  // namespace vqtest
