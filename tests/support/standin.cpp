/*
 * Runs a Python server script as a child process. It starts on port 0 with a record file, and the
 * port it prints first on its output is read back. Commands go down its stdin one line at a time
 * and are answered "ok", and records are read as JSON lines from the record file. Stop closes
 * stdin, waits up to 2 s, then kills.
 */
#include "tests/support/standin.h"

#include <gtest/gtest.h>
#include <json/reader.h>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "tests/support/temp_dir.h"

extern char** environ;

namespace vqtest {

std::string PythonPath() {
  // Prefers the absolute path; otherwise posix_spawnp looks python3 up on PATH.
  if (access("/usr/bin/python3", X_OK) == 0) return "/usr/bin/python3";
  return "python3";
}

StandIn::StandIn(const std::string& script, const std::vector<std::string>& args) {
  static int serial = 0;
  // The name is unique per process and per StandIn: the second one made in process 4242 writes
  // standin-4242-2.jsonl.
  recordPath_ = TempDir::Base() + "/standin-" + std::to_string(getpid()) + "-" + std::to_string(++serial) + ".jsonl";
  // A stale file from an earlier run would add its records to this one's.
  std::remove(recordPath_.c_str());

  int in[2], out[2];
  // Close-on-exec, so a later stand-in does not inherit this one's stdin and keep it from ending.
  if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) {
    ADD_FAILURE() << "pipe failed";
    return;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // dup2 leaves the copies on 0 and 1 without close-on-exec, so the child keeps them.
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addclose(&actions, in[1]);
  posix_spawn_file_actions_addclose(&actions, out[0]);

  const std::string python = PythonPath();
  const std::string path = std::string(VQ_SOURCE_DIR) + "/standin/" + script;
  // -u keeps Python's output unbuffered, so the port line arrives at once.
  std::vector<std::string> argv = {python, "-u", path, "--port", "0", "--record", recordPath_};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> cargv;
  cargv.reserve(argv.size() + 1);
  for (auto& a : argv) cargv.push_back(a.data());
  cargv.push_back(nullptr);

  const int rc = posix_spawnp(&pid_, python.c_str(), &actions, nullptr, cargv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent drops the child's ends; otherwise the child would never see the end of its input.
  close(in[0]);
  close(out[1]);
  toChild_ = in[1];
  fromChild_ = out[0];
  if (rc != 0) {
    pid_ = -1;
    ADD_FAILURE() << "cannot start " << path;
    return;
  }
  const std::string line = ReadLine(10000);
  // atoi gives 0 for an empty or unreadable line, which fails the check below.
  port_ = std::atoi(line.c_str());
  if (port_ <= 0) ADD_FAILURE() << "stand-in " << script << " gave no port (got '" << line << "')";
}

StandIn::~StandIn() { Stop(); }

// pending_ keeps the bytes read past a newline for the next call. A timeout, end of file or read
// error all return an empty string.
std::string StandIn::ReadLine(int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    const auto nl = pending_.find('\n');
    if (nl != std::string::npos) {
      std::string line = pending_.substr(0, nl);
      pending_.erase(0, nl + 1);
      return line;
    }
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 || fromChild_ < 0) return {};
    pollfd p{fromChild_, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left.count())) <= 0) return {};
    char buf[256];
    const ssize_t n = read(fromChild_, buf, sizeof buf);
    if (n <= 0) return {};
    pending_.append(buf, static_cast<size_t>(n));
  }
}

bool StandIn::Command(const std::string& line) {
  if (toChild_ < 0) return false;
  const std::string text = line + "\n";
  if (write(toChild_, text.data(), text.size()) != static_cast<ssize_t>(text.size())) return false;
  // A short write, or any answer other than "ok" within 5 s, counts as failure.
  return ReadLine(5000) == "ok";
}

bool StandIn::Set(const std::string& name, const std::string& value) { return Command("set " + name + " " + value); }
bool StandIn::Clear(const std::string& name) { return Command("clear " + name); }

std::vector<Json::Value> StandIn::Records() const {
  std::vector<Json::Value> out;
  std::ifstream in(recordPath_);
  std::string line;
  Json::CharReaderBuilder builder;
  while (std::getline(in, line)) {
    Json::Value v;
    std::string errors;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    // A line that does not parse is skipped.
    if (reader->parse(line.data(), line.data() + line.size(), &v, &errors)) out.push_back(std::move(v));
  }
  return out;
}

std::vector<Json::Value> StandIn::Records(const std::string& kind) const {
  std::vector<Json::Value> out;
  for (auto& r : Records())
    if (r["kind"].asString() == kind) out.push_back(r);
  return out;
}

std::vector<Json::Value> StandIn::WaitForRecords(const std::string& kind, size_t count, int timeoutMs) const {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    auto records = Records(kind);
    // At the deadline it returns what it has, which may be fewer than count.
    if (records.size() >= count || std::chrono::steady_clock::now() >= deadline) return records;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

void StandIn::Stop() {
  if (toChild_ >= 0) {
    close(toChild_);  // end of standard input stops the server
    toChild_ = -1;
  }
  if (pid_ > 0) {
    int status = 0;
    // Polls up to 200 times at 10 ms, 2 s in all, for the server to exit on its own.
    for (int i = 0; i < 200 && waitpid(pid_, &status, WNOHANG) == 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (waitpid(pid_, &status, WNOHANG) == 0) {
      // If it is still running, it is killed and then reaped with a blocking wait.
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
    }
    pid_ = -1;
  }
  if (fromChild_ >= 0) {
    close(fromChild_);
    fromChild_ = -1;
  }
}

}  // namespace vqtest
