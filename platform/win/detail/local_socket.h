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
  // written back, nullopt writes nothing. A client that sends more than `maxLine` bytes without
  // an end of line is dropped, and so is each client after its first line when `oneLine` is set.
  using OnLine = std::function<std::optional<std::string>(const std::string& line)>;
  // Runs after a line's answer went out (the client need not wait for what it does).
  using AfterAnswer = std::function<void(const std::string& line)>;

  LocalLineServer();
  ~LocalLineServer();
  LocalLineServer(const LocalLineServer&) = delete;
  LocalLineServer& operator=(const LocalLineServer&) = delete;

  // Listens on `path` (mode 0600; whatever was at the path must have been removed); call on the
  // GUI thread. False when the socket cannot be made.
  bool Listen(const std::string& path, OnLine onLine, std::size_t maxLine, bool oneLine, AfterAnswer afterAnswer = {});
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
