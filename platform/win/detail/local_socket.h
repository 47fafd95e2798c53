// Local (AF_UNIX stream) sockets for the single-instance request and the test control line,
// served on the GUI thread through Qt's socket notifiers: what QLocalServer did for them, without
// linking Qt's network library (and its Kerberos and proxy libraries) into every start.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace win::detail {

class LocalLineServer {
 public:
  // Each line a client sends ('\n' ended, the '\n' kept) goes to the handler; what it returns is
  // written back, nullopt writes nothing. Answers are written as the client takes them: the GUI
  // thread never waits for a reader.
  using OnLine = std::function<std::optional<std::string>(const std::string& line)>;
  // Runs once a line's answer has gone out (the client need not wait for what it does), or when
  // the client went away before it took it.
  using AfterAnswer = std::function<void(const std::string& line)>;

  struct Limits {
    // A client that sends more than this without an end of line is dropped.
    std::size_t maxLine = 64;
    // Each client is dropped after its first line's answer.
    bool oneLine = false;
    // Clients at once; a connection beyond them is closed at once.
    std::size_t maxClients = 4;
    // A client that has neither sent a whole line nor taken some of its answer for this long is
    // dropped.
    int idleMs = 2000;
    // Answers a client has not taken yet; beyond, it is dropped.
    std::size_t maxUnread = 4 * 1024 * 1024;
  };

  LocalLineServer();
  ~LocalLineServer();
  LocalLineServer(const LocalLineServer&) = delete;
  LocalLineServer& operator=(const LocalLineServer&) = delete;

  // Listens on `path` (mode 0600; whatever was at the path must have been removed); call on the
  // GUI thread. False when the socket cannot be made.
  bool Listen(const std::string& path, OnLine onLine, const Limits& limits, AfterAnswer afterAnswer = {});
  // Stops listening and drops every client; the socket file stays.
  void Close();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Connects to `path`, sends `request` and waits for one line back, each step within `timeoutMs`.
// The line with its '\n'; empty when any step failed.
std::string AskLocalSocket(const std::string& path, const std::string& request, int timeoutMs);

}  // namespace win::detail
