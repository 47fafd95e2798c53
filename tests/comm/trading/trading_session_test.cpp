// The trading session against the stand-in trading and record servers over loopback: golden bytes
// of every request body, the login chain, account creation with its usage event and binding, the
// stock-name cache, modes, contest dates and replies too short for their layout.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <ctime>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "comm/protocol/WireCodec.h"
#include "comm/trading/CNetAsk.h"
#include "comm/trading/TradeDate.h"
#include "tests/comm/trading/trading_support.h"
#include "tests/support/open_hold.h"
#include "tests/support/pump.h"
#include "tests/support/recorder_window.h"
#include "tests/support/temp_dir.h"

using namespace trading_test;
using namespace std::chrono_literals;

namespace {

constexpr std::int32_t kGroup = 3;
constexpr std::int32_t kAccount = 800123;
constexpr StockKey kPufa = 0x01000000u | 600000u;

int DayOffset(int days) { return ToYyyymmdd(std::time(nullptr) + days * 86400); }

std::string ContestSwitch(int start, int end, int signUpStart, int signUpEnd) {
  return "7," + std::to_string(start) + "," + std::to_string(end) + "," + std::to_string(signUpStart) + "," +
         std::to_string(signUpEnd);
}

void WriteNameFile(const std::string& path, int date, int records, int headerCount = -1) {
  StockNameMap table;
  for (int i = 0; i < records; ++i) {
    StockNameRecord r;
    r.key = MakeStockKey(1, 600000 + i);
    std::snprintf(r.name, sizeof r.name, "F%d", i);
    table[600000 + i] = r;
  }
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::int32_t head[2] = {date, headerCount < 0 ? records : headerCount};
  std::fwrite(head, sizeof head, 1, f);
  for (const auto& [code, r] : table) std::fwrite(&r, sizeof r, 1, f);
  std::fclose(f);
}

long FileSize(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : -1;
}

class TradingSession : public testing::Test {
 protected:
  // Starts both stand-ins and the session; the session connects at once unless told not to.
  void Start(std::vector<std::string> tradeArgs = {}, std::vector<std::string> recordArgs = {}, bool connect = true) {
    tradeArgs.insert(tradeArgs.begin(), {"--mode", "trade"});
    recordArgs.insert(recordArgs.begin(), {"--mode", "record"});
    trade.emplace("trading_server.py", tradeArgs);
    record.emplace("trading_server.py", recordArgs);
    ASSERT_TRUE(trade->ok() && record->ok());
    NetAskSettings s;
    s.channel.heartbeat = 60s;
    s.channel.reconnect = 30ms;
    s.stockNamePath = dir.File("stockname.data");
    s.messageHost = messageHost;
    if (fakeHttp)
      s.httpGet = [this](const std::string& url, std::string& received) {
        std::lock_guard lock(mutex);
        urls.push_back(url);
        received = "bind failed";
        return static_cast<int>(urls.size()) > bindFailures;
      };
    if (fakeHttp)
      s.writeLog = [this](const std::string& text) {
        std::lock_guard lock(mutex);
        logLines.push_back(text);
      };
    s.usageEventSink = [this](const UsageEvent& e) {
      std::lock_guard lock(mutex);
      usage.push_back(e);
    };
    ask = std::make_unique<CNetAsk>(s);
    if (connect) Connect();
  }
  void Connect() {
    ask->AddTradeServer("127.0.0.1", static_cast<std::uint16_t>(trade->port()));
    ask->AddRecordServer("127.0.0.1", static_cast<std::uint16_t>(record->port()));
  }
  void TearDown() override { ask.reset(); }

  bool WaitNames() {
    return WaitFor([&] { return ask->GetStockNameMap().size() > 1000; });
  }
  bool WaitContest() {
    return WaitFor([&] { return ask->GetContestInfo().number > 0; });
  }
  // A request answered behind everything sent so far on a channel.
  void SyncA() {
    Receiver marker;
    ask->QueryTrendSignals(marker.Handler());
    ASSERT_TRUE(marker.WaitCount(1));
  }
  void SyncB() {
    Receiver marker;
    ask->QueryFundFlow(1, 2, marker.Handler());
    ASSERT_TRUE(marker.WaitCount(1));
  }
  std::vector<vqtest::RecordedMessage> LoginResults() { return window.Of(WM_TRADE_LOGIN_RESULT); }
  bool WaitLoginResults(std::size_t n) {
    return vqtest::PumpUntil([&] { return LoginResults().size() >= n; });
  }

  vqtest::TempDir dir;
  std::optional<vqtest::StandIn> trade, record;
  std::unique_ptr<CNetAsk> ask;
  vqtest::RecorderWindow window;
  std::mutex mutex;
  std::vector<std::string> urls, logLines;
  std::vector<UsageEvent> usage;
  int bindFailures = 0;
  bool fakeHttp = true;
  std::string messageHost = "http://127.0.0.1:1";
};

struct GoldenCase {
  const char* name;
  std::function<void(CNetAsk&, const NetReplyHandler&)> send;
  int command;
  const char* body;  // hex, from the command table
  bool recordServer;
  std::uint32_t flags;
};

}  // namespace

TEST_F(TradingSession, EverySenderWritesTheTableBody) {
  Start();
  ASSERT_TRUE(WaitNames());
  ASSERT_TRUE(WaitContest());
  ask->SetClassAccount(kGroup, kAccount);
  std::remove(dir.File("stockname.data").c_str());  // so that LoadStockNames asks again
  Receiver page;
  const GoldenCase cases[] = {
      {"SendLogin", [](CNetAsk& a, const NetReplyHandler&) { a.SendLogin(); }, 200002, "7b350c00", false, 0},
      {"QueryTodayOrders", [](CNetAsk& a, const NetReplyHandler& h) { a.QueryTodayOrders(h); }, 200003, "7b350c00",
       false, 0},
      {"QueryTodayDeals", [](CNetAsk& a, const NetReplyHandler& h) { a.QueryTodayDeals(h); }, 200004, "7b350c00", false,
       0},
      {"QueryFunds", [](CNetAsk& a, const NetReplyHandler& h) { a.QueryFunds(h); }, 200005, "7b350c00", false, 0},
      {"PlaceOrder", [](CNetAsk& a, const NetReplyHandler& h) { a.PlaceOrder(600000, 300, kOrderBuy, h, 10.5); },
       200006, "7b350c0000000000000025402c01000007000000c0270901", false, 0},
      {"CancelOrder", [](CNetAsk& a, const NetReplyHandler& h) { a.CancelOrder(kPufa, h, "W1001"); }, 200007,
       "7b350c00c02709015731303031000000000000000000000000000000000000000000000000000000", false, 0},
      {"LoadStockNames", [](CNetAsk& a, const NetReplyHandler&) { a.LoadStockNames(); }, 200008, "31323131", false, 0},
      {"QueryQuotesNone", [](CNetAsk& a, const NetReplyHandler& h) { a.QueryQuotes(h, {}); }, 200009,
       "0000000000000000", false, 0},
      {"QueryQuotesOne", [](CNetAsk& a, const NetReplyHandler& h) { a.QueryQuotes(h, {kPufa}); }, 200009,
       "01000000c0270901", false, 0},
      {"QueryQuotesThree",
       [](CNetAsk& a, const NetReplyHandler& h) {
         a.QueryQuotes(h, {kPufa, 0x02000001, 0x01000001});
       },
       200009, "03000000c02709010100000201000001", false, 0},
      {"QueryIndexKLine", [](CNetAsk& a, const NetReplyHandler& h) { a.QueryIndexKLine(20260101, 20260131, h); },
       200011, "2c0100010525350123253501", false, 0},
      {"QueryTrend", [](CNetAsk& a, const NetReplyHandler& h) { a.QueryTrend(0x01000001, h); }, 200014, "01000001",
       false, 0x80000000u},
      {"QueryTrendSignals", [](CNetAsk& a, const NetReplyHandler& h) { a.QueryTrendSignals(h); }, 200022, "", false,
       0x80000000u},
      {"QueryProfitCurve", [](CNetAsk& a, const NetReplyHandler& h) { a.QueryProfitCurve(20260101, 20260131, h); },
       100008, "7b350c00000000000525350123253501", true, 0},
      {"QueryFundFlow", [](CNetAsk& a, const NetReplyHandler& h) { a.QueryFundFlow(20260101, 20260131, h); }, 100010,
       "7b350c00030000000525350123253501", true, 0},
      {"QueryHistoryDeals", [](CNetAsk& a, const NetReplyHandler& h) { a.QueryHistoryDeals(20260101, 20260131, h); },
       100011, "7b350c00030000000525350123253501", true, 0},
      {"QueryAccountInfo", [](CNetAsk& a, const NetReplyHandler& h) { a.QueryAccountInfo(h); }, 100012,
       "7b350c000300000000000000", true, 0},
      {"JoinContest", [](CNetAsk& a, const NetReplyHandler& h) { a.JoinContest(7, h); }, 100016, "070000007b350c00",
       true, 0},
      {"QueryContest", [](CNetAsk& a, const NetReplyHandler&) { a.QueryContest(); }, 100017, "", true, 0},
      {"QueryContestAccount", [](CNetAsk& a, const NetReplyHandler& h) { a.QueryContestAccount(h); }, 100018,
       "0700000000000000000000007b350c00", true, 0},
      {"QueryRankingNoIds", [](CNetAsk& a, const NetReplyHandler& h) { a.QueryRanking(2, 15, h, {}); }, 100019,
       "01000000020000000f0000000000000000000000", true, 0},
      {"QueryRankingTwoIds",
       [](CNetAsk& a, const NetReplyHandler& h) {
         a.QueryRanking(2, 15, h, {5, 6});
       },
       100019, "01000000020000000f000000020000000500000006000000", true, 0},
      // Last: its reply makes a new class account.
      {"CreateSimAccount", [](CNetAsk& a, const NetReplyHandler&) { a.CreateSimAccount(); }, 100001,
       "010000000000000080842e4100000000", true, 0},
  };
  for (const GoldenCase& c : cases) {
    SCOPED_TRACE(c.name);
    const vqtest::StandIn& server = c.recordServer ? *record : *trade;
    const std::size_t before = Packets(server, c.command).size();
    c.send(*ask, page.Handler());
    ASSERT_TRUE(WaitPackets(server, c.command, before + 1));
    const Json::Value p = Packets(server, c.command).back();
    EXPECT_EQ(p["body"].asString(), c.body);
    EXPECT_EQ(p["flags"].asUInt(), c.flags);
  }

  // Contest mode: the ranking carries the contest number, the class info the contest account.
  SyncB();
  ask->SetContestAccount(7, 900001);
  ask->SetMode(2, nullptr);
  const GoldenCase contestCases[] = {
      {"QueryRankingContest", [](CNetAsk& a, const NetReplyHandler& h) { a.QueryRanking(0, 10, h, {}); }, 100019,
       "07000000000000000a0000000000000000000000", true, 0},
      {"QueryClassInfo", [](CNetAsk& a, const NetReplyHandler& h) { a.QueryClassInfo(h); }, 100020,
       "070000000000000000000000a1bb0d00", true, 0},
  };
  for (const GoldenCase& c : contestCases) {
    SCOPED_TRACE(c.name);
    const std::size_t before = Packets(*record, c.command).size();
    c.send(*ask, page.Handler());
    ASSERT_TRUE(WaitPackets(*record, c.command, before + 1));
    EXPECT_EQ(Packets(*record, c.command).back()["body"].asString(), c.body);
  }
}

TEST_F(TradingSession, SendersWithoutTheirConditionSendNothing) {
  Start({}, {"--fault", "no_contest=1"});
  ASSERT_TRUE(WaitNames());
  SyncB();
  Receiver page;
  ask->PlaceOrder(123456, 100, kOrderBuy, page.Handler(), 1.0);  // not in the name table
  ask->JoinContest(7, page.Handler());                           // no class account
  ask->SetClassAccount(kGroup, kAccount);
  ask->QueryContestAccount(page.Handler());  // no current contest
  ask->QueryClassInfo(page.Handler());       // class mode
  SyncA();
  SyncB();
  EXPECT_TRUE(Packets(*trade, CMD_PLACE_ORDER).empty());
  EXPECT_TRUE(Packets(*record, CMD_JOIN_CONTEST).empty());
  EXPECT_TRUE(Packets(*record, CMD_QUERY_CONTEST_ACCOUNT).empty());
  EXPECT_TRUE(Packets(*record, CMD_QUERY_CLASS_INFO).empty());
  EXPECT_EQ(page.count(), 0u);
}

TEST_F(TradingSession, EqualTrendQueriesAreBothSentAndAnswered) {
  Start();
  Receiver chart;
  ask->QueryTrend(0x01000001, chart.Handler());
  ask->QueryTrend(0x01000001, chart.Handler());
  ASSERT_TRUE(chart.WaitCount(2));
  EXPECT_EQ(Packets(*trade, CMD_QUERY_TREND).size(), 2u);
}

TEST_F(TradingSession, LoginSuccessFetchesTheAccountBlockAndReports) {
  Start();
  ASSERT_TRUE(WaitContest());
  ask->SetClassAccount(kGroup, kAccount);
  ask->SetMode(1, window.hwnd());
  ASSERT_TRUE(WaitLoginResults(1));
  EXPECT_EQ(LoginResults()[0].wParam, 1u);
  EXPECT_TRUE(ask->IsLoggedIn());
  // The block was cleared before the login went out, so the fast reply is kept.
  ASSERT_TRUE(WaitFor([&] { return ask->GetAccountBlock().status == 1; }));
  EXPECT_EQ(ask->GetAccountBlock().rank, 10);
  EXPECT_TRUE(WaitPackets(*record, CMD_QUERY_CONTEST_ACCOUNT, 1));
  std::vector<PositionRecord> positions;
  FundsSummary funds;
  EXPECT_TRUE(ask->GetPositions(positions, funds));

  // Contest mode without a contest account: nothing is sent and the block is cleared.
  const std::size_t logins = Packets(*trade, CMD_TRADE_LOGIN).size();
  ask->SetMode(2, window.hwnd());
  EXPECT_EQ(ask->GetAccountBlock().status, 0);
  SyncA();
  EXPECT_EQ(Packets(*trade, CMD_TRADE_LOGIN).size(), logins);
}

// Five resends in the life of the process: six refusals report one failure; a later refusal
// reports at once without a resend.
TEST_F(TradingSession, RefusedLoginIsResentFiveTimesThenReportedAndNeverAgain) {
  Start({"--fault", "refuse_logins=6"});
  ask->SetClassAccount(kGroup, kAccount);
  ask->SetMode(1, window.hwnd());
  ASSERT_TRUE(WaitLoginResults(1));
  EXPECT_EQ(LoginResults()[0].wParam, 2u);
  EXPECT_EQ(Packets(*trade, CMD_TRADE_LOGIN).size(), 6u);
  EXPECT_FALSE(ask->IsLoggedIn());

  ASSERT_TRUE(trade->Set("refuse_logins", "1"));
  ask->SessionTick();
  ASSERT_TRUE(WaitLoginResults(2));
  EXPECT_EQ(LoginResults()[1].wParam, 2u);
  SyncA();
  EXPECT_EQ(Packets(*trade, CMD_TRADE_LOGIN).size(), 7u);
}

TEST_F(TradingSession, AccountCreationReportsBindsAndLogsIn) {
  bindFailures = 2;
  Start();
  ask->SetUserId("12345");
  ask->SetMode(1, window.hwnd());  // no class account yet: create one
  ASSERT_TRUE(WaitLoginResults(1));
  EXPECT_EQ(LoginResults()[0].wParam, 1u);
  const AccountIdentity created = ask->GetClassAccount();
  EXPECT_EQ(created.group, 1);
  EXPECT_EQ(created.account, 800001);
  EXPECT_EQ(ask->GetCurrentAccount().account, 800001);
  const auto logins = Packets(*trade, CMD_TRADE_LOGIN);
  ASSERT_EQ(logins.size(), 1u);
  EXPECT_EQ(logins[0]["body"].asString(), "01350c00");

  std::lock_guard lock(mutex);
  ASSERT_EQ(usage.size(), 1u);
  EXPECT_EQ(usage[0].command, 1000002);
  EXPECT_EQ(usage[0].kind, 10);
  EXPECT_TRUE(usage[0].text1.empty() && usage[0].text2.empty());
  ASSERT_EQ(urls.size(), 3u);  // two failures, then success
  EXPECT_EQ(urls[0], "http://127.0.0.1:1/stock/account/bind?userId=12345&&stkAccount=800001&&stkAccountGroup=1");
  EXPECT_EQ(logLines, (std::vector<std::string>{"bind failed", "bind failed"}));
}

// Without a test double the binding is a real HTTP GET; a refused binding is tried five times and
// the login follows anyway.
TEST_F(TradingSession, BindingGoesOverHttpAndIsTriedFiveTimes) {
  vqtest::StandIn web("http_basic.py");
  ASSERT_TRUE(web.ok());
  fakeHttp = false;
  messageHost = "http://127.0.0.1:" + std::to_string(web.port());
  Start();
  ask->SetUserId("1 2&stkAccount=9#中");  // encoded: it can add no parameter of its own
  ask->SetMode(1, window.hwnd());
  ASSERT_TRUE(WaitLoginResults(1));
  const auto requests = web.Records("request");
  ASSERT_EQ(requests.size(), 5u);
  EXPECT_EQ(requests[0]["method"].asString(), "GET");
  EXPECT_EQ(requests[0]["path"].asString(),
            "/stock/account/bind?userId=1+2%26stkAccount%3D9%23%E4%B8%AD&&stkAccount=800001&&stkAccountGroup=1");
}

TEST_F(TradingSession, UsageEventsWaitForTheUserId) {
  Start({}, {}, false);
  ask->SendUsageEvent(1000002, 5, "模拟", "");
  {
    std::lock_guard lock(mutex);
    EXPECT_TRUE(usage.empty());
  }
  ask->SetUserId("7");
  ask->SendUsageEvent(1000002, 5, "模拟", "");
  std::lock_guard lock(mutex);
  ASSERT_EQ(usage.size(), 1u);
  EXPECT_EQ(usage[0].text1, "模拟");
}

TEST_F(TradingSession, FreshNameFileOfMoreThanThousandSendsNoRequest) {
  WriteNameFile(dir.File("stockname.data"), TodayYyyymmdd(), 1001);
  Start();
  StockNameRecord r;
  EXPECT_TRUE(ask->FindStockName(r, 600000));
  EXPECT_STREQ(r.name, "F0");
  SyncA();
  EXPECT_TRUE(Packets(*trade, CMD_QUERY_STOCK_NAMES).empty());
}

// Readers keep what they made of a table by its version (the stock search its index): two sessions
// of the run reading the same file must not give one version to both tables.
TEST_F(TradingSession, NameTableVersionsAreNeverReusedInTheRun) {
  WriteNameFile(dir.File("stockname.data"), TodayYyyymmdd(), 1001);
  Start({}, {}, false);
  StockNameRecord r;
  ASSERT_TRUE(ask->FindStockName(r, 600000));
  const std::uint64_t first = ask->GetStockNameVersion();
  EXPECT_NE(first, 0u);
  ask.reset();
  Start({}, {}, false);
  ASSERT_TRUE(ask->FindStockName(r, 600000));
  EXPECT_NE(ask->GetStockNameVersion(), 0u);
  EXPECT_NE(ask->GetStockNameVersion(), first);
}

TEST_F(TradingSession, ThousandRecordsOrStaleFileAskAgainAndServeTheFileMeanwhile) {
  struct Case {
    int date;
    int records;
    int headerCount;
  } cases[] = {{TodayYyyymmdd(), 1000, -1},
               {DayOffset(-1), 2000, -1},
               {TodayYyyymmdd(), 1, 5000} /* a cut file: the header's count is not what was read */};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.records);
    WriteNameFile(dir.File("stockname.data"), c.date, c.records, c.headerCount);
    Start({}, {}, false);
    StockNameRecord r;
    EXPECT_TRUE(ask->FindStockName(r, 600000 + c.records - 1));
    Connect();
    ASSERT_TRUE(WaitPackets(*trade, CMD_QUERY_STOCK_NAMES, 1));
    // The reply replaces the table with the server's, filtered by market, and rewrites the file.
    ASSERT_TRUE(WaitFor([&] { return ask->FindStockName(r, 1); }));
    EXPECT_EQ(StockMarket(r.key), kMarketShenzhen);
    EXPECT_FALSE(ask->FindStockName(r, 600000 + 1500));
    EXPECT_GT(FileSize(dir.File("stockname.data")), 8 + 36 * 1000);
    ask.reset();
  }
}

// A lookup on an empty table reads stockname.data while the server's reply comes in. The file is
// a pipe here, so the test decides when that read ends: after the reply has been handled. The
// older table it read must not replace the reply's.
TEST_F(TradingSession, ANameFileReadDuringTheReplyNeverReplacesTheReplysTable) {
  Start({}, {}, false);  // no file yet: the start-up request waits for the servers
  const std::string path = dir.File("stockname.data");
  vqtest::HoldOpensOf(path);
  std::thread lookup([&] {
    StockNameRecord r;
    ask->FindStockName(r, 600000);  // empty table: reads the file, and is held in it
  });
  ASSERT_TRUE(WaitFor([&] { return vqtest::AnOpenIsHeld(); })) << "the lookup opens the file";
  Connect();
  ASSERT_TRUE(WaitPackets(*trade, CMD_QUERY_STOCK_NAMES, 1));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the reply arrives meanwhile

  // An older table, fresh by its date and size, so that it asks for nothing more.
  std::string old;
  const std::int32_t head[2] = {TodayYyyymmdd(), 1001};
  old.append(reinterpret_cast<const char*>(head), sizeof head);
  for (int i = 0; i < 1001; ++i) {
    StockNameRecord r;
    r.key = MakeStockKey(1, 600000 + i);
    std::snprintf(r.name, sizeof r.name, "OLD%d", i);
    old.append(reinterpret_cast<const char*>(&r), sizeof r);
  }
  {
    std::FILE* f = std::fopen((path + ".new").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(std::fwrite(old.data(), 1, old.size(), f), old.size());
    std::fclose(f);
    ASSERT_EQ(std::rename((path + ".new").c_str(), path.c_str()), 0);
  }
  vqtest::ReleaseHeldOpens();  // the lookup reads the older table now
  lookup.join();

  StockNameRecord r;
  EXPECT_TRUE(WaitFor([&] { return ask->FindStockName(r, 1); })) << "the reply's table (Shenzhen 000001) was lost";
  ASSERT_TRUE(ask->FindStockName(r, 600000));
  EXPECT_STRNE(r.name, "OLD0");
}

TEST_F(TradingSession, ReplyKeepingThousandOrFewerLeavesAnEmptyFile) {
  Start({"--fault", "names=500"});
  ASSERT_TRUE(WaitFor([&] { return !ask->GetStockNameMap().empty(); }));
  EXPECT_EQ(FileSize(dir.File("stockname.data")), 0);
}

TEST_F(TradingSession, LookupOnEmptyTableReturnsAtOnceAndLoads) {
  Start({}, {}, false);
  StockNameRecord r;
  EXPECT_FALSE(ask->FindStockName(r, 600000));
  EXPECT_EQ(ask->ChannelA().WaitingCount(), 2u);  // the start-up request and this one
  Connect();
  ASSERT_TRUE(WaitFor([&] { return ask->FindStockName(r, 600000); }));
  EXPECT_EQ(r.key, kPufa);
}

TEST_F(TradingSession, ContestAndSignUpStatesFollowTheDates) {
  Start();
  ASSERT_TRUE(WaitContest());
  EXPECT_EQ(ask->GetContestState(), 2);  // class mode: always running
  ask->SetMode(2, nullptr);
  struct Case {
    int start, end, signUpStart, signUpEnd, contestState, signUpState;
  } cases[] = {
      {DayOffset(1), DayOffset(9), DayOffset(-5), DayOffset(0), 1, 2},
      {DayOffset(-9), DayOffset(0), DayOffset(2), DayOffset(3), 2, 1},
      {DayOffset(-9), DayOffset(-1), DayOffset(-9), DayOffset(-2), 3, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.end);
    ASSERT_TRUE(record->Set("contest", ContestSwitch(c.start, c.end, c.signUpStart, c.signUpEnd)));
    ask->QueryContest();
    ASSERT_TRUE(WaitFor([&] { return ask->GetContestInfo().endDate == c.end; }));
    EXPECT_EQ(ask->GetContestState(), c.contestState);
    EXPECT_EQ(ask->GetSignUpState(), c.signUpState);
  }
  const ContestInfo info = ask->GetContestInfo();
  EXPECT_EQ(info.number, 7);
  EXPECT_STREQ(info.title, "模拟炒股大赛");
  EXPECT_EQ(info.signedUp, 42);
}

// The block of the previous account never outlives a mode change, whether or not a login follows
// (the servers withhold every answer, so nothing refills it).
TEST_F(TradingSession, EverySetModeClearsTheAccountBlock) {
  Start();
  ASSERT_TRUE(WaitContest());
  struct Case {
    const char* name;
    int mode;
    std::int32_t classAccount, contestAccount;
    int command;  // sent by SetMode; 0: nothing
  } cases[] = {
      {"class login", 1, 800301, 0, CMD_TRADE_LOGIN},
      {"contest login", 2, 800302, 800402, CMD_TRADE_LOGIN},
      {"contest without account", 2, 800303, 0, 0},
      {"class account created", 1, 0, 0, CMD_CREATE_ACCOUNT},
  };
  int refill = 800200;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(trade->Clear("withhold") && record->Clear("withhold"));
    ask->SetContestAccount(7, 0);
    ask->SetClassAccount(kGroup, ++refill);  // a new account each time: no duplicate is dropped
    ask->SetMode(1, nullptr);
    ASSERT_TRUE(WaitFor([&] { return ask->GetAccountBlock().status == 1; }));
    ASSERT_TRUE(trade->Set("withhold") && record->Set("withhold"));
    ask->SetClassAccount(kGroup, c.classAccount);
    ask->SetContestAccount(7, c.contestAccount);
    const std::size_t before =
        c.command ? Packets(c.command == CMD_TRADE_LOGIN ? *trade : *record, c.command).size() : 0;
    ask->SetMode(c.mode, nullptr);
    EXPECT_EQ(ask->GetAccountBlock().status, 0);
    EXPECT_EQ(ask->GetAccountBlock().rank, 0);
    if (c.command) {
      EXPECT_TRUE(WaitPackets(c.command == CMD_TRADE_LOGIN ? *trade : *record, c.command, before + 1));
    }
  }
}

// A block query of the old account still unanswered at a mode change: its late reply is not taken
// for the new mode's block.
TEST_F(TradingSession, ALateBlockReplyOfThePreviousModeIsDropped) {
  Start();
  ASSERT_TRUE(WaitContest());
  ASSERT_TRUE(record->Set("delay_ms", "600"));
  ask->SetClassAccount(kGroup, 800501);
  const std::size_t before = Packets(*record, CMD_QUERY_ACCOUNT).size();
  ask->SetMode(1, nullptr);
  ASSERT_TRUE(WaitPackets(*record, CMD_QUERY_ACCOUNT, before + 1)) << "the login asks for the block";
  ask->SetContestAccount(7, 0);
  ask->SetMode(2, nullptr);  // no contest account: nothing is sent
  std::this_thread::sleep_for(1200ms);
  EXPECT_EQ(ask->GetAccountBlock().status, 0);
  EXPECT_EQ(ask->GetAccountBlock().rank, 0);

  // The next query's reply is taken again.
  ASSERT_TRUE(record->Clear("delay_ms"));
  ask->SetClassAccount(kGroup, 800502);
  ask->SetMode(1, nullptr);
  EXPECT_TRUE(WaitFor([&] { return ask->GetAccountBlock().status == 1; }));
}

TEST_F(TradingSession, ContestReplyAfterTheLoginFetchesTheContestAccount) {
  Start({}, {}, false);
  ask->AddTradeServer("127.0.0.1", static_cast<std::uint16_t>(trade->port()));
  ask->SetClassAccount(kGroup, kAccount);
  ask->SetMode(1, window.hwnd());
  ASSERT_TRUE(WaitLoginResults(1));
  EXPECT_EQ(LoginResults()[0].wParam, 1u);
  ask->AddRecordServer("127.0.0.1", static_cast<std::uint16_t>(record->port()));
  ASSERT_TRUE(WaitContest());
  ASSERT_TRUE(WaitPackets(*record, CMD_QUERY_CONTEST_ACCOUNT, 1));
  const std::string body = Packets(*record, CMD_QUERY_CONTEST_ACCOUNT).at(0)["body"].asString();
  EXPECT_EQ(body, "0700000000000000000000007b350c00");  // contest 7, class account 800123
}

TEST_F(TradingSession, JoinedContestIsRecognised) {
  Start();
  ASSERT_TRUE(WaitContest());
  ask->SetClassAccount(kGroup, kAccount);
  EXPECT_FALSE(ask->IsContestJoined());
  Receiver page;
  ask->JoinContest(7, page.Handler());
  ASSERT_TRUE(page.WaitCount(1));
  const std::string body = page.replies()[0].body;
  ask->SetContestAccount(wire::Get<std::int32_t>(body.data() + 136), wire::Get<std::int32_t>(body.data() + 148));
  EXPECT_TRUE(ask->IsContestJoined());
  // The login then fetches the contest account of the class account from the server.
  ask->SetMode(1, window.hwnd());
  ASSERT_TRUE(WaitLoginResults(1));
  ASSERT_TRUE(WaitPackets(*record, CMD_QUERY_CONTEST_ACCOUNT, 1));
  SyncB();
  EXPECT_EQ(ask->GetContestAccount().account, wire::Get<std::int32_t>(body.data() + 148));
}

// Replies too short for their layout change nothing.
TEST_F(TradingSession, ShortRepliesAreNotCopied) {
  Start({}, {"--fault", "short_reply=140"});
  SyncB();
  EXPECT_EQ(ask->GetContestInfo().number, 0);
  ask->SetClassAccount(kGroup, kAccount);
  ask->SetMode(1, window.hwnd());
  ASSERT_TRUE(WaitLoginResults(1));
  ASSERT_TRUE(WaitPackets(*record, CMD_QUERY_ACCOUNT, 1));
  SyncB();
  EXPECT_EQ(ask->GetAccountBlock().status, 0);

  ask->CreateSimAccount();
  SyncB();
  EXPECT_EQ(ask->GetClassAccount().account, kAccount);
}

TEST_F(TradingSession, ShutdownWithRequestsInFlightCallsNoHandler) {
  Start({"--fault", "withhold=1"}, {"--fault", "withhold=1"});
  Receiver page;
  ask->SetClassAccount(kGroup, kAccount);
  for (int i = 0; i < 10; ++i) {
    ask->QueryFunds(page.Handler());
    ask->QueryFundFlow(i, i + 1, page.Handler());
  }
  ASSERT_TRUE(WaitPackets(*trade, CMD_QUERY_FUNDS, 1));
  ask.reset();
  EXPECT_EQ(page.count(), 0u);
}
