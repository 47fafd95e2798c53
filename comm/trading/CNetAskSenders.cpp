// The senders of the trading command set: each builds its zero-filled body from its arguments and
// the session's identities and hands it to channel A (2000xx) or channel B (1000xx).
#include <cstdio>
#include <cstring>

#include "comm/protocol/WireCodec.h"
#include "comm/trading/CNetAsk.h"
#include "platform/sys/debug_output.h"

namespace {

// Fixed-size, zero-filled request body. Any byte that At does not write goes out as zero, so gaps
// and unused tails in the layouts below are sent as zeros.
class Body {
 public:
  explicit Body(std::size_t size) : bytes_(size, 0) {}
  // Writes the value at the offset through wire::Put and returns the body, so writes can be
  // chained. The offset plus the value's width must fit inside the construction size, because the
  // vector never grows.
  template <class T>
  Body& At(std::size_t offset, T value) {
    wire::Put(bytes_.data() + offset, value);
    return *this;
  }
  const std::vector<char>& bytes() const { return bytes_; }
  char* data() { return bytes_.data(); }

 private:
  std::vector<char> bytes_;
};

constexpr StockKey kCsi300 = 0x0100012C;  // 000300 in Shanghai
constexpr double kInitialCapital = 1000000.0;

}  // namespace

// Channel A passes the caller's PastUnanswered through and returns the outcome, so PlaceOrder's
// caller can see kDuplicate or kHeldForUnanswered.
SendOutcome CNetAsk::SendA(int command, const std::vector<char>& body, bool dedup, NetReplyHandler handler,
                           PastUnanswered past) {
  return channelA_.SendRequest(command, body, dedup, std::move(handler), past);
}

// Channel B gets no PastUnanswered, and its outcome is discarded.
void CNetAsk::SendB(int command, const std::vector<char>& body, bool dedup, NetReplyHandler handler) {
  channelB_.SendRequest(command, body, dedup, std::move(handler));
}

void CNetAsk::SendLogin() {
  const std::int32_t account = GetCurrentAccount().account;
  char line[64];
  std::snprintf(line, sizeof line, "%d登录", account);
  OutputDebugStringA(line);
  // CNetManage::SendRequest keeps the first CMD_TRADE_LOGIN it carries and puts it in front after
  // each reconnect, so later logins do not replace it.
  SendA(CMD_TRADE_LOGIN, Body(4).At<std::int32_t>(0, account).bytes(), true, Own());
}

void CNetAsk::QueryTodayOrders(NetReplyHandler handler) {
  // The three account queries each send a 4-byte body holding only the account number. With dedup
  // true, an equal query from the same handler that is still unanswered can make this one a
  // duplicate.
  SendA(CMD_QUERY_TODAY_ORDERS, Body(4).At<std::int32_t>(0, GetCurrentAccount().account).bytes(), true,
        std::move(handler));
}

void CNetAsk::QueryTodayDeals(NetReplyHandler handler) {
  SendA(CMD_QUERY_TODAY_DEALS, Body(4).At<std::int32_t>(0, GetCurrentAccount().account).bytes(), true,
        std::move(handler));
}

void CNetAsk::QueryFunds(NetReplyHandler handler) {
  SendA(CMD_QUERY_FUNDS, Body(4).At<std::int32_t>(0, GetCurrentAccount().account).bytes(), true, std::move(handler));
}

SendOutcome CNetAsk::PlaceOrder(int code, int quantity, int orderKind, NetReplyHandler handler, double price,
                                PastUnanswered past) {
  StockNameRecord record;
  if (!FindStockName(record, code)) return SendOutcome::kSent;  // an unknown code sends nothing
  // The layout is account at 0, price as an 8-byte double at 4, quantity at 12, order kind at 16
  // and the record's key at 20.
  Body body(24);
  body.At<std::int32_t>(0, GetCurrentAccount().account)
      .At<double>(4, price)
      .At<std::int32_t>(12, quantity)
      .At<std::int32_t>(16, orderKind)
      .At<StockKey>(20, record.key);
  return SendA(CMD_PLACE_ORDER, body.bytes(), true, std::move(handler), past);
}

void CNetAsk::CancelOrder(StockKey key, NetReplyHandler handler, const char* orderNumber) {
  Body body(40);
  body.At<std::int32_t>(0, GetCurrentAccount().account).At<StockKey>(4, key);
  // snprintf fills the 32-byte field at offset 8 with at most 31 characters and a NUL, so longer
  // order numbers are cut. A null orderNumber leaves the field all zeros.
  std::snprintf(body.data() + 8, 32, "%s", orderNumber ? orderNumber : "");
  SendA(CMD_CANCEL_ORDER, body.bytes(), true, std::move(handler));
}

void CNetAsk::QueryQuotes(NetReplyHandler handler, const std::vector<StockKey>& keys) {
  // The count sits at 0 and the keys start at 4, spaced 4 apart. Because of the 8-byte floor, an
  // empty list sends a count of 0 plus four zero bytes, while three keys give 16 bytes with the
  // keys at 4, 8 and 12.
  Body body(std::max<std::size_t>(8, 4 + 4 * keys.size()));
  body.At<std::int32_t>(0, static_cast<std::int32_t>(keys.size()));
  for (std::size_t i = 0; i < keys.size(); ++i) body.At<StockKey>(4 + 4 * i, keys[i]);
  SendA(CMD_QUERY_QUOTES, body.bytes(), true, std::move(handler));
}

void CNetAsk::QueryIndexKLine(int fromDate, int toDate, NetReplyHandler handler) {
  // The request always asks for kCsi300, whatever dates are given.
  SendA(CMD_QUERY_INDEX_KLINE,
        Body(12).At<StockKey>(0, kCsi300).At<std::int32_t>(4, fromDate).At<std::int32_t>(8, toDate).bytes(), true,
        std::move(handler));
}

void CNetAsk::QueryTrend(StockKey key, NetReplyHandler handler) {
  // With dedup false, MakeRequest sets the no-duplicate-check flag and the request is never
  // indexed, so each call is sent even while an equal one is waiting.
  SendA(CMD_QUERY_TREND, Body(4).At<StockKey>(0, key).bytes(), false, std::move(handler));
}

void CNetAsk::QueryTrendSignals(NetReplyHandler handler) {
  SendA(CMD_QUERY_TREND_SIGNALS, {}, false, std::move(handler));
}

void CNetAsk::CreateSimAccount() {
  SendB(CMD_CREATE_ACCOUNT, Body(16).At<std::int32_t>(0, 1).At<double>(4, kInitialCapital).bytes(), true, Own());
}

void CNetAsk::QueryProfitCurve(int fromDate, int toDate, NetReplyHandler handler) {
  Body body(16);
  // Offsets 4 to 7, where DatedAccountBody puts the group, stay zero here.
  body.At<std::int32_t>(0, GetCurrentAccount().account).At<std::int32_t>(8, fromDate).At<std::int32_t>(12, toDate);
  SendB(CMD_QUERY_PROFIT_CURVE, body.bytes(), true, std::move(handler));
}

namespace {
Body DatedAccountBody(const AccountIdentity& id, int fromDate, int toDate) {
  Body body(16);
  body.At<std::int32_t>(0, id.account)
      .At<std::int32_t>(4, id.group)
      .At<std::int32_t>(8, fromDate)
      .At<std::int32_t>(12, toDate);
  return body;
}
}  // namespace

void CNetAsk::QueryFundFlow(int fromDate, int toDate, NetReplyHandler handler) {
  SendB(CMD_QUERY_FUND_FLOW, DatedAccountBody(GetCurrentAccount(), fromDate, toDate).bytes(), true, std::move(handler));
}

void CNetAsk::QueryHistoryDeals(int fromDate, int toDate, NetReplyHandler handler) {
  SendB(CMD_QUERY_HISTORY_DEALS, DatedAccountBody(GetCurrentAccount(), fromDate, toDate).bytes(), true,
        std::move(handler));
}

void CNetAsk::QueryAccountInfo(NetReplyHandler handler) {
  AccountIdentity id;
  {
    Lock lock(lock_, true);
    id = current_;
    blockAsked_ = true;
  }
  SendB(CMD_QUERY_ACCOUNT, Body(12).At<std::int32_t>(0, id.account).At<std::int32_t>(4, id.group).bytes(), true,
        std::move(handler));
}

void CNetAsk::JoinContest(int contestNumber, NetReplyHandler handler) {
  const std::int32_t classAccount = GetClassAccount().account;
  // If the class account is zero or negative, nothing is sent and the handler is never called.
  if (classAccount <= 0) return;
  SendB(CMD_JOIN_CONTEST, Body(8).At<std::int32_t>(0, contestNumber).At<std::int32_t>(4, classAccount).bytes(), true,
        std::move(handler));
}

void CNetAsk::QueryContest() { SendB(CMD_QUERY_CONTEST, {}, true, Own()); }

void CNetAsk::QueryContestAccount(NetReplyHandler handler) {
  // Sent under the session's read lock: session lock, then channel lock.
  Lock lock(lock_, false);
  if (contestInfo_.number <= 0) return;
  Body body(16);
  // The contest number goes at 0 and the class account at 12, with offsets 4 to 11 left zero.
  body.At<std::int32_t>(0, contestInfo_.number).At<std::int32_t>(12, class_.account);
  SendB(CMD_QUERY_CONTEST_ACCOUNT, body.bytes(), true, std::move(handler));
}

void CNetAsk::QueryRanking(int page, int pageSize, NetReplyHandler handler, const std::vector<std::int32_t>& accounts) {
  const std::int32_t board = mode_ == 1 ? 1 : GetContestInfo().number;
  // Four int32 fields (board, page, pageSize, count) come first, then the accounts from offset 16.
  // An empty list still gives 20 bytes; two accounts give 24, placed at 16 and 20.
  Body body(std::max<std::size_t>(20, 16 + 4 * accounts.size()));
  body.At<std::int32_t>(0, board)
      .At<std::int32_t>(4, page)
      .At<std::int32_t>(8, pageSize)
      .At<std::int32_t>(12, static_cast<std::int32_t>(accounts.size()));
  for (std::size_t i = 0; i < accounts.size(); ++i) body.At<std::int32_t>(16 + 4 * i, accounts[i]);
  SendB(CMD_QUERY_RANKING, body.bytes(), true, std::move(handler));
}

void CNetAsk::QueryClassInfo(NetReplyHandler handler) {
  const AccountIdentity contest = GetContestAccount();
  // In mode 1, or without a contest account, the method returns before sending and the handler is
  // never called.
  if (mode_ == 1 || contest.account <= 0) return;
  Body body(16);
  body.At<std::int32_t>(0, contest.group).At<std::int32_t>(12, contest.account);
  SendB(CMD_QUERY_CLASS_INFO, body.bytes(), true, std::move(handler));
}
