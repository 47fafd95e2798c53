// The trading session hands its usage events to the usage-event session, with the session texts
// it holds, and sends nothing before the user id is set.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "comm/trading/CNetAsk.h"
#include "comm/usage/UsageEnvelope.h"
#include "comm/usage/UsageEvent.h"
#include "tests/support/standin.h"
#include "tests/support/temp_dir.h"

using namespace std::chrono_literals;

// Three events are sent: one with neither texts nor user id, one with texts but no user id, and
// one after SetUserId. Only the last may reach the server, and it must carry the texts set before
// the id. The 60 s heartbeat keeps heartbeats out of the run.
TEST(NetAskUsage, EventsReachTheLogServerWithTheSessionTextsOnceTheUserIdIsSet) {
  vqtest::StandIn server("usage_server.py");
  ASSERT_TRUE(server.ok());
  vqtest::TempDir dir;
  NetAskSettings settings;
  settings.stockNamePath = dir.File("stockname.data");
  settings.usage.heartbeat = 60s;
  CNetAsk ask(settings);
  ask.AddLogServer("127.0.0.1", static_cast<std::uint16_t>(server.port()));

  ask.SendUsageEvent(CMD_USAGE_START, USAGE_KIND_START_END, "", "");
  ask.SetSessionTexts({"", "1.0.3", "192.168.1.20", "AABBCCDDEEFF"});
  ask.SendUsageEvent(CMD_USAGE_START, USAGE_KIND_START_END, "", "");
  ask.SetUserId("12345");
  ask.SendUsageEvent(CMD_USAGE_EVENT, USAGE_KIND_MODULE, "模拟", "");

  std::vector<Json::Value> events;
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  // Polls for up to 5 s, keeping only the requests that are not heartbeats.
  while (std::chrono::steady_clock::now() < deadline) {
    events.clear();
    for (auto& r : server.Records("request"))
      if (r["command"].asInt() != CClientNClass::CMD_HEARTBEAT) events.push_back(r);
    if (!events.empty()) break;
    std::this_thread::sleep_for(10ms);
  }
  // The extra 50 ms gives any late request time to be recorded before the total is counted.
  std::this_thread::sleep_for(50ms);
  // This counts every request, heartbeats included, so exactly one request of any kind went out.
  ASSERT_EQ(server.Records("request").size(), 1u) << "nothing before the user id";
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]["command"].asInt(), CMD_USAGE_EVENT);
  EXPECT_EQ(events[0]["event_kind"].asInt(), USAGE_KIND_MODULE);
  EXPECT_EQ(events[0]["user_id"].asInt64(), 12345);
  EXPECT_EQ(events[0]["version"].asString(), "1.0.3");
  EXPECT_EQ(events[0]["ip"].asString(), "192.168.1.20");
  EXPECT_EQ(events[0]["mac"].asString(), "AABBCCDDEEFF");
  // SendUsageEvent sends the event one-way.
  EXPECT_TRUE(events[0]["one_way"].asBool());
}
