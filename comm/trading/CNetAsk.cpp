#include "comm/trading/CNetAsk.h"

#include <cstdio>
#include <cstring>

#include "comm/protocol/WireCodec.h"
#include "comm/trading/TradeDate.h"
#include "comm/usage/UsageEnvelope.h"
#include "comm/usage/UsageEvent.h"
#include "comm/util/HttpUtil.h"
#include "comm/util/LogFile.h"
#include "comm/util/TextUtil.h"
#include "platform/sys/debug_output.h"
#include "platform/win/message_core.h"

namespace {
constexpr int kLoginResends = 5;
constexpr int kBindTries = 5;
constexpr int kIdentityGroup = kReplyRecords;         // group of an identity in a reply
constexpr int kIdentityAccount = kReplyRecords + 12;  // its account
constexpr int kIdentityEnd = kIdentityAccount + 4;
constexpr WPARAM kLoginOk = 1;
constexpr WPARAM kLoginFailed = 2;

// The binding goes through the client's HTTP helper and log file unless a test says otherwise.
NetAskSettings WithDefaults(NetAskSettings s) {
  if (!s.httpGet) {
    s.httpGet = [](const std::string& url, std::string& received) {
      int status = 0;
      return HttpGetText(status, url, received);
    };
  }
  if (!s.writeLog) s.writeLog = [](const std::string& text) { WriteLog(text.c_str()); };
  return s;
}
}  // namespace

namespace {
// Versions of the name table count over the whole run, so a version names one table of one
// session: a reader that keeps a table by its version never takes another session's for it.
std::uint64_t NextStockNameVersion() {
  static std::atomic<std::uint64_t> last{0};
  return ++last;
}
}  // namespace

CNetAsk::CNetAsk(NetAskSettings settings)
    : settings_(WithDefaults(std::move(settings))),
      pool4_(4),
      pool2_(2),
      channelA_(pool4_, settings_.channel),
      channelB_(pool4_, settings_.channel),
      usage_(pool4_.Next(), settings_.usage) {
  ClearRecords();
  pool4_.Start();
  pool2_.Start();
  // Both wait in the channels' queues until the servers are added.
  LoadStockNames();
  QueryContest();
  ClearRecords();
  mode_ = 1;
  notifyWindow_ = nullptr;
}

CNetAsk::~CNetAsk() {
  // Threads first: no handler may run while the session's data goes away.
  pool4_.Stop();
  pool2_.Stop();
}

void CNetAsk::ClearRecords() {
  Lock lock(lock_, true);
  loggedIn_ = false;
  positions_.clear();
  funds_ = {};
  accountBlock_ = {};
  blockAsked_ = false;
  current_ = class_ = contest_ = {};
  contestInfo_ = {};
  texts_ = {};
  loginFailures_ = 0;
}

void CNetAsk::AddTradeServer(const std::string& host, std::uint16_t port) { channelA_.AddServer(host, port); }
void CNetAsk::AddRecordServer(const std::string& host, std::uint16_t port) { channelB_.AddServer(host, port); }

void CNetAsk::AddLogServer(const std::string& host, std::uint16_t port) { usage_.AddServer(host, port, "kfb"); }

void CNetAsk::SendUsageEvent(int command, int kind, const std::string& text1, const std::string& text2,
                             UsageReplyHandler handler) {
  // No event leaves the client before a login has given the session the user's id. The texts are
  // copied under the session lock: this runs on the main thread, the video SDK's and the network's.
  const SessionTexts texts = GetSessionTexts();
  if (texts.userId.empty()) return;
  if (settings_.usageEventSink) settings_.usageEventSink(UsageEvent{command, kind, text1, text2, handler});
  RequestUsageEvent(usage_, command, kind, text1, text2, {texts.userId, texts.version, texts.localIp, texts.macAddress},
                    std::move(handler));
}

void CNetAsk::SetClassAccount(std::int32_t group, std::int32_t account) {
  {
    Lock lock(lock_, true);
    class_ = {group, account};
  }
  Lock lock(lock_, true);
  current_ = {group, account};
}

void CNetAsk::SetContestAccount(std::int32_t contestNumber, std::int32_t account) {
  Lock lock(lock_, true);
  contest_ = {contestNumber, account};
  current_ = contest_;
}

void CNetAsk::SetMode(int mode, HWND notifyWindow) {
  notifyWindow_ = notifyWindow;
  mode_ = mode;
  // Cleared before anything is sent, so a fast reply's block is not wiped afterwards.
  std::int32_t account = 0;
  {
    Lock lock(lock_, true);
    accountBlock_ = {};
    blockAsked_ = false;
    if (mode == 1) current_ = class_;
    if (mode == 2) current_ = contest_;
    account = current_.account;
  }
  if (mode == 1) {
    account > 0 ? SendLogin() : CreateSimAccount();
  } else if (mode == 2 && account > 0) {
    SendLogin();
  }
}

void CNetAsk::ForgetNotifyWindow(HWND window) {
  HWND expected = window;
  notifyWindow_.compare_exchange_strong(expected, nullptr);
}

void CNetAsk::SessionTick() {
  const int mode = mode_;
  const std::int32_t account = GetCurrentAccount().account;
  if (mode == 1) {
    account > 0 ? SendLogin() : CreateSimAccount();
  } else if (mode == 2 && account > 0) {
    SendLogin();
  }
}

AccountIdentity CNetAsk::GetCurrentAccount() const {
  Lock lock(lock_, false);
  return current_;
}

AccountIdentity CNetAsk::GetClassAccount() const {
  Lock lock(lock_, false);
  return class_;
}

AccountIdentity CNetAsk::GetContestAccount() const {
  Lock lock(lock_, false);
  return contest_;
}

bool CNetAsk::IsLoggedIn() const {
  Lock lock(lock_, false);
  return loggedIn_;
}

AccountBlock CNetAsk::GetAccountBlock() const {
  Lock lock(lock_, false);
  return accountBlock_;
}

ContestInfo CNetAsk::GetContestInfo() const {
  Lock lock(lock_, false);
  return contestInfo_;
}

bool CNetAsk::IsContestJoined() const {
  Lock lock(lock_, false);
  return contest_.account > 0 && contest_.group > 0 && contest_.group == contestInfo_.number;
}

int CNetAsk::DateState(int from, int to) const {
  if (mode_ == 1) return 2;
  const int today = TodayYyyymmdd();
  if (today < from) return 1;
  if (today > to) return 3;
  return 2;
}

int CNetAsk::GetContestState() const {
  const ContestInfo info = GetContestInfo();
  return DateState(info.startDate, info.endDate);
}

int CNetAsk::GetSignUpState() const {
  const ContestInfo info = GetContestInfo();
  return DateState(info.signUpStart, info.signUpEnd);
}

void CNetAsk::SetUserId(const std::string& userId) {
  Lock lock(lock_, true);
  texts_.userId = userId;
}

std::string CNetAsk::GetUserId() const {
  Lock lock(lock_, false);
  return texts_.userId;
}

void CNetAsk::SetSessionTexts(const SessionTexts& texts) {
  Lock lock(lock_, true);
  texts_ = texts;
}

SessionTexts CNetAsk::GetSessionTexts() const {
  Lock lock(lock_, false);
  return texts_;
}

bool CNetAsk::GetPositions(std::vector<PositionRecord>& positions, FundsSummary& funds) const {
  Lock lock(lock_, false);
  if (!loggedIn_) return false;
  positions = positions_;
  funds = funds_;
  return true;
}

void CNetAsk::SetPositions(std::vector<PositionRecord> positions, const FundsSummary& funds) {
  Lock lock(lock_, true);
  positions_ = std::move(positions);
  funds_ = funds;
}

IoServicePool::IoService& CNetAsk::GetTimerIoService() { return pool2_.Next(); }

// ---- stock names ------------------------------------------------------------------------------

void CNetAsk::LoadStockNames() {
  bool fresh = false;
  {
    // Under the writer's lock until the table is swapped: a reply that lands meanwhile is written
    // and swapped in after this, never overwritten by an older read.
    std::lock_guard file_lock(stockFileMutex_);
    StockNameFile file = ReadStockNameFile(settings_.stockNamePath);
    fresh = file.opened && file.date == TodayYyyymmdd() &&
            file.records.size() > static_cast<std::size_t>(kStockNameFreshCount);
    if (file.opened) {
      Lock lock(lock_, true);
      stockNames_ = std::move(file.records);
      stockNamesVersion_ = NextStockNameVersion();
    }
  }
  if (fresh) return;
  SendA(CMD_QUERY_STOCK_NAMES, {'1', '2', '1', '1'}, true, Own());
}

bool CNetAsk::FindStockName(StockNameRecord& out, int code) {
  {
    Lock lock(lock_, false);
    if (!stockNames_.empty()) {
      const auto it = stockNames_.find(static_cast<std::uint32_t>(code) & 0xFFFFFFu);
      if (it == stockNames_.end()) return false;
      out = it->second;
      return true;
    }
  }
  LoadStockNames();
  return false;
}

StockNameMap CNetAsk::GetStockNameMap() const {
  Lock lock(lock_, false);
  return stockNames_;
}

void CNetAsk::OnStockNamesReply(const char* body, int length) {
  StockNameMap table = ParseStockNameReply(body, length);
  std::lock_guard file(stockFileMutex_);
  WriteStockNameFile(settings_.stockNamePath, TodayYyyymmdd(), table);
  Lock lock(lock_, true);
  stockNames_ = std::move(table);
  stockNamesVersion_ = NextStockNameVersion();
}

// ---- replies ----------------------------------------------------------------------------------

void CNetAsk::OnReply(_tag_pag_NET_HEAD* head, char* body, int length) {
  if (head == nullptr) return;
  const int command =
      wire::Get<std::int32_t>(reinterpret_cast<const char*>(head) + offsetof(_tag_pag_NET_HEAD, command));
  if (command == CMD_QUERY_STOCK_NAMES) {
    OnStockNamesReply(body, length);
    return;
  }
  // Every other reply starts with the status word; a body too short for it is no reply at all.
  if (length < 4) return;
  const int status = wire::Get<std::int32_t>(body);
  switch (command) {
    case CMD_TRADE_LOGIN: OnLoginReply(body, length); break;
    case CMD_CREATE_ACCOUNT:
      if (status == kReplyOk && length >= kIdentityEnd) OnCreateReply(body, length);
      break;
    case CMD_QUERY_ACCOUNT:
      if (status == kReplyOk && length >= static_cast<int>(sizeof(AccountBlock))) {
        Lock lock(lock_, true);
        // A reply to a query of the previous mode's account would show that account's figures.
        if (!blockAsked_) break;
        std::memcpy(&accountBlock_, body, sizeof accountBlock_);
        accountBlock_.message[sizeof accountBlock_.message - 1] = 0;
      }
      break;
    case CMD_QUERY_CONTEST:
      if (status == kReplyOk && length >= kReplyRecords + static_cast<int>(sizeof(ContestInfo))) {
        bool loggedIn = false;
        {
          Lock lock(lock_, true);
          std::memcpy(&contestInfo_, body + kReplyRecords, sizeof contestInfo_);
          contestInfo_.title[sizeof contestInfo_.title - 1] = 0;
          contestInfo_.rules[sizeof contestInfo_.rules - 1] = 0;
          contestInfo_.prizes[sizeof contestInfo_.prizes - 1] = 0;
          loggedIn = loggedIn_;
        }
        // A login that came first could not ask for the contest account: ask now.
        if (loggedIn) QueryContestAccount(Own());
      }
      break;
    case CMD_QUERY_CONTEST_ACCOUNT:
      if (status == kReplyOk && length >= kIdentityEnd) {
        Lock lock(lock_, true);
        contest_ = {wire::Get<std::int32_t>(body + kIdentityGroup), wire::Get<std::int32_t>(body + kIdentityAccount)};
      }
      break;
    default: break;
  }
}

void CNetAsk::OnLoginReply(const char* body, int /*length*/) {
  if (wire::Get<std::int32_t>(body) == kReplyOk) {
    // Logged in before the contest account is asked for: a contest reply landing in between
    // sees the login and asks itself.
    {
      Lock lock(lock_, true);
      loggedIn_ = true;
    }
    QueryAccountInfo(Own());
    QueryContestAccount(Own());
    PostLoginResult(kLoginOk);
    return;
  }
  // The count lives as long as the process: once the resends are spent, refusals report at once.
  if (loginFailures_.fetch_add(1) < kLoginResends) {
    SendLogin();
  } else {
    PostLoginResult(kLoginFailed);
  }
}

void CNetAsk::PostLoginResult(WPARAM result) {
  if (HWND window = notifyWindow_.load()) PostMessage(window, WM_TRADE_LOGIN_RESULT, result, 0);
}

void CNetAsk::OnCreateReply(const char* body, int /*length*/) {
  SetClassAccount(wire::Get<std::int32_t>(body + kIdentityGroup), wire::Get<std::int32_t>(body + kIdentityAccount));
  SendUsageEvent(CMD_USAGE_EVENT, USAGE_KIND_ACCOUNT_CREATED, "", "");
  BindStockAccount();
  SendLogin();
}

void CNetAsk::BindStockAccount() {
  const AccountIdentity id = GetCurrentAccount();
  const std::string userId = GetUserId();
  // The id comes from the web login: encoded, so it cannot add or change query parameters.
  std::string url = settings_.messageHost + "/stock/account/bind?userId=" + UrlEncode(userId.c_str()) +
                    "&&stkAccount=" + std::to_string(id.account) + "&&stkAccountGroup=" + std::to_string(id.group);
  for (int attempt = 0; attempt < kBindTries; ++attempt) {
    std::string received;
    if (settings_.httpGet(url, received)) return;
    if (!received.empty()) settings_.writeLog(received);
  }
}
