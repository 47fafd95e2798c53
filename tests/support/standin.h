// Starts a stand-in server of standin/ for one test, waits for its port and stops it at the end.
#pragma once

#include <json/value.h>

#include <sys/types.h>
#include <string>
#include <vector>

namespace vqtest {

class StandIn {
 public:
  // Runs `python3 standin/<script> --port 0 --record <temp file> <args...>` and waits (up to 10 s)
  // for the port line. Fails the current test when it does not come.
  explicit StandIn(const std::string& script, const std::vector<std::string>& args = {});
  ~StandIn();
  StandIn(const StandIn&) = delete;
  StandIn& operator=(const StandIn&) = delete;

  bool ok() const { return port_ > 0; }
  int port() const { return port_; }

  // Sets or clears a fault switch at run time; returns once the server has taken it.
  bool Set(const std::string& name, const std::string& value = "1");
  bool Clear(const std::string& name);
  // A command of the stand-in's own (its script says which); returns once it was taken.
  bool Command(const std::string& line);

  // Everything recorded so far, one JSON object a line.
  std::vector<Json::Value> Records() const;
  // Only the records of one kind.
  std::vector<Json::Value> Records(const std::string& kind) const;
  // Waits until at least `count` records of `kind` exist (up to timeoutMs); returns them.
  std::vector<Json::Value> WaitForRecords(const std::string& kind, size_t count, int timeoutMs = 5000) const;

  void Stop();

 private:
  std::string ReadLine(int timeoutMs);

  pid_t pid_ = -1;
  int toChild_ = -1;
  int fromChild_ = -1;
  int port_ = 0;
  std::string recordPath_;
  std::string pending_;
};

// python3 of the machine, preferring Debian's.
std::string PythonPath();

}  // namespace vqtest
