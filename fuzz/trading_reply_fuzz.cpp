// libFuzzer target for what a trading server's payload reaches: the packet walk, then the
// session's own reply handler (login, stock names, account creation, account block, contest,
// contest account) and the stock-name reply decoder. Each input starts as the view does after an
// account switch: the mode is set and the account block asked for. After the walk the session
// holds the last good block, created account and contest account of the input, and nothing else.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "comm/protocol/WireCodec.h"
#include "comm/trading/CNetAsk.h"
#include "comm/trading/PacketWalk.h"
#include "comm/trading/StockNameRecord.h"
#include "comm/trading/TradeCommands.h"
#include "fuzz/FuzzSupport.h"

namespace {

constexpr int kIdentityGroup = kReplyRecords;  // where a reply carries (group, account)
constexpr int kIdentityAccount = kReplyRecords + 12;

NetAskSettings Settings() {
  NetAskSettings s;
  s.stockNamePath = fuzz::ScratchFolder() + "/stockname.data";
  s.httpGet = [](const std::string&, std::string&) { return true; };
  s.writeLog = [](const std::string&) {};
  return s;
}

// One session for many inputs: starting its thread pools for each would swamp the run. With no
// server the requests the replies send (logins, queries) wait in its channels; the session is
// made again before they pile up.
CNetAsk& Session() {
  static std::unique_ptr<CNetAsk> ask;
  if (!ask || ask->ChannelA().WaitingCount() + ask->ChannelB().WaitingCount() > 2000) {
    ask.reset();
    ask = std::make_unique<CNetAsk>(Settings());
  }
  return *ask;
}

bool SameIdentity(const AccountIdentity& a, const AccountIdentity& b) {
  return a.group == b.group && a.account == b.account;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > (1u << 20)) return 0;
  std::vector<char> payload(data, data + size);
  CNetAsk& ask = Session();
  ask.SetMode(1, nullptr);
  ask.QueryAccountInfo(NetReplyHandler(&ask, &CNetAsk::OnReply));
  const AccountIdentity classBefore = ask.GetClassAccount();
  const AccountIdentity contestBefore = ask.GetContestAccount();
  std::optional<AccountBlock> block;
  std::optional<AccountIdentity> created, contestAccount;
  int seen = 0;
  ForEachPacket(payload.data(), static_cast<int>(payload.size()),
                [&](char* packet, const _tag_pag_NET_HEAD& head, char* body, int length) {
                  fuzz::Check(packet >= payload.data() && body + length <= payload.data() + payload.size(),
                              "a packet outside the payload");
                  fuzz::Check(length == head.bodyLength && length >= 0, "body length");
                  ++seen;
                  // Bodies are copied so that reading past one is caught at its end.
                  std::unique_ptr<char[]> own(new char[static_cast<std::size_t>(length) + 1]);
                  std::memcpy(own.get(), body, static_cast<std::size_t>(length));
                  const StockNameMap names = ParseStockNameReply(own.get(), length);
                  for (const auto& [code, record] : names) {
                    fuzz::Check(code == StockCode(record.key), "name keyed by its code");
                    fuzz::Check(std::memchr(record.name, 0, sizeof record.name) != nullptr, "name ends");
                  }
                  const bool ok = length >= 4 && wire::Get<std::int32_t>(body) == kReplyOk;
                  if (ok && head.command == CMD_QUERY_ACCOUNT && length >= static_cast<int>(sizeof(AccountBlock))) {
                    block.emplace();
                    std::memcpy(&*block, body, sizeof *block);
                    block->message[sizeof block->message - 1] = 0;
                  }
                  const AccountIdentity identity = {
                      length >= kIdentityAccount + 4 ? wire::Get<std::int32_t>(body + kIdentityGroup) : 0,
                      length >= kIdentityAccount + 4 ? wire::Get<std::int32_t>(body + kIdentityAccount) : 0};
                  if (ok && head.command == CMD_CREATE_ACCOUNT && length >= kIdentityAccount + 4) created = identity;
                  if (ok && head.command == CMD_QUERY_CONTEST_ACCOUNT && length >= kIdentityAccount + 4)
                    contestAccount = identity;
                  _tag_pag_NET_HEAD copy = head;
                  ask.OnReply(&copy, own.get(), length);
                });
  fuzz::Check(seen <= static_cast<int>(size / 28), "more packets than room for their heads");
  const AccountBlock now = ask.GetAccountBlock();
  const AccountBlock expected = block.value_or(AccountBlock{});
  fuzz::Check(now.message[sizeof now.message - 1] == 0, "account message ends");
  fuzz::Check(std::memcmp(&now, &expected, sizeof now) == 0, "the last good account block");
  fuzz::Check(SameIdentity(ask.GetClassAccount(), created.value_or(classBefore)), "the created account");
  fuzz::Check(SameIdentity(ask.GetContestAccount(), contestAccount.value_or(contestBefore)), "the contest account");
  const ContestInfo contest = ask.GetContestInfo();
  fuzz::Check(contest.title[sizeof contest.title - 1] == 0, "contest title ends");
  return 0;
}
