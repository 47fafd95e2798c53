// Timer intervals and bounds of the trading channels; defaults are the production values, tests
// shorten them.
#pragma once

#include <chrono>
#include <cstddef>

struct TradingSettings {
  std::chrono::milliseconds heartbeat{8000};  // keep-alive while nothing waits to be sent
  std::chrono::milliseconds reconnect{3000};  // pause after a lost or failed connection
  // How long a request waits for its answer before an equal one is no longer held back by it.
  std::chrono::milliseconds replyTime{30000};
  // Largest payload a server may announce; anything above is a broken connection.
  std::size_t maxPayload = std::size_t{64} << 20;
};
