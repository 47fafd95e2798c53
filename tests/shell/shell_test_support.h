// Helpers of the shell's window tests: the skin for the whole program, the process-wide objects
// over a stand-in web API, messages of the login caught instead of shown, and the files of a client
// folder (the tests run in a fresh current folder).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "comm/trading/CNetAsk.h"
#include "comm/web/CThreadRequest.h"
#include "tests/support/standin.h"
#include "tests/support/temp_dir.h"

namespace shelltest {

// A fresh current folder, the stand-in web API, a web API client and a trading session that only
// records its usage events; installed as the process objects for the test.
class ShellFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Starts the web API client anew against the stand-in (after a fault switch, for instance).
  std::string WebHost() const;
  // Requests the stand-in saw whose path starts with `prefix`.
  std::vector<Json::Value> Requests(const std::string& prefix) const;
  // The usage events handed to the trading session so far.
  std::vector<UsageEvent> Events() const;
  std::vector<std::string> ModuleEventTitles() const;

  std::unique_ptr<vqtest::TempDir> folder;
  std::string previousFolder;
  std::unique_ptr<vqtest::StandIn> web;
  std::unique_ptr<CThreadRequest> request;
  std::unique_ptr<CNetAsk> net;
  std::vector<std::string> messages;  // the login's message boxes, in order
  std::shared_ptr<std::vector<UsageEvent>> events = std::make_shared<std::vector<UsageEvent>>();
  std::shared_ptr<std::mutex> eventsMutex = std::make_shared<std::mutex>();
};

// Resets the session fields of theApp.
void ClearSession();

}  // namespace shelltest
