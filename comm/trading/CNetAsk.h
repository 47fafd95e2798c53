// The client's trading session: the network threads, channel A to the [TRADE] server and channel B
// to the [RECORD] server, the simulated-trading account identities and the mode that picks which
// one requests carry, the login chain, account creation and binding, the stock-name table with
// stockname.data, the account block, the current contest and the positions cache. Every sender of
// the trading command set is a member.
//
// One session lock guards the identities, the logged-in flag, the stock-name table, the positions
// cache, the account block, the contest and the session texts. Lock order: session, then channel,
// then socket; no member takes the session lock while it holds a channel lock.
#pragma once

#include <tbb/spin_rw_mutex.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "comm/trading/AccountBlock.h"
#include "comm/trading/CNetManage.h"
#include "comm/trading/ContestInfo.h"
#include "comm/trading/IoServicePool.h"
#include "comm/trading/NetReplyHandler.h"
#include "comm/trading/PositionRecord.h"
#include "comm/trading/StockNameRecord.h"
#include "comm/trading/TradeCommands.h"
#include "comm/trading/TradingSettings.h"
#include "comm/usage/CClientNClass.h"
#include "platform/win/messages.h"
#include "platform/win/types.h"

// Posted to the notify window of SetMode: wParam 1 logged in, 2 failed; lParam 0.
constexpr UINT WM_TRADE_LOGIN_RESULT = WM_USER + 21;

struct UsageEvent {
  int command = 0;
  int kind = 0;
  std::string text1;
  std::string text2;
  UsageReplyHandler handler;
};

// (group, account); for a contest account the group is the contest number.
struct AccountIdentity {
  std::int32_t group = 0;
  std::int32_t account = 0;
};

// Texts of the user's session that network threads read (usage events, account binding).
struct SessionTexts {
  std::string userId;
  std::string version;
  std::string localIp;
  std::string macAddress;
};

struct NetAskSettings {
  TradingSettings channel;
  ClientNClassSettings usage;  // the usage-event session's timers
  std::string stockNamePath = "stockname.data";
  // Host of the account-binding call, with scheme.
  std::string messageHost = "http://msg.jilan.example";
  // The binding's HTTP GET: true on success; `received` gets what came back. Empty: HttpGetText.
  std::function<bool(const std::string& url, std::string& received)> httpGet;
  // Where a failed binding's text goes. Empty: WriteLog (log.txt).
  std::function<void(const std::string& text)> writeLog;
  // Also told of every usage event handed to the usage-event session (tests watch it).
  std::function<void(const UsageEvent&)> usageEventSink;
};

class CNetAsk {
 public:
  explicit CNetAsk(NetAskSettings settings = {});
  // Stops both pools and joins their threads before anything else goes; queued and unanswered
  // requests are dropped without their handlers being called.
  ~CNetAsk();
  CNetAsk(const CNetAsk&) = delete;
  CNetAsk& operator=(const CNetAsk&) = delete;

  void AddTradeServer(const std::string& host, std::uint16_t port);
  void AddRecordServer(const std::string& host, std::uint16_t port);
  void AddLogServer(const std::string& host, std::uint16_t port);

  // Identities and mode.
  void SetClassAccount(std::int32_t group, std::int32_t account);
  // After a contest sign-up: the contest pair, and the current identity.
  void SetContestAccount(std::int32_t contestNumber, std::int32_t account);
  void SetMode(int mode, HWND notifyWindow);
  // A window that goes away stops being the notify window (if it still is).
  void ForgetNotifyWindow(HWND window);
  void SessionTick();
  int GetMode() const { return mode_.load(); }
  AccountIdentity GetCurrentAccount() const;
  AccountIdentity GetClassAccount() const;
  AccountIdentity GetContestAccount() const;
  bool IsLoggedIn() const;
  AccountBlock GetAccountBlock() const;
  ContestInfo GetContestInfo() const;
  bool IsContestJoined() const;
  int GetContestState() const;  // 1 before the contest, 2 running (and always in mode 1), 3 over
  int GetSignUpState() const;   // the same for the sign-up dates

  void SetUserId(const std::string& userId);
  std::string GetUserId() const;
  void SetSessionTexts(const SessionTexts& texts);
  SessionTexts GetSessionTexts() const;

  // Stock names.
  void LoadStockNames();
  bool FindStockName(StockNameRecord& out, int code);
  StockNameMap GetStockNameMap() const;
  // Changes whenever another table is put in place, and is never the same for two tables of the
  // run (0: none yet): a copy is worth taking only then.
  std::uint64_t GetStockNameVersion() const { return stockNamesVersion_.load(); }

  // Positions cache (written by the funds handler of the trading summary).
  bool GetPositions(std::vector<PositionRecord>& positions, FundsSummary& funds) const;
  void SetPositions(std::vector<PositionRecord> positions, const FundsSummary& funds);

  // The two-thread pool's io_services, round robin, for other parts' timers.
  IoServicePool::IoService& GetTimerIoService();

  // The trading command set.
  void SendLogin();
  void CreateSimAccount();
  void QueryContest();
  void QueryTodayOrders(NetReplyHandler handler);
  void QueryTodayDeals(NetReplyHandler handler);
  void QueryFunds(NetReplyHandler handler);
  // kDuplicate when an equal order of the same handler still waits for its answer (nothing is
  // sent), kSentPastUnanswered when one had gone unanswered (or, with PastUnanswered::kHold,
  // kHeldForUnanswered and nothing sent); kSent also for an unknown code, for which nothing is sent.
  SendOutcome PlaceOrder(int code, int quantity, int orderKind, NetReplyHandler handler, double price,
                         PastUnanswered past = PastUnanswered::kSend);
  void CancelOrder(StockKey key, NetReplyHandler handler, const char* orderNumber);
  void QueryQuotes(NetReplyHandler handler, const std::vector<StockKey>& keys);
  void QueryIndexKLine(int fromDate, int toDate, NetReplyHandler handler);
  void QueryTrend(StockKey key, NetReplyHandler handler);
  void QueryTrendSignals(NetReplyHandler handler);
  void QueryProfitCurve(int fromDate, int toDate, NetReplyHandler handler);
  void QueryFundFlow(int fromDate, int toDate, NetReplyHandler handler);
  void QueryHistoryDeals(int fromDate, int toDate, NetReplyHandler handler);
  void QueryAccountInfo(NetReplyHandler handler);
  void JoinContest(int contestNumber, NetReplyHandler handler);
  void QueryContestAccount(NetReplyHandler handler);
  void QueryRanking(int page, int pageSize, NetReplyHandler handler, const std::vector<std::int32_t>& accounts);
  void QueryClassInfo(NetReplyHandler handler);

  // The session's own reply handler (login, names, creation, account block, contest).
  void OnReply(_tag_pag_NET_HEAD* head, char* body, int length);
  // Binds the current account to the user through the web API, up to five tries.
  void BindStockAccount();

  // Usage events: nothing is sent while the user id is empty.
  void SendUsageEvent(int command, int kind, const std::string& text1, const std::string& text2,
                      UsageReplyHandler handler = {});

  CNetManage& ChannelA() { return channelA_; }
  CNetManage& ChannelB() { return channelB_; }

 private:
  using Lock = tbb::spin_rw_mutex::scoped_lock;

  NetReplyHandler Own() { return NetReplyHandler(this, &CNetAsk::OnReply); }
  SendOutcome SendA(int command, const std::vector<char>& body, bool dedup, NetReplyHandler handler,
                    PastUnanswered past = PastUnanswered::kSend);
  void SendB(int command, const std::vector<char>& body, bool dedup, NetReplyHandler handler);
  void OnLoginReply(const char* body, int length);
  void OnCreateReply(const char* body, int length);
  void OnStockNamesReply(const char* body, int length);
  void PostLoginResult(WPARAM result);
  void ClearRecords();
  int DateState(int from, int to) const;

  const NetAskSettings settings_;
  std::atomic<int> mode_{1};
  IoServicePool pool4_;
  IoServicePool pool2_;
  CNetManage channelA_;
  CNetManage channelB_;
  CClientNClass usage_;  // on the next io_service of the four-thread pool
  StockNameMap stockNames_;
  std::atomic<std::uint64_t> stockNamesVersion_{0};
  mutable tbb::spin_rw_mutex lock_;
  AccountIdentity current_;
  AccountIdentity class_;
  AccountIdentity contest_;
  std::atomic<int> loginFailures_{0};
  bool loggedIn_ = false;
  SessionTexts texts_;
  std::vector<PositionRecord> positions_;
  FundsSummary funds_;
  AccountBlock accountBlock_;
  bool blockAsked_ = false;  // a block query went out since the last mode change
  ContestInfo contestInfo_;
  std::atomic<HWND> notifyWindow_{nullptr};
  std::mutex stockFileMutex_;  // stockname.data and its swap into the table, one at a time
};
