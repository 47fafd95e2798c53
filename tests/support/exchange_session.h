// The trading session of a window test against the stand-in exchange over loopback.
#pragma once

// tbb before Qt: Qt defines "emit", a name tbb uses.
#include "comm/trading/CNetAsk.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "comm/web/CThreadRequest.h"
#include "tests/support/standin.h"
#include "tests/support/temp_dir.h"

namespace vqtest {

// Settings for such a session: no heartbeat within a test, a quick reconnect after a drop, the
// stock-name file in the test's folder, a message host where nothing listens, a user binding that
// always succeeds, and no log.
NetAskSettings LoopbackSessionSettings(const TempDir& dir);

// Pumps until the session holds the stand-in's stock-name table (600000 is in it); false when it
// does not come within 5 s.
bool WaitStockNames(CNetAsk& ask);

// A fixture whose test starts the exchange's trading server (and its record server where it needs
// one), then Connects; TearDown takes the session out of the process again. A fixture that makes
// windows destroys them before it calls this TearDown.
class ExchangeTest : public testing::Test {
 protected:
  // The trading server with "--mode trade" and `tradeArgs`, and given `recordArgs` the record
  // server with "--mode record" and them (the two share the exchange's state); true when all came
  // up.
  bool StartServers(std::vector<std::string> tradeArgs,
                    std::optional<std::vector<std::string>> recordArgs = std::nullopt);
  // The session with these settings, user 12345, to the servers started, installed with `web` as
  // the process's objects; true once it holds the stock names.
  bool Connect(const NetAskSettings& settings);
  bool Connect() { return Connect(LoopbackSessionSettings(dir)); }
  void TearDown() override;

  TempDir dir;
  std::optional<StandIn> trade, record;
  CThreadRequest web;
  std::unique_ptr<CNetAsk> ask;
};

}  // namespace vqtest
