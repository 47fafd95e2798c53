/*
 * Builds the loopback session a window test runs against. StartServers launches the trading server
 * and, when asked, the record server. Connect then makes the CNetAsk, points it at their ports,
 * installs it as the process's objects and waits for the stock names. TearDown uninstalls the
 * session before freeing it.
 */
#include "tests/support/exchange_session.h"

#include <chrono>
#include <cstdint>
#include <string>

#include "session/ProcessObjects.h"
#include "tests/support/pump.h"

namespace vqtest {

NetAskSettings LoopbackSessionSettings(const TempDir& dir) {
  using namespace std::chrono_literals;
  NetAskSettings s;
  s.channel.heartbeat = 60s;
  s.channel.reconnect = 30ms;
  s.stockNamePath = dir.File("stockname.data");
  s.messageHost = "http://127.0.0.1:1";
  // Every HTTP get answers code 0 without touching the network.
  s.httpGet = [](const std::string&, std::string& received) {
    received = "{\"code\":0}";
    return true;
  };
  s.writeLog = [](const std::string&) {};
  return s;
}

bool WaitStockNames(CNetAsk& ask) {
  return PumpUntil([&] {
    StockNameRecord r;
    return ask.FindStockName(r, 600000);
  });
}

bool ExchangeTest::StartServers(std::vector<std::string> tradeArgs,
                                std::optional<std::vector<std::string>> recordArgs) {
  // The mode goes in front of the caller's own arguments.
  tradeArgs.insert(tradeArgs.begin(), {"--mode", "trade"});
  trade.emplace("trading_server.py", tradeArgs);
  // Without recordArgs, only the trading server is started.
  if (!recordArgs) return trade->ok();
  recordArgs->insert(recordArgs->begin(), {"--mode", "record"});
  record.emplace("trading_server.py", *recordArgs);
  return trade->ok() && record->ok();
}

bool ExchangeTest::Connect(const NetAskSettings& settings) {
  ask = std::make_unique<CNetAsk>(settings);
  ask->SetUserId("12345");
  ask->AddTradeServer("127.0.0.1", static_cast<std::uint16_t>(trade->port()));
  if (record) ask->AddRecordServer("127.0.0.1", static_cast<std::uint16_t>(record->port()));
  InstallProcessObjects(ask.get(), &web);
  return WaitStockNames(*ask);
}

void ExchangeTest::TearDown() {
  // The session is uninstalled before it is freed, so no process-wide pointer is left pointing at
  // it.
  InstallProcessObjects(nullptr, nullptr);
  ask.reset();
}

}  // namespace vqtest
